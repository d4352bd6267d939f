/*
 * Turns a label into the byte stream of its file and back, and carries that stream between disk
 * and memory. A header with magic, version, attributes and picture name comes first, then a field
 * count and one record per visible field. Saving builds the stream in memory before handing it to
 * the file; loading reads the file whole, closes it and only then parses. Failures from the file
 * or the stream end up as one LabelFileError, which ReportSaveLoadException turns into a message
 * box.
 */
#include "label/LabelArchive.h"

#include "foundation/Archive.h"
#include "foundation/Message.h"
#include "foundation/StringTable.h"
#include "label/Label.h"
#include "label/LabelFile.h"
#include "label/LayoutFieldFactory.h"
#include "label/VariableRollback.h"
#include "foundation/TextConv.h"
#include "platform/File.h"

namespace qel {

namespace {

// String table ids for LoadQelString. The callers pass the wrong-name and save-failed ids as
// defaults for saving and the unexpected-format id for loading; the error's cause may replace
// them.
constexpr std::uint32_t kMsgWrongFileName = 61696;
constexpr std::uint32_t kMsgSaveFailed = 61698;
constexpr std::uint32_t kMsgUnexpectedFormat = 61728;
constexpr std::uint32_t kMsgFileNotFound = 61729;
constexpr std::uint32_t kMsgDiskFull = 61730;
constexpr std::uint32_t kMsgSharedForReading = 61731;
constexpr std::uint32_t kMsgReadOnly = 61732;

// Every archive error other than a premature end counts as bad format. The archive flag makes
// ReportSaveLoadException choose the message by the stream rather than by the file system.
LabelFileError ArchiveFailure(ArchiveError e) {
  LabelFileError error;
  error.archive = true;
  error.cause = e == ArchiveError::kEndOfFile ? LabelFileCause::kEndOfFile : LabelFileCause::kBadFormat;
  return error;
}

// The name after the last '/', as the message's %1 shows it.
std::u16string FileTitle(const std::u16string& path) {
  // "/a/b.lay" gives "b.lay"; a path without a slash is returned whole.
  const std::size_t slash = path.rfind(u'/');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The caller's header is replaced only on kRead; every other answer leaves it as passed in. The
// magic is checked before the version, and the version before anything whose form depends on it.
LabelArchiveRead ReadLabelArchiveHeader(CArchive& ar, LabelArchiveHeader& header) {
  std::u16string magic;
  if (!ar.ReadString(magic)) return LabelArchiveRead::kDamaged;
  if (magic != kLabelArchiveMagic) return LabelArchiveRead::kNotALabel;
  LabelArchiveHeader read;
  // Starts from the caller's attributes, so one that Serialize does not set for an older version
  // keeps the caller's value.
  read.attrs = header.attrs;
  if (!ar.ReadInt32(read.version)) return LabelArchiveRead::kDamaged;
  if (read.version > kLabelArchiveMaxVersion) return LabelArchiveRead::kTooNew;
  if (!read.attrs.Serialize(read.version, ar)) return LabelArchiveRead::kDamaged;
  if (read.version >= kLabelArchiveDecorativeVersion && !ar.ReadString(read.decorativeFile))
    return LabelArchiveRead::kDamaged;
  header = std::move(read);
  return LabelArchiveRead::kRead;
}

// Looks at the magic alone, so a label of a version too new to load still answers true.
bool IsLabelArchive(std::span<const std::uint8_t> bytes) {
  CArchive ar(bytes);
  std::u16string magic;
  return ar.ReadString(magic) && magic == kLabelArchiveMagic;
}

// Both directions must keep the same order: id, left, top, right, bottom, attributes, data.
// Storing goes from the top layer down and loading puts each field at the head of the list, which
// restores the layers: A (bottom), B, C is written C, B, A and grows as C, then B C, then A B C.
bool CLabel::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteString(kLabelArchiveMagic);
    ar.WriteInt32(kLabelArchiveVersion);
    m_attrs.Serialize(kLabelArchiveVersion, ar);
    ar.WriteString(m_decorativeFile);
    // Must equal the number of records the loop writes, which skips hidden fields; otherwise the
    // reader would run past the end or stop short.
    ar.WriteInt32(GetFieldCount(true));
    for (auto it = m_fields.rbegin(); it != m_fields.rend(); ++it) {
      CLayoutField& f = **it;
      if (f.IsHidden()) continue;
      ar.WriteInt32(f.GetVariable() ? f.GetVariable()->GetVariableId() : 0);
      const Rect r = f.GetRect();
      for (std::int32_t v : {r.left, r.top, r.right, r.bottom}) ar.WriteInt32(v);
      f.GetFieldAttrs()->Serialize(ar);
      f.SerializeData(kLabelArchiveVersion, ar);
    }
    return ar.IsOk();
  }

  LabelArchiveHeader header;
  header.attrs = m_attrs;
  const LabelArchiveRead read = ReadLabelArchiveHeader(ar, header);
  if (read == LabelArchiveRead::kNotALabel || read == LabelArchiveRead::kTooNew) return true;
  std::int32_t count = 0;
  if (read == LabelArchiveRead::kDamaged || !ar.ReadInt32(count)) return false;
  // Every record takes at least its fixed part: a larger count is damage, not a long list.
  if (count < 0 || static_cast<std::size_t>(count) > ar.GetRemaining() / kLabelArchiveMinFieldBytes) return false;

  // From here on the label itself is changed, so what the failure path puts back is saved first,
  // including whether an engine side existed.
  const CLayoutAttrs attrsBefore = m_attrs;
  const std::u16string fileBefore = m_decorativeFile;
  const std::int32_t versionBefore = m_archiveVersion;
  const bool laidOutBefore = m_engineLabel != nullptr;
  m_archiveVersion = header.version;
  m_attrs = header.attrs;
  m_decorativeFile = header.decorativeFile;
  CreateDeviceLayout();

  // Reading a field's data can change its variable, which outlives the field, so removing the
  // fields alone would not undo a failed load. Each variable is therefore kept before its field's
  // attributes and data are read.
  CVariableRollback rollback;
  std::vector<CLayoutField*> added;
  bool ok = true;
  for (std::int32_t i = 0; i < count && ok; ++i) {
    VariableId id = 0;
    Rect r;
    ok = ar.ReadInt32(id) && ar.ReadInt32(r.left) && ar.ReadInt32(r.top) && ar.ReadInt32(r.right) &&
         ar.ReadInt32(r.bottom);
    // A variable this database lacks leaves the rest of the stream out of step: the record
    // has no length to skip it by.
    std::unique_ptr<CLayoutField> field = ok ? CLayoutFieldFactory::CreateField(this, id, r) : nullptr;
    if (!field) {
      ok = false;
      break;
    }
    if (field->GetTracker()) field->GetTracker()->SetListener(this);
    CLayoutFieldAttrs attrs;
    rollback.Keep(field->GetVariable());
    ok = attrs.Serialize(ar);
    if (ok) field->ApplyAttrs(&attrs);
    ok = ok && field->SerializeData(m_archiveVersion, ar);
    // The field at hand is not in the list yet and goes with its unique_ptr; only those in added
    // need removing below.
    if (!ok) break;
    field->UpdateContent();
    added.push_back(field.get());
    // Fields the label already had are not removed; they end up above the loaded ones.
    PlaceField(0, std::move(field));
  }
  if (ok) {
    m_fieldListChanged = true;
    return true;
  }
  for (CLayoutField* f : added) RemoveField(f);
  rollback.Restore();
  m_attrs = attrsBefore;
  m_decorativeFile = fileBefore;
  m_archiveVersion = versionBefore;
  // Comes after the attributes are restored, because the engine side is built from them.
  if (laidOutBefore) CreateDeviceLayout();
  else DestroyDeviceLayout();
  return false;
}

std::unique_ptr<CLabelFile> CLabel::GetFile(const std::u16string& path, std::uint32_t openFlags, LabelFileError* error) {
  return CLabelFile::Open(path, openFlags, error);
}

// A null file is ignored, and an error on closing is dropped; SaveFile calls Close itself to learn
// of it.
void CLabel::ReleaseFile(std::unique_ptr<CLabelFile> file, bool bAbort) {
  if (!file) return;
  if (bAbort) file->Abort();
  else file->Close(nullptr);
}

bool CLabel::SaveFile(const std::u16string& path) {
  LabelFileError error;
  std::unique_ptr<CLabelFile> file = GetFile(path, kLabelFileWrite, &error);
  if (!file) {
    ReportSaveLoadException(path, &error, true, kMsgWrongFileName);
    return false;
  }
  CArchive ar;
  Serialize(ar);
  // Nothing is written to the file unless the whole label went into the archive. Close decides
  // whether the save succeeded; a failure of either kind falls through to Abort and one message.
  if (ar.IsOk()) {
    file->Write(ar.GetBuffer());
    if (file->Close(&error)) return true;
  } else {
    error = ArchiveFailure(ar.GetError());
  }
  file->Abort();
  ReportSaveLoadException(path, &error, true, kMsgSaveFailed);
  return false;
}

bool CLabel::LoadFile(const std::u16string& path) {
  LabelFileError error;
  std::unique_ptr<CLabelFile> file = GetFile(path, kLabelFileRead, &error);
  std::vector<std::uint8_t> bytes;
  if (!file || !file->ReadAll(bytes, &error)) {
    ReportSaveLoadException(path, &error, false, kMsgUnexpectedFormat);
    return false;
  }
  file->Close(nullptr);
  // An empty file counts as loaded and leaves the label unchanged.
  if (bytes.empty()) return true;
  CArchive ar(bytes);
  if (Serialize(ar)) {
    if (const std::u16string fault = LayoutSizeFault(m_attrs); !fault.empty()) {
      QelAppMessageBox(fault, MB_OK | MB_ICONERROR);
      return false;
    }
    return true;
  }
  // A record that ends early or holds what no writer makes: told, and nothing of it kept.
  error = ArchiveFailure(ar.IsOk() ? ArchiveError::kBadFormat : ar.GetError());
  error.fileName = path;
  ReportSaveLoadException(path, &error, false, kMsgUnexpectedFormat);
  return false;
}

// LoadFile answers true for a foreign magic or a version too new, having loaded nothing. An import
// must refuse these, so the header is read once on its own before LoadFile opens the file again.
bool ImportLabelFile(CLabel& label, const std::u16string& path) {
  std::string bytes;
  // A file that cannot be read at all is LoadFile's to report.
  if (plat::ReadWholeFile(Utf16ToUtf8(path), bytes)) {
    const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    CArchive probe(data);
    LabelArchiveHeader header;
    if (ReadLabelArchiveHeader(probe, header) != LabelArchiveRead::kRead) {
      LabelFileError error = ArchiveFailure(ArchiveError::kBadFormat);
      error.fileName = path;
      label.ReportSaveLoadException(path, &error, false, kMsgUnexpectedFormat);
      return false;
    }
  }
  return label.LoadFile(path);
}

// A cause of kUser shows nothing. For file errors, the error's own text wins over the message
// chosen by cause; for archive errors that text is not used.
void CLabel::ReportSaveLoadException(const std::u16string& path, const LabelFileError* error, bool bSaving,
                                     std::uint32_t defaultMessageId) {
  if (error && error->cause == LabelFileCause::kUser) return;
  std::uint32_t id = defaultMessageId;
  std::u16string text;
  if (error && error->archive) {
    if (error->cause == LabelFileCause::kEndOfFile || error->cause == LabelFileCause::kBadFormat)
      id = kMsgUnexpectedFormat;
  } else if (error) {
    text = error->text;
    switch (error->cause) {
      case LabelFileCause::kFileNotFound:
      case LabelFileCause::kBadPath: id = kMsgFileNotFound; break;
      // The same refusal reads differently by direction: read-only when saving, shared when
      // loading.
      case LabelFileCause::kAccessDenied: id = bSaving ? kMsgReadOnly : kMsgSharedForReading; break;
      case LabelFileCause::kDiskFull: id = kMsgDiskFull; break;
      default: break;
    }
  }
  if (text.empty()) {
    text = LoadQelString(id);
    // Only the first %1 is filled in, and only in a string table message.
    const std::size_t at = text.find(u"%1");
    if (at != std::u16string::npos) text.replace(at, 2, FileTitle(path));
  }
  QelAppMessageBox(text, MB_OK | MB_ICONWARNING);
}

}  // namespace qel
