#include "devres/fonts/DeviceFontGlyphReader.h"

#include <cstring>
#include <new>
#include <string>

#include "devres/fonts/BigEndian.h"
#include "devres/fonts/TzaFontMark.h"
#include "devres/fonts/VyFontHeader.h"
#include "platform/File.h"

namespace glyphreader {
namespace {

using fontbytes::Be16;
using fontbytes::Be32;
using fontbytes::Fits;

std::FILE* g_trace = nullptr;

template <typename... Args>
void Trace(const char* format, Args... args) {
  if (g_trace) std::fprintf(g_trace, format, args...);
}
void Trace(const char* text) {
  if (g_trace) std::fputs(text, g_trace);
}

std::vector<FontGlyphRecord>& GlyphTable() {
  static std::vector<FontGlyphRecord> table(65536);
  return table;
}

bool Ink(const std::uint8_t* row, std::uint32_t x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

}  // namespace

void GlyphReaderSetTrace(std::FILE* stream) { g_trace = stream; }

FontGlyphRecord& FontGlyphTableRecord(std::uint16_t code) { return GlyphTable()[code]; }

void FontGlyphTableClear(std::uint16_t code) { GlyphTable()[code] = FontGlyphRecord{}; }

int FontRead(FontReaderState& state, const char* path) {
  Trace("\nFontRead ");
  if (!path) return 1;
  std::string bytes;
  if (!plat::ReadWholeFile(path, bytes)) return 1;
  const std::size_t length = bytes.size();
  const auto* d = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (length < kVyFontHeaderSize || IsTzaFontFile(d, length) || (Be16(d + kVyFlags) & kVyFlagWideCodes)) return 1;
  const std::uint16_t first = Be16(d + kVyFirstCode), last = Be16(d + kVyLastCode);
  if (last < first) return 1;
  const std::uint64_t entries = static_cast<std::uint64_t>(last - first) + 2;  // the box glyph included
  const std::uint32_t strike = Be32(d + kVyBitmapOffset), positions = Be32(d + kVyPositionOffset);
  const std::uint32_t kerning = Be32(d + kVyKerningOffset), cells = Be32(d + kVyCellOffset);
  const std::uint64_t strikeBytes = std::uint64_t{Be16(d + kVyRows)} * Be16(d + kVyRowBytes);
  // Every table the reader looks into must lie within the file.
  if (!strike || !positions || !kerning || !cells || !Fits(strike, strikeBytes, length) ||
      !Fits(positions, 2 * (entries + 1), length) || !Fits(kerning, entries, length) || !Fits(cells, entries, length))
    return 1;
  std::strncpy(state.path, path, sizeof state.path - 1);
  state.image.assign(d, d + length);
  state.firstCode = first;
  state.lastCode = last;
  state.rows = Be16(d + kVyRows);
  state.ascent = Be16(d + kVyTopToBase);
  state.descent = Be16(d + kVyDescent);
  state.strikeAt = strike;
  state.positionsAt = positions;
  state.kerningAt = kerning;
  state.cellsAt = cells;
  return 0;
}

int FontChrGet(FontReaderState& state, std::uint16_t position, FontGlyphLocation& location) {
  Trace("\nFontChrGet : %04.4x ", static_cast<unsigned>(position));
  if (state.image.size() < kVyFontHeaderSize) return 1;
  const auto p = static_cast<std::int16_t>(position);
  if (p < static_cast<std::int16_t>(state.firstCode) || p > static_cast<std::int16_t>(state.lastCode)) return 1;
  const std::uint32_t k = static_cast<std::uint16_t>(position - state.firstCode);
  const std::uint8_t* d = state.image.data();
  const std::uint16_t start = Be16(d + state.positionsAt + 2 * k);
  const std::uint16_t end = Be16(d + state.positionsAt + 2 * (k + 1));
  const std::uint16_t width = static_cast<std::uint16_t>(end - start);
  if (width == 0) return 1;
  const std::uint16_t rowBytes = Be16(d + kVyRowBytes);
  // Columns that run backwards or leave the strike are no glyph.
  if (end < start || end > std::uint32_t{rowBytes} * 8) return 1;
  location.rows = Be16(d + kVyRows);
  location.start = start;
  location.end = end;
  location.width = width;
  location.kerning = d[state.kerningAt + k];
  location.cell = d[state.cellsAt + k];
  location.rowBytes = rowBytes;
  return 0;
}

int FontChrCopy(FontReaderState& state, std::uint16_t position, std::uint16_t code) {
  FontGlyphLocation at;
  if (FontChrGet(state, position, at)) return 1;
  const std::uint32_t rowBytes = ((at.width + 15u) >> 4) * 2;
  const std::uint32_t size = rowBytes * at.rows;
  std::unique_ptr<std::uint8_t[]> bits(new (std::nothrow) std::uint8_t[size ? size : 1]());
  if (!bits) return 1;
  const std::uint8_t* strike = state.image.data() + state.strikeAt;
  for (std::uint32_t r = 0; r < at.rows; ++r) {
    Trace("\n%2d ", static_cast<int>(r));
    const std::uint8_t* from = strike + static_cast<std::size_t>(at.rowBytes) * r;
    std::uint8_t* to = bits.get() + static_cast<std::size_t>(rowBytes) * r;
    for (std::uint32_t c = 0; c < at.width; ++c) {
      const bool ink = Ink(from, at.start + c);
      if (ink) to[c >> 3] |= static_cast<std::uint8_t>(0x80u >> (c & 7));
      Trace(ink ? "*" : " ");
    }
  }
  FontGlyphRecord& record = FontGlyphTableRecord(code);
  record.reserved = 0;
  record.code = code;
  record.width = at.width;
  record.rows = at.rows;
  record.kerning = at.kerning;
  record.ascent = state.ascent;
  record.cellWidth = (at.cell != 0 ? at.cell : at.kerning + at.width) + 1u;
  record.rowBytes = rowBytes;
  record.size = size;
  record.bits = std::move(bits);
  return 0;
}

int do_hlv_Font(const char* path, std::uint16_t position, std::uint16_t code) {
  if (!path) return 1;
  Trace("\ndo_hlv_Font ");
  FontReaderState state;
  if (int err = FontRead(state, path)) return err;
  return FontChrCopy(state, position, code);
}

}  // namespace glyphreader
