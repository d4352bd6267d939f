#include "devres/resources/HalvornFont.h"

#include <algorithm>

#include "devres/fonts/VyFont.h"
#include "devres/resources/ResourceArchive.h"
#include "devres/resources/ResourceFile.h"
#include "foundation/Message.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"
#include "platform/File.h"

namespace {

constexpr uint32_t kIdsIdExists = 1236;  // "Eine Ressource mit dieser Id existiert bereits!"

CFontOptionsEditor* g_editor = nullptr;
CFontExchange* g_exchange = nullptr;

using qel::CUtilsSystemOps;

bool FileExists(const std::u16string& path) { return plat::FileExists(qel::Utf16ToUtf8(path)); }

}  // namespace

void SetFontOptionsEditor(CFontOptionsEditor* editor) { g_editor = editor; }
CFontOptionsEditor* GetFontOptionsEditor() { return g_editor; }
void SetFontExchange(CFontExchange* exchange) { g_exchange = exchange; }
CFontExchange* GetFontExchange() { return g_exchange; }

std::u16string CHalvornFont::FontFilePath(const std::u16string& folder, int numberWord) {
  return NumberedFilePath(folder, "fnt", numberWord);
}

bool CHalvornFont::Serialize(qel::CArchive& ar) {
  if (!CHalvornResource::Serialize(ar)) return false;
  TYFontArchive record{m_fileName, VEKT_TBL, WNDFNT_NAME, WNDFNT_SIZE, WNDFNT_FMT, WNDFNT_WEIGHT, m_tzaFormat};
  if (!record.Serialize(ar)) return false;
  if (ar.IsLoading()) {
    // Only a name in the device folder: an archive cannot point the file elsewhere.
    m_fileName = ResourceFileName(record.fileName);
    VEKT_TBL = record.VEKT_TBL;
    WNDFNT_NAME = std::move(record.WNDFNT_NAME);
    WNDFNT_SIZE = record.WNDFNT_SIZE;
    WNDFNT_FMT = record.WNDFNT_FMT;
    WNDFNT_WEIGHT = record.WNDFNT_WEIGHT;
    m_tzaFormat = record.tzaFormat;
    m_fileData.clear();
    m_dataSize = 0;
  }
  return true;
}

bool CHalvornFont::Rename(std::u16string_view name, int32_t number) {
  if (number == GetNumber() && name == GetName()) return false;
  const std::u16string oldPath = GetFileLocation();
  CVyFont font;
  if (oldPath.empty() || !font.ReadFile(oldPath)) return false;
  bool result = false;
  if (name != GetName()) {
    SetName(name);
    font.SetName(std::u16string(name));
    result = font.WriteBinary(oldPath);
  }
  if (number == GetNumber()) return result;
  if (number < kFirstFontNumber || number > kLastFontNumber) return false;
  CResourceOwner* owner = GetOwner();
  if (owner && owner->CountResourcesWithNumber(kResourceFont, number) > 0) {
    qel::QelAppMessageBox(qel::LoadQelString(kIdsIdExists), qel::MB_OK | qel::MB_ICONWARNING);
    return false;
  }
  // The new file is complete before the old one goes: a write or a rename that fails leaves
  // the old file, the number and the file name as they were.
  font.SetFontNumber(number);
  const std::u16string newPath = FontFilePath(owner ? owner->GetDeviceFolder() : std::u16string(),
                                              static_cast<uint16_t>(font.GetFontNumber()));
  const std::u16string tmpPath = newPath + u".tmp";
  if (!font.WriteBinary(tmpPath)) {
    if (FileExists(tmpPath)) CUtilsSystemOps::ShellOperation(CUtilsSystemOps::FO_DELETE, tmpPath, {}, false);
    return false;
  }
  if (!CUtilsSystemOps::ShellOperation(CUtilsSystemOps::FO_RENAME, tmpPath, newPath, false)) {
    CUtilsSystemOps::ShellOperation(CUtilsSystemOps::FO_DELETE, tmpPath, {}, false);
    return false;
  }
  SetNumber(number);
  SetFileName(newPath);
  result = true;
  if (oldPath != newPath && FileExists(oldPath))
    result = CUtilsSystemOps::ShellOperation(CUtilsSystemOps::FO_DELETE, oldPath, {}, false);
  return result;
}

bool CHalvornFont::ExportVyNetFile() {
  CVyFont font;
  const std::u16string path = GetFileLocation();
  // Without its file there is nothing to write: an empty font would pass for this one.
  if (path.empty() || !font.ReadFile(path)) return false;
  CFontExchange* exchange = GetFontExchange();
  return exchange && exchange->SaveVyNetFile(font);
}

void CHalvornFont::Assign(const CHalvornFont& font) {
  if (&font == this) return;
  CHalvornResource::Assign(font);
  m_fileName = font.m_fileName;
  VEKT_TBL = font.VEKT_TBL;
  WNDFNT_NAME = font.WNDFNT_NAME;
  WNDFNT_SIZE = font.WNDFNT_SIZE;
  WNDFNT_FMT = font.WNDFNT_FMT;
  WNDFNT_WEIGHT = font.WNDFNT_WEIGHT;
  m_tzaFormat = font.m_tzaFormat;
  m_fileData.clear();
  m_dataSize = 0;
}

void CHalvornFont::ImportFrom(const CHalvornFont* source, int32_t number, const std::u16string& folder) {
  if (!source) return;
  Assign(*source);
  const uint32_t wanted = static_cast<uint32_t>(number);
  number = static_cast<int32_t>(std::clamp<uint32_t>(wanted, kFirstFontNumber, kLastFontNumber));
  SetNumber(number);
  m_fileName.clear();
  CVyFont font;
  const std::u16string from = source->GetFileLocation();
  if (from.empty() || !font.ReadFile(from)) return;
  font.SetFontNumber(number);
  if (!folder.empty()) {
    const std::u16string target = FontFilePath(folder, static_cast<uint16_t>(font.GetFontNumber()));
    if (font.WriteBinary(target)) SetFileName(target);
  }
  const uint32_t size = font.Serialize(nullptr, 0);
  std::vector<uint8_t> image(size, 0);
  font.Serialize(image.data(), size);
  m_fileData = std::move(image);
  m_dataSize = static_cast<int32_t>(m_fileData.size());
}

void CHalvornFont::SetFileData(const uint8_t* bytes, size_t size) {
  m_fileData.clear();
  if (bytes && size != 0) m_fileData.assign(bytes, bytes + size);
  m_dataSize = static_cast<int32_t>(m_fileData.size());
}

std::u16string CHalvornFont::GetFilePath(bool withFolder) const {
  return ResourceFilePath(GetOwner(), m_fileName, withFolder);
}

void CHalvornFont::SetFileName(std::u16string_view path) { m_fileName = ResourceFileName(path); }

std::u16string CHalvornFont::GetFileLocation() const { return ResourceFileLocation(GetOwner(), m_fileName); }

bool CHalvornFont::LoadFileData() {
  m_fileData.clear();
  m_dataSize = 0;
  const std::u16string path = GetFileLocation();
  return !path.empty() && ReadData(path);
}

bool CHalvornFont::ReadData(const std::u16string& path) {
  if (!ReadResourceFile(path, m_fileData)) return false;
  m_dataSize = static_cast<int32_t>(m_fileData.size());
  return true;
}

bool CHalvornFont::EditProperties() {
  CFontOptionsEditor* editor = GetFontOptionsEditor();
  std::u16string name;
  int32_t number = 0;
  if (!editor || !editor->Edit(*this, name, number)) return false;
  return Rename(name, number);
}
