#pragma once
// Unicode fonts of the Tza format, read in place: a 48-byte header with the mark "Tovk",
// a directory, an index of glyph offsets (dense by code or sparse, sorted by code) and the
// glyph records. Everything is big-endian and checked against the font's length.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"

inline constexpr std::size_t kTzaIndexAt = 84;
inline constexpr std::size_t kTzaEntriesAt = 100;
inline constexpr std::size_t kTzaGlyphHeader = 18;
inline constexpr std::uint32_t kTzaNoGlyph = 0xFFFFFFFF;

struct FontTzaView {
  const std::uint8_t* font;
  std::size_t size;
  std::uint16_t words[8];  // number, flags, first, last, ascent, descent, height, width
  std::uint32_t kind;      // 0 dense, 1 sparse
  std::uint32_t firstCode;
  std::uint32_t count;
  std::size_t glyphsAt;    // start of the glyph area
};

struct FontTzaRecord {
  std::uint16_t width, height;
  std::int16_t xOffset, yOffset;  // from the pen; y is the top above the base line
  std::uint16_t advance, stride;
  const std::uint8_t* record;
  const std::uint8_t* bits;
};

// 6303 without the mark, 6355 when the index runs past the end or its kind is unknown.
GofError FontTzaOpen(const void* data, std::size_t size, FontTzaView* view);
// Offset of the code's glyph in the glyph area; false when the index has none.
bool FontTzaFind(const FontTzaView& view, std::uint32_t code, std::uint32_t* offset);
// The glyph record at an offset; 6355 when the record or its bitmap would leave the font.
GofError FontTzaRead(const FontTzaView& view, std::uint32_t offset, FontTzaRecord* record);
