#pragma once
// The headers of Windows bitmaps: the 14-byte file header and the information header in each
// of its versions (12-byte core, OS/2 2.x, 40-byte, V2, V3, V4 with 108 and V5 with 124 bytes).
// Shared by the bitmap and icon readers and by the logo's look at a bitmap file.
#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/picture/PictureError.h"

namespace qel {

inline constexpr std::size_t kBmpFileHeaderSize = 14;

// Compression codes of the information header.
enum : std::uint32_t {
  kDibRgb = 0,
  kDibRle8 = 1,
  kDibRle4 = 2,
  kDibBitFields = 3,
  kDibJpeg = 4,
  kDibPng = 5,
  kDibAlphaBitFields = 6,
};

struct DibInfo {
  std::uint32_t headerSize = 0;
  bool core = false;         // the 12-byte form: 16-bit sizes, 3-byte colours
  bool os2 = false;          // an OS/2 2.x header (16 to 64 bytes), whose compression 3 is not bit fields
  std::int32_t width = 0;
  std::int32_t height = 0;   // negative: top row first
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = kDibRgb;
  std::uint32_t colourUsed = 0;       // as the header says; 0 means all
  std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha; 0 where none is given
  std::size_t paletteOffset = 0;      // from the start of the information header
  std::uint32_t paletteEntrySize = 4; // 3 behind a core header
  std::uint32_t paletteEntries = 0;   // colours stored: colourUsed, else 2^bitCount up to 8 bits, else 0
};

// Reads the information header at the start of dib; the palette and bits need not be there.
// kTruncated for a header cut short by the end of dib, kDamaged for a size no version has.
PictureError ReadDibInfo(std::span<const std::uint8_t> dib, DibInfo& info);

// The file header: "BM" and the offset of the pixel bits from the start of the file. False
// when the file is shorter than the header or does not begin with "BM".
bool ReadBmpFileHeader(std::span<const std::uint8_t> file, std::uint32_t& bitsOffset);

}  // namespace qel
