#include "devres/fonts/VyFont.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "devres/fonts/DeviceFontFile.h"
#include "devres/fonts/FontCText.h"
#include "devres/fonts/FontConverterException.h"
#include "devres/fonts/TzaFontMark.h"
#include "foundation/Message.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"

namespace {

constexpr int kFontIndexBase = 59;  // font number n has the index n - 59
constexpr std::uint16_t kFirstPosition = 32;
constexpr std::uint16_t kFirstPositionCompatible = 33;

void ShowConversionError(const std::u16string& text) { qel::QelAppMessageBox(text, qel::MB_OK); }

// The glyphs of the last font object that went, for the next new one: the conversion dialog
// makes a font object for each conversion. Never destroyed, so that a font going after the
// end of main still finds it.
struct SharedSpareGlyphs {
  static constexpr std::size_t kMost = 2048;  // more than the positions of one font
  std::mutex lock;
  std::vector<CGofFont::CharacterMap::node_type> nodes;
};
SharedSpareGlyphs& SharedSpares() {
  static auto* spares = new SharedSpareGlyphs;
  return *spares;
}

}  // namespace

CVyFont::~CVyFont() {
  DeleteParts();
  try {
    std::vector<CharacterMap::node_type> mine;
    mine.swap(m_spareGlyphs);
    mine.reserve(mine.size() + m_characters.size());
    while (!m_characters.empty()) mine.push_back(m_characters.extract(m_characters.begin()));
    if (mine.size() > SharedSpareGlyphs::kMost) mine.resize(SharedSpareGlyphs::kMost);
    SharedSpareGlyphs& shared = SharedSpares();
    const std::lock_guard hold(shared.lock);
    shared.nodes.swap(mine);  // the glyphs there before go with `mine`
  } catch (...) {
    // Without memory for the list the glyphs simply go.
  }
}

namespace {

}  // namespace

void CVyFont::DeleteParts() {
  m_header.reset();
  m_pixel.reset();
  m_vectors.reset();
}

void CVyFont::RemoveAllCharacters() {
  CGofFont::RemoveAllCharacters();
  m_spareGlyphs.clear();
  DeleteParts();
}

bool CVyFont::CreateParts() {
  // The glyphs go, kept aside for the next conversion; parts already there start again
  // empty, keeping the memory they hold, so that converting anew does not hand it back and
  // fetch it again.
  try {
    m_spareGlyphs.reserve(m_spareGlyphs.size() + m_characters.size());
    while (!m_characters.empty()) m_spareGlyphs.push_back(m_characters.extract(m_characters.begin()));
  } catch (const std::bad_alloc&) {
    CGofFont::RemoveAllCharacters();
  }
  if (m_spareGlyphs.empty()) {
    SharedSpareGlyphs& shared = SharedSpares();
    const std::lock_guard hold(shared.lock);
    m_spareGlyphs.swap(shared.nodes);
  }
  if (m_header) *m_header = CVyFontHeader{};
  else m_header.reset(new (std::nothrow) CVyFontHeader);
  if (m_pixel) m_pixel->Clear();
  else m_pixel.reset(new (std::nothrow) CVyFontPixel);
  if (m_vectors) m_vectors->Clear();
  else m_vectors.reset(new (std::nothrow) CVyFontVectors);
  return HasParts();
}

void CVyFont::SetName(const std::u16string& name) {
  CGofFont::SetName(name);
  if (m_header) m_header->SetName(name);
}

void CVyFont::SetFontNumber(int number) {
  CGofFont::SetFontNumber(number);
  if (m_header)
    m_header->SetNumberWord(static_cast<std::uint16_t>(number * 1024 + m_header->Word(kVyAscent) - 0xEC00));
}

void CVyFont::SetTableOptions(bool longVectorPositions, bool wordTables) {
  m_longVectorPositions = longVectorPositions;
  m_wordTables = wordTables;
}

void CVyFont::SetVectorMode(int mode, int threshold) {
  m_vectorMode = mode;
  m_vectorThreshold = threshold;
}

void CVyFont::ApplyVectorMode(int mode, int threshold) {
  if (!m_header || !m_vectors) return;
  const bool vectors = mode == kVectorsNone     ? false
                       : mode == kVectorsAlways ? true
                                                : static_cast<std::int64_t>(GetMaxVectorCount()) > threshold;
  if (!vectors) {
    m_header->ClearFlags(kVyFlagVectors);
    return;
  }
  m_header->SetFlags(kVyFlagVectors);
  // Offsets that 16-bit entries cannot hold are never cut: the table takes 32-bit entries.
  if (!m_vectors->FitsShortPositions()) m_header->SetFlags(kVyFlagLongVectorPositions);
}

bool CVyFont::IsPositionSelected(std::uint32_t p, std::uint32_t bits) const {
  if (p >= 32 && p <= 127) return true;
  if (p >= 128 && p <= 255) return bits & kFontPage0;
  if (p >= 256 && p <= 383) return bits & kFontPage1;
  if (p >= 384 && p <= 511) return bits & kFontPage2;
  if (p >= 512 && p <= 639) return bits & kFontPage3;
  if (p >= 640 && p <= 767) return bits & kFontPage4;
  return false;
}

std::uint32_t CVyFont::GetLastPosition(std::uint32_t bits) const {
  if (bits & kFontPage4) return 768;
  if (bits & kFontPage3) return 640;
  if (bits & kFontPage2) return 512;
  if (bits & kFontPage1) return 384;
  if (bits & kFontPage0) return 256;
  return 128;
}

std::uint32_t CVyFont::ConvertFromTrueType(const CCorrelationTable* table, bool compatibility,
                                           std::uint16_t firstCode, std::uint16_t lastCode, std::uint32_t pageBits,
                                           qel::CRangeProgressControl* progress) {
  if (!table) return FontConvErrFailed;
  if (!CreateParts()) return FontConvErrFailed;
  try {
    m_header->Create(m_name, &m_textMetrics, m_longVectorPositions, m_wordTables);
    m_pixel->Clear();
    m_vectors->Clear();
    const std::uint16_t start = compatibility ? kFirstPositionCompatible : kFirstPosition;
    const std::uint32_t end = GetLastPosition(pageBits);
    if (progress) {
      progress->SetRange(0, static_cast<int>(end - start));
      progress->SetPos(0);
      progress->SetStep(1);
    }
    int report = 1;
    for (std::uint32_t p = start; p < end; ++p) {
      const CCorrelation* row = table->GetAt(p);
      const std::uint16_t ucs = row ? row->ucs2 : 0;
      CharacterMap::node_type entry;
      if (!m_spareGlyphs.empty()) {
        entry = std::move(m_spareGlyphs.back());
        m_spareGlyphs.pop_back();
      }
      if (entry && entry.mapped()) {
        entry.key() = static_cast<std::uint16_t>(p);
        entry.mapped()->Reuse(ucs, static_cast<std::uint16_t>(p));
      }
      CCharacterInfo* glyph = entry && entry.mapped() ? entry.mapped().get() : nullptr;
      std::unique_ptr<CCharacterInfo> made;
      if (!glyph) glyph = (made = std::make_unique<CCharacterInfo>(ucs, static_cast<std::uint16_t>(p))).get();
      if (IsPositionSelected(p, pageBits) && ucs != 0 && firstCode <= p && p <= lastCode) RenderGlyph(*glyph, report);
      if (made) SetCharacter(std::move(made));
      else m_characters.insert(std::move(entry));
      if (progress) progress->StepIt();
    }
    AddBoxCharacter(kVyBoxPosition);
    if (progress) progress->SetStep(0);
    if (!m_pixel->Build(&m_textMetrics, &m_characters, progress) || !m_vectors->Build(&m_characters, progress))
      throw std::bad_alloc();
    CompleteHeader(start, static_cast<std::uint16_t>(end), compatibility);
  } catch (const CVyFontconverterException& e) {
    ShowConversionError(e.GetErrorMessage());
    return e.GetCode();
  } catch (const std::exception& e) {
    ShowConversionError(qel::Utf8ToUtf16(e.what()));
    return FontConvErrFailed;
  }
  return 0;
}

void CVyFont::CompleteHeader(std::uint16_t first, std::uint16_t end, bool compatibility) {
  if (!HasParts()) return;
  CVyFontHeader& h = *m_header;
  if (compatibility) h.SetCompatibilityMark(1);
  h.SetWord(kVyFirstCode, std::min(h.Word(kVyFirstCode), first));
  h.SetWord(kVyLastCode, std::max<std::uint16_t>(h.Word(kVyLastCode), static_cast<std::uint16_t>(end - 1)));
  h.SetWord(kVyBottomToBase, h.Word(kVyFirstCode));
  h.SetDword(kVyPositionOffset, h.Dword(kVyBitmapOffset) + m_pixel->GetBitmapSize());
  h.SetDword(kVyKerningOffset, h.Dword(kVyPositionOffset) + m_pixel->GetPositionTableSize());
  h.SetDword(kVyCellOffset, h.Dword(kVyKerningOffset) + m_pixel->GetKerningTableSize());
  h.SetWord(kVyWidest, static_cast<std::uint16_t>(m_pixel->GetMaxWidth()));
  h.SetWord(kVyWidestCell, static_cast<std::uint16_t>(m_pixel->GetMaxWidth()));
  h.SetWord(kVyRowBytes, static_cast<std::uint16_t>(m_pixel->GetRowBytes()));
  h.SetNumberWord(static_cast<std::uint16_t>((m_fontNumber - kFontIndexBase) * 1024 + h.Word(kVyAscent)));
  ApplyVectorMode(m_vectorMode, m_vectorThreshold);
}

std::uint32_t CVyFont::GetFileSize() const {
  if (!HasParts()) return 0;
  const std::uint16_t flags = m_header->GetFlags();
  std::uint64_t size = kVyFontHeaderSize + m_pixel->GetSize();
  if (flags & kVyFlagVectors) size += m_vectors->GetSizeAs(flags & kVyFlagLongVectorPositions);
  if (flags & kVyFlagWordTables) size += m_pixel->GetWordTablesSize();
  return size > 0xFFFFFFFFull ? 0 : static_cast<std::uint32_t>(size);
}

std::uint32_t CVyFont::Serialize(std::uint8_t* buffer, std::uint32_t capacity) const {
  if (!HasParts()) return 0;
  const std::uint16_t flags = m_header->GetFlags();
  const bool wide = flags & kVyFlagLongVectorPositions;
  if ((flags & kVyFlagVectors) && !wide && !m_vectors->FitsShortPositions()) return 0;
  qel::CBasicIO io(buffer, buffer ? capacity : 0);
  m_header->Write(io);
  m_pixel->Write(io);
  if (flags & kVyFlagVectors) m_vectors->WriteAll(io, wide);
  if (flags & kVyFlagWordTables) m_pixel->WriteWordTables(io);
  return io.GetPosition();
}

std::vector<std::uint8_t> CVyFont::GetImage() const { return SerializeFontImage(*this); }

bool CVyFont::LoadFromBuffer(const std::uint8_t* image, std::uint32_t length) {
  if (!image || IsTzaFontFile(image, length) || length <= kVyFontHeaderSize - 1) return false;
  DeleteParts();
  m_header.reset(new (std::nothrow) CVyFontHeader);
  m_pixel.reset(new (std::nothrow) CVyFontPixel);
  m_vectors.reset(new (std::nothrow) CVyFontVectors);
  if (!HasParts()) return false;
  try {
    m_header->Read(image);
    m_pixel->Clear();
    m_vectors->Clear();
    if (!m_pixel->Read(image, length, *m_header)) return false;
    const std::uint16_t flags = m_header->GetFlags();
    const std::uint64_t vectorsAt = kVyFontHeaderSize + std::uint64_t{m_pixel->GetSize()};
    if (vectorsAt > length || !m_vectors->Read(image, length, *m_header, static_cast<std::uint32_t>(vectorsAt)))
      return false;
    if (flags & kVyFlagWordTables) {
      // The word tables follow the vector part, or the cell-width table without one.
      const std::uint64_t wordsAt =
          vectorsAt + ((flags & kVyFlagVectors) ? m_vectors->GetSizeAs(flags & kVyFlagLongVectorPositions) : 0);
      if (wordsAt > length || !m_pixel->ReadWordTables(image, length, static_cast<std::uint32_t>(wordsAt), *m_header))
        return false;
    }
  } catch (...) {
    return false;
  }
  return true;
}

bool CVyFont::ReadFile(const std::u16string& path) {
  if (path.empty() || path.back() == u'/' || path.back() == u'\\') return false;
  std::vector<std::uint8_t> data;
  const int read = qel::CUtilsSystemOps::ReadFileData(path, &data, 0, true);
  if (read <= 0) return false;
  return LoadFromBuffer(data.data(), static_cast<std::uint32_t>(read));
}

bool CVyFont::WriteBinary(const std::u16string& path) {
  const std::vector<std::uint8_t> image = GetImage();
  return WriteFontFile(path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

void CVyFont::DumpText(qel::CBasicIO& io) const {
  const std::uint16_t flags = m_header->GetFlags();
  io.Finish("HEADER", true);
  m_header->Dump(io);
  io.Finish("PIXEL", true);
  m_pixel->Dump(io);
  if (flags & kVyFlagVectors) {
    io.Finish("VECTOR", true);
    m_vectors->DumpAll(io, flags & kVyFlagLongVectorPositions);
  }
  if (flags & kVyFlagWordTables) {
    io.Finish("WORD TABLES", true);
    m_pixel->DumpWordTables(io);
  }
}

bool CVyFont::WriteSource(const std::u16string& path) {
  if (!HasParts() || Serialize(nullptr, 0) == 0) return false;
  // Each file byte takes six or seven characters; the comments come on top.
  const std::string text =
      BuildFontCText([this](qel::CBasicIO& io) { DumpText(io); }, 7ull * GetFileSize() + 65536);
  return WriteFontFile(path, text);
}

bool CVyFont::ExportVyNet(CVyFontCommandList* commands, const VyNetTarget* device, qel::CProgressControl* progress) {
  if (!commands || !device) return false;
  const bool vy = device->deviceType == kDeviceVy || device->deviceType == kDeviceLabelPrinter;
  const VyNetWriterMode mode = vy && device->transferKind == 3 ? VyNetWriterMode::kWrite : VyNetWriterMode::kWriteDevice;
  return commands->WriteFont(mode, *this, progress);
}

bool CVyFont::ImportVyNet(CVyFontCommandList* commands, qel::CProgressControl* progress) {
  if (!commands) return false;
  return commands->ReadFont(*this, progress);
}

std::int16_t CVyFont::GetFontNumber() const {
  return m_header ? static_cast<std::int16_t>(m_header->GetNumberWord()) : -1;
}

std::uint32_t CVyFont::GetMaxVectorCount() const { return m_vectors ? m_vectors->GetMaxVectorCount() : 0; }

int CVyFont::GetFontIndex() const {
  if (!m_header) return -1;
  return (static_cast<std::int16_t>(m_header->GetNumberWord()) - m_header->Word(kVyAscent)) >> 10;
}

int CVyFont::GetAscent() const { return m_header ? m_header->Word(kVyAscent) : -1; }

int CVyFont::GetFirstCode() const { return m_header ? m_header->Word(kVyFirstCode) : -1; }

std::uint16_t CVyFont::GetFlags() const { return m_header ? m_header->GetFlags() : 0; }

std::u16string CVyFont::GetHeaderName() const { return m_header ? m_header->GetName() : std::u16string(); }

void CVyFont::MakeZgrRecord(VyZgrRecord* record) const {
  if (!m_header || !record) return;
  *record = VyZgrRecord{static_cast<std::uint16_t>(GetFontIndex() + kFontIndexBase),
                        m_header->Word(kVyAscent),
                        m_header->GetNumberWord(),
                        0, 0, 0,
                        m_header->GetCompatibilityMark(),
                        0, 0, 0, 1, 1, 0, 0, 0};
}
