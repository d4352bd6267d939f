#include "devres/fonts/TzaFont.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "devres/fonts/DeviceFontFile.h"
#include "devres/fonts/FontCText.h"
#include "foundation/UtilsSystemOps.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "foundation/TextConv.h"

namespace {

std::uint16_t Pitch(std::uint32_t width) { return static_cast<std::uint16_t>(((width + 15) >> 4) * 2); }

// The row names a device font file that is there to take the glyph from.
bool TakesGlyphFromFile(const CCorrelation& row) {
  return row.fromDeviceFont && !row.sourceFontFile.empty() &&
         plat::FileExists(plat::ToPosixPath(qel::Utf16ToUtf8(row.sourceFontFile)));
}

}  // namespace

CTzaFont::~CTzaFont() {
  m_header.reset();
  m_directory.reset();
  m_offsets.reset();
  m_glyphs.reset();
}

void CTzaFont::RemoveAllCharacters() {
  CGofFont::RemoveAllCharacters();
  m_header.reset();
  m_directory.reset();
  m_offsets.reset();
  m_glyphs.reset();
}

bool CTzaFont::CreateParts() {
  RemoveAllCharacters();
  m_header.reset(new (std::nothrow) CTzaFontHeader);
  m_directory.reset(new (std::nothrow) CTzaFontDirectory);
  m_glyphs.reset(new (std::nothrow) CTzaGlyphTable);
  m_offsets.reset(new (std::nothrow) CTzaOffsetTable);
  return HasParts();
}

bool CTzaFont::BuildFromCharacters(const CCorrelationTable* table, qel::CRangeProgressControl* progress) {
  if (!table || !CreateParts()) return false;
  m_header->Create(m_name, &m_textMetrics);
  m_directory->Clear();
  m_glyphs->Clear();
  m_offsets->Clear();
  int report = 1;
  if (progress) {
    // One step per row the table holds, so that the bar reaches its end.
    int rows = 0;
    for (std::size_t i = 0; i < table->GetSize(); ++i) rows += table->GetAt(i) != nullptr;
    progress->SetRange(0, rows);
    progress->SetPos(0);
    progress->SetStep(1);
  }
  for (std::size_t i = 0; i < table->GetSize(); ++i) {
    const CCorrelation* row = table->GetAt(i);
    if (!row) continue;
    auto glyph = std::make_unique<CCharacterInfo>(row->ucs2, row->ucs2);
    if (TakesGlyphFromFile(*row)) glyph->LoadFromFontFile(row);
    else if (row->ucs2 != 0) RenderGlyph(*glyph, report);
    SetCharacter(std::move(glyph));
    if (progress) progress->StepIt();
  }
  if (progress) progress->SetStep(0);
  AddBoxCharacter(kTzaBoxCode);
  LayoutTables();
  return true;
}

std::unique_ptr<TzaGlyphRecord> CTzaFont::MakeRecord(std::uint16_t code, const CCharacterInfo& g) const {
  auto record = std::make_unique<TzaGlyphRecord>();
  const GlyphMetrics& m = g.GetMetrics();
  const bool hasBits = g.GetBits() && g.GetBitsSize() && m.blackBoxY;
  const std::uint32_t width = hasBits ? m.blackBoxX : 0;
  const std::uint32_t rows = hasBits ? m.blackBoxY : 0;
  record->code = code;
  record->width = static_cast<std::uint16_t>(width);
  record->rows = static_cast<std::uint16_t>(rows);
  record->bearingX = static_cast<std::int16_t>(m.originX);
  record->bearingY = static_cast<std::int16_t>(m.originY);
  record->advance = m.cellIncX;
  // A glyph whose bits would not fit the 16-bit size is written without them.
  const std::uint32_t pitch = Pitch(g.IsFromDeviceFont() ? m.blackBoxX : width);
  if (!hasBits || width > 0xFFFF || rows > 0xFFFF || std::uint64_t{pitch} * rows > 0xFFFF) {
    if (!hasBits && g.IsFromDeviceFont()) record->pitch = static_cast<std::uint16_t>(pitch);
    return record;
  }
  record->pitch = static_cast<std::uint16_t>(pitch);
  if (g.IsFromDeviceFont()) {
    // Read from a device font file: rows of 16 bits already, taken unchanged.
    record->bits.assign(g.GetBits(), g.GetBits() + g.GetBitsSize());
  } else {
    // Rendered rows of 32 bits keep their first pitch bytes.
    const std::uint32_t stride = g.GetRowStride();
    record->bits.assign(std::size_t{pitch} * rows, 0);
    for (std::uint32_t r = 0; r < rows; ++r)
      std::memcpy(record->bits.data() + std::size_t{r} * pitch, g.GetBits() + std::size_t{r} * stride,
                  std::min(pitch, stride));
  }
  record->size = static_cast<std::uint16_t>(record->bits.size());
  return record;
}

void CTzaFont::UpdateMetrics(const TzaGlyphRecord& r, RunningMetrics& m) const {
  std::int32_t top = r.bearingY;
  std::int32_t bottom = 0;
  if (top < r.rows) {
    bottom = top - r.rows;
    if (top < 0) top = 0;
  }
  m.top = std::max(m.top, top);
  m.bottom = std::min(m.bottom, bottom);
  m.width = std::max<std::int32_t>(m.width, r.width);
  m.rows = std::max<std::int32_t>(m.rows, r.rows);
}

void CTzaFont::LayoutTables() {
  if (!HasParts()) return;
  RunningMetrics metrics;
  for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
    const CCharacterInfo* glyph = GetCharacter(static_cast<std::uint16_t>(code));
    if (!glyph) continue;
    std::unique_ptr<TzaGlyphRecord> record = MakeRecord(static_cast<std::uint16_t>(code), *glyph);
    UpdateMetrics(*record, metrics);
    m_offsets->AddGlyph(*record);
    m_glyphs->AddGlyph(std::move(record));
  }
  m_directory->AddEntry(m_offsets->GetSize());
  m_directory->AddEntry(m_glyphs->GetSize());
  m_header->SetWord(kTzaWidth, static_cast<std::uint16_t>(metrics.width));
  m_header->SetWord(kTzaHeight, static_cast<std::uint16_t>(metrics.rows));
  m_header->SetWord(kTzaAscent, static_cast<std::uint16_t>(metrics.top));
  m_header->SetWord(kTzaDescent, static_cast<std::uint16_t>(-metrics.bottom));
  m_header->SetWord(kTzaFirstCode, static_cast<std::uint16_t>(m_offsets->GetLowCode()));
  m_header->SetWord(kTzaLastCode, static_cast<std::uint16_t>(m_offsets->GetHighCode()));
}

void CTzaFont::SetNameAndId(const std::u16string& name, int id, bool raw) {
  m_name = name;
  if (!m_header) return;
  m_header->SetNameLowBytes(name);
  std::uint16_t word = static_cast<std::uint16_t>(id);
  if (!raw) word = static_cast<std::uint16_t>(id * 1024 + m_header->Word(kTzaAscent));
  m_header->SetNumberWord(word);
}

std::uint32_t CTzaFont::GetFileSize() const {
  if (!HasParts()) return 0;
  return m_header->GetSize() + m_directory->GetSize() + m_offsets->GetSize() + m_glyphs->GetSize() + 2;
}

std::uint32_t CTzaFont::Serialize(std::uint8_t* buffer, std::uint32_t capacity) const {
  if (!HasParts()) return 0;
  qel::CBasicIO io(buffer, buffer ? capacity : 0);
  m_header->Write(io);
  m_directory->Write(io);
  m_offsets->Write(io);
  m_glyphs->Write(io);
  io.PutWord(0);
  return io.GetPosition();
}

std::vector<std::uint8_t> CTzaFont::GetImage() const { return SerializeFontImage(*this); }

bool CTzaFont::WriteBinary(const std::u16string& path) {
  const std::vector<std::uint8_t> image = GetImage();
  return WriteFontFile(path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

void CTzaFont::DumpText(qel::CBasicIO& io) const {
  const std::string declaration = "const unsigned char g_Font_" + CIdentifierPart(m_name) + "fnt [] =";
  io.Finish("#ifndef GOF_OS_WINDOWS", false);
  io.Finish(declaration.c_str(), false);
  io.Finish("{", false);
  io.Finish("HEADER", true);
  m_header->Dump(io);
  io.Finish("DIRECTORY", true);
  m_directory->Dump(io);
  io.Finish("OFFSETS", true);
  m_offsets->Dump(io);
  io.Finish("GLYPHS", true);
  m_glyphs->Dump(io);
  io.NewLine();
  io.DumpWordLine(0, "ende");
  io.Finish("};", false);
  io.Finish("#endif", false);
}

bool CTzaFont::WriteSource(const std::u16string& path) {
  if (!HasParts()) return false;
  const std::string text =
      BuildFontCText([this](qel::CBasicIO& io) { DumpText(io); }, 8ull * GetFileSize() + 65536);
  return WriteFontFile(path, text);
}
