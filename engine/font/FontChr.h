#pragma once
// Character access: the font of a number parsed into a FontInfo, one character's glyph,
// the current code page, and the character index of a code point in a pixel font.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"
#include "engine/font/FontPixel.h"
#include "engine/font/FontTza.h"

struct FontInfo {
  std::uint16_t number;
  std::uint16_t flags;
  std::uint16_t first;
  std::uint16_t last;
  // pixel fonts
  std::uint16_t top;
  std::uint16_t descent;
  std::uint16_t rows;
  std::uint16_t ascent;
  const FontPixel* pixel;
  // Unicode fonts: the eight header words, the index and the glyph area
  FontTzaView tza;
  std::uint16_t thaiWidth;   // width of U+0E4B + 1
  std::uint16_t thaiHeight;  // height of U+0E4B
  const void* data;
  bool unicode;
  GofError parse;
};

struct FontGlyph {
  const FontInfo* info;
  std::uint32_t code;
  std::uint16_t fontNumber;
  bool unicode;
  std::uint32_t offset;  // Unicode: in the glyph area; pixel: first bit column
  std::uint16_t width, height;
  std::int16_t xOffset, yOffset;
  std::uint16_t advance, stride;
  const std::uint8_t* record;
  const std::uint8_t* bits;
};

inline constexpr std::uint32_t kThaiToneGauge = 0x0E4B;

// 6303 for no info record, 6357 when the number is not registered; else the font's parse.
GofError FontParseHeader(FontInfo* info, std::uint16_t number);
// Parses a pixel font copy that is not registered (a converted FONT resource).
GofError FontParsePixel(FontInfo* info, const FontPixel* font);
// A lookup by name: entries are never searched by name, so always 6357.
GofError FontParseHeaderByName(FontInfo* info, const char* name);

// Unicode fonts: dense or sparse index, then the glyph cache (6301 when it has none). 6303
// when the code lies outside first..last; 6355 for a record that leaves the font. Pixel
// fonts: the cell of the character index (FontPixelCell). glyph may be null.
GofError FontGetGlyph(const FontInfo* info, std::uint32_t code, FontGlyph* glyph);

// The engine's current code page: code table (0, 1 or 3) and page.
GofError FontSetCodePage(int table, int page);
int FontCodeTable();
int FontCodePage();

// Character index of a code point in a pixel font: the byte of the current code page, plus
// 128 x fontPage for bytes above 127 when the table is not 0. A code the page cannot map
// gives 5053 (or 5003 for a bad page) and index 0, which no font holds: the spare cell.
GofError FontCharIndex(std::int32_t code, int fontPage, std::uint16_t* index);
// The font-page rule alone, for a byte that is a device code already.
std::uint16_t FontPageIndex(std::uint8_t byte, int fontPage);

inline constexpr std::uint16_t kFontBlank = 0x20;
inline constexpr std::uint16_t kFontDigitZero = 0x30;

struct FontCell {
  std::uint32_t k;        // entry in the font's tables (index - first; n - 1: spare)
  std::uint16_t column;   // first bit column in the font bitmap
  std::uint16_t width;    // columns
};
// The cell of an index: outside the font the spare cell, a blank then the digit 0's; a
// character without columns the spare cell; 3356 when that has none either. A blank may
// have no columns (it is never drawn).
GofError FontPixelCell(const FontPixel* font, std::uint16_t index, FontCell* cell);
