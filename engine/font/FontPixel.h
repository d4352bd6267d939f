#pragma once
// Pixel fonts in machine order. A pixel font file is big-endian; it is converted once, when
// it is registered, into one engine block that the renderers read. Every offset and count
// of the file is checked against its length during the conversion.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"
#include "engine/font/FontHeader.h"

// Flags of the header word at 18.
inline constexpr std::uint16_t kFontFlagUnicode = 0x0002;
inline constexpr std::uint16_t kFontFlagVec16 = 0x0040;     // vector records of 16-bit values
inline constexpr std::uint16_t kFontFlagVecPos32 = 0x0080;  // vector positions of 32 bits
inline constexpr std::uint16_t kFontFlagVectors = 0x0100;
inline constexpr std::uint16_t kFontFlagClasses = 0x0200;
inline constexpr std::uint16_t kFontFlagWordTables = 0x1000;

struct FontPixel {
  GofFontHeader header;       // in machine order
  std::uint32_t n;           // entries: last - first + 2 (the spare cell included)
  std::size_t bytes;         // size of the converted copy
  const std::uint8_t* bits;  // rows x row bytes, or null
  const std::uint16_t* pos;  // n + 1 bit columns, or null
  const std::uint8_t* kerning;  // n, or null
  const std::uint8_t* cell;     // n, or null
  const std::uint32_t* vecPos;  // n + 1, counted in bytes or 16-bit units; or null
  const std::uint8_t* vecData;  // big-endian records
  std::uint32_t vecBytes;
  const std::int16_t* wordKerning;  // n each, or null
  const std::int16_t* wordCell;
  const std::uint8_t* classes;  // n, or null

  std::uint16_t First() const { return header.first; }
  std::uint16_t Last() const { return header.last; }
};

// Converts a pixel font file into a new engine block; 6355 when the data are shorter than
// an offset or count of its header says, or its positions run backwards or past the bitmap;
// 2352 without memory. *out is untouched on error.
GofError FontConvert(const void* data, std::size_t size, FontPixel** out);
// Frees a converted copy (null is ignored).
void FontPixelFree(FontPixel* font);
