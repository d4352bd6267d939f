#include "devres/fonts/VyFontPixel.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "devres/fonts/BigEndian.h"

namespace {

constexpr std::uint32_t kStrikePerLine = 6;
constexpr std::int32_t kPositionMax = 32767;
constexpr std::int32_t kKerningMax = 127;
constexpr std::int32_t kCellMax = 255;

// The width a glyph takes in the strike: its black box when it has bits, else none.
std::uint32_t UsedWidth(const CCharacterInfo& g) { return g.GetBits() && g.GetBitsSize() ? g.GetMetrics().blackBoxX : 0; }

// Entries of the per-glyph tables (count + 1) of a header, 0 when its codes run backwards.
std::int64_t GlyphEntries(const CVyFontHeader& h) {
  return static_cast<std::int64_t>(h.Word(kVyLastCode)) - h.Word(kVyFirstCode) + 2;
}

}  // namespace

CVyFontPixel::CVyFontPixel()
    : m_positions(0, kPositionMax),
      m_kerning(0, kKerningMax),
      m_cellWidths(0, kCellMax),
      m_wordKerning(-32768, 32767),
      m_wordCellWidths(-32768, 32767) {}

void CVyFontPixel::Clear() {
  m_rows = m_widest = m_columns = m_ascent = 0;
  m_strike.clear();
  m_stride = 0;
  m_fileRowBytes = 0;
  m_positions.Clear();
  m_kerning.Clear();
  m_cellWidths.Clear();
  m_wordKerning.Clear();
  m_wordCellWidths.Clear();
}

std::uint32_t CVyFontPixel::GetRowBytes() const {
  return m_fileRowBytes ? m_fileRowBytes : ((m_columns + 15) >> 4) * 2;
}

const std::uint8_t* CVyFontPixel::GetStrikeRow(std::uint32_t r) const {
  return r < m_rows && m_stride ? m_strike.data() + static_cast<std::size_t>(r) * m_stride : nullptr;
}

std::uint32_t CVyFontPixel::GetSize() const {
  return GetBitmapSize() + GetPositionTableSize() + GetKerningTableSize() + m_cellWidths.GetCount();
}

std::uint32_t CVyFontPixel::GetWordTablesSize() const {
  return 2 * (m_wordKerning.GetCount() + m_wordCellWidths.GetCount());
}

bool CVyFontPixel::ReserveColumns(std::uint32_t n) {
  const std::uint64_t needed = ((static_cast<std::uint64_t>(m_columns) + n + 15) >> 4) * 2;
  if (needed <= m_stride) return true;
  const std::uint64_t stride = std::max<std::uint64_t>(needed, 2ull * m_stride);
  if (stride * m_rows > 0xFFFFFFFFull) return false;
  try {
    if (m_stride == 0) {
      m_strike.assign(static_cast<std::size_t>(stride * m_rows), 0);  // the memory it had, when enough
      m_stride = static_cast<std::uint32_t>(stride);
      return true;
    }
    std::vector<std::uint8_t> grown(static_cast<std::size_t>(stride * m_rows), 0);
    for (std::uint32_t r = 0; r < m_rows && m_stride; ++r)
      std::memcpy(grown.data() + r * stride, m_strike.data() + static_cast<std::size_t>(r) * m_stride, m_stride);
    m_strike.swap(grown);
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_stride = static_cast<std::uint32_t>(stride);
  return true;
}

std::uint32_t CVyFontPixel::MeasureGlyphs(const CGofFont::CharacterMap& map) const {
  std::uint32_t widest = 0;
  for (const auto& [position, glyph] : map)
    if (position <= kVyBoxPosition && glyph) widest = std::max(widest, UsedWidth(*glyph));
  return widest;
}

bool CVyFontPixel::Build(const TextMetrics* metrics, const CGofFont::CharacterMap* map,
                         qel::CProgressControl* progress) {
  if (!metrics || !map) return false;
  m_columns = 0;
  m_fileRowBytes = 0;
  m_rows = static_cast<std::uint32_t>(std::max(0, metrics->height));
  m_widest = MeasureGlyphs(*map);
  m_ascent = static_cast<std::uint32_t>(std::max(0, metrics->ascent));
  const int descent = static_cast<int>(m_rows) - static_cast<int>(m_ascent);
  const std::vector<const CCharacterInfo*> glyphs = CGofFont::InPositionOrder(*map, kVyBoxPosition);
  const auto count = static_cast<std::uint32_t>(std::count_if(glyphs.begin(), glyphs.end(), [](auto g) { return g; }));
  for (CVyFontPixelSubTables* table : {static_cast<CVyFontPixelSubTables*>(&m_positions), &m_kerning, &m_cellWidths,
                                       static_cast<CVyFontPixelSubTables*>(&m_wordKerning),
                                       static_cast<CVyFontPixelSubTables*>(&m_wordCellWidths)})
    table->Reserve(table->GetCount() + count + 1);
  m_positions.AddRelative(0);
  // The whole strike at once: the sum of the glyphs' widths.
  std::uint64_t total = 0;
  for (const CCharacterInfo* glyph : glyphs)
    if (glyph) total += UsedWidth(*glyph);
  if (!ReserveColumns(static_cast<std::uint32_t>(std::min<std::uint64_t>(total, 0x7FFFFFFF)))) return false;
  for (const CCharacterInfo* found : glyphs) {
    if (!found) continue;
    const CCharacterInfo& glyph = *found;
    std::int32_t kerning = glyph.GetMetrics().originX;
    std::int32_t cell = glyph.GetMetrics().cellIncX;
    if (kerning < 0) {
      cell += -kerning;
      kerning = 0;
    }
    const std::uint32_t used = UsedWidth(glyph);
    if (used) {
      if (!ReserveColumns(used)) return false;
      glyph.BlitInto(m_strike.data(), static_cast<int>(m_columns), static_cast<int>(m_rows), descent,
                     m_rows * m_stride);
      m_columns += used;
    }
    m_positions.AddRelative(static_cast<std::int32_t>(used));
    m_kerning.Add(kerning, true);
    m_wordKerning.Add(kerning, false);
    m_cellWidths.Add(cell, true);
    m_wordCellWidths.Add(cell, false);
    if (progress) progress->StepIt();
  }
  return true;
}

bool CVyFontPixel::Read(const std::uint8_t* image, std::uint32_t length, const CVyFontHeader& h) {
  using fontbytes::Fits;
  if (!image) return false;
  const std::int64_t entries = GlyphEntries(h);
  try {
    if (const std::uint32_t at = h.Dword(kVyBitmapOffset)) {
      const std::uint64_t size = static_cast<std::uint64_t>(h.Word(kVyRows)) * h.Word(kVyRowBytes);
      if (!Fits(at, size, length)) return false;
      m_rows = h.Word(kVyRows);
      m_widest = h.Word(kVyWidest);
      m_fileRowBytes = m_stride = h.Word(kVyRowBytes);
      m_columns = m_stride * 8u;
      m_strike.assign(image + at, image + at + size);
    }
    if (entries <= 0 && (h.Dword(kVyPositionOffset) || h.Dword(kVyKerningOffset) || h.Dword(kVyCellOffset)))
      return false;
    if (const std::uint32_t at = h.Dword(kVyPositionOffset)) {
      const std::uint64_t n = static_cast<std::uint64_t>(entries + 1) * 2;
      if (!Fits(at, n, length)) return false;
      m_positions.Read(image + at, static_cast<std::uint32_t>(n));
    }
    if (const std::uint32_t at = h.Dword(kVyKerningOffset)) {
      if (!Fits(at, static_cast<std::uint64_t>(entries), length)) return false;
      m_kerning.Read(image + at, static_cast<std::uint32_t>(entries));
    }
    if (const std::uint32_t at = h.Dword(kVyCellOffset)) {
      if (!Fits(at, static_cast<std::uint64_t>(entries), length)) return false;
      m_cellWidths.Read(image + at, static_cast<std::uint32_t>(entries));
    }
  } catch (...) {
    return false;
  }
  return true;
}

bool CVyFontPixel::ReadWordTables(const std::uint8_t* image, std::uint32_t length, std::uint32_t offset,
                                  const CVyFontHeader& h) {
  const std::int64_t entries = GlyphEntries(h);
  if (!image || entries <= 0) return false;
  const std::uint64_t n = static_cast<std::uint64_t>(entries) * 2;
  if (!fontbytes::Fits(offset, 2 * n, length)) return false;
  try {
    m_wordKerning.Clear();
    m_wordCellWidths.Clear();
    m_wordKerning.Read(image + offset, static_cast<std::uint32_t>(n));
    m_wordCellWidths.Read(image + offset + n, static_cast<std::uint32_t>(n));
  } catch (...) {
    return false;
  }
  return true;
}

void CVyFontPixel::Write(qel::CBasicIO& io) const {
  const std::uint32_t rowBytes = GetRowBytes();
  const std::vector<std::uint8_t> blank(rowBytes > m_stride ? rowBytes - m_stride : 0, 0);
  for (std::uint32_t r = 0; r < m_rows; ++r) {
    const std::uint32_t kept = std::min(rowBytes, m_stride);
    io.PutBytes(GetStrikeRow(r), kept);
    if (kept < rowBytes) io.PutBytes(blank.data(), rowBytes - kept);
  }
  m_positions.Write(io);
  m_kerning.Write(io);
  m_cellWidths.Write(io);
}

void CVyFontPixel::WriteWordTables(qel::CBasicIO& io) const {
  m_wordKerning.Write(io);
  m_wordCellWidths.Write(io);
}

void CVyFontPixel::Dump(qel::CBasicIO& io) const {
  const std::uint32_t rowBytes = GetRowBytes();
  for (std::uint32_t r = 0; r < m_rows; ++r) {
    const std::uint8_t* row = GetStrikeRow(r);
    for (std::uint32_t b = 0; b < rowBytes; ++b) io.DumpByte(row && b < m_stride ? row[b] : 0, kStrikePerLine);
  }
  io.Finish("PIXEL POSITION", true);
  m_positions.Dump(io);
  io.Finish("PIXEL KERNING", true);
  m_kerning.Dump(io);
  io.Finish("PIXEL ZELLBREITE", true);
  m_cellWidths.Dump(io);
}

void CVyFontPixel::DumpWordTables(qel::CBasicIO& io) const {
  io.Finish("PIXEL KERNING WORD", true);
  m_wordKerning.Dump(io);
  io.Finish("PIXEL ZELLBREITE WORD", true);
  m_wordCellWidths.Dump(io);
}
