#pragma once
// Packed device-independent bitmaps: the 40-byte bitmap info header, the colour table
// (blue, green, red, 0 per colour) and the pixel rows, bottom row first, each padded to
// 32 bits. Pictures travel in this form between the logo code, the clipboard and the
// picture converters.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/PixelBitmap.h"

namespace qel {

class CUtilsBitmaps {
 public:
  // Compression codes of the info header.
  enum : std::uint32_t { kCompressNone = 0, kCompressRle8 = 1, kCompressRle4 = 2, kCompressBitFields = 3 };
  static constexpr std::size_t kInfoHeaderSize = 40;

  virtual ~CUtilsBitmaps() = default;

  // The packed form of bitmap, its colour table taken from palette, else from the bitmap's
  // own colours, else a grey ramp from black to white; its rows as they are, or run-length
  // coded (kCompressRle8 for 8 bits per pixel, kCompressRle4 for 4). Nothing for no bitmap, a
  // bitmap that does not hold its rows, bit fields, or run-length codes for another depth.
  static std::optional<std::vector<std::uint8_t>> BitmapToDib(const PixelBitmap* bitmap, std::uint32_t compression,
                                                              const std::vector<PaletteColour>* palette = nullptr);

  // The bitmap a packed DIB holds; its colour table becomes the bitmap's colours for 8 bits per
  // pixel or fewer. Run-length codes are decoded (what they skip stays 0). Nothing for no input
  // or a block that is cut short or damaged (bit fields only in the standard 5-5-5 and 8-8-8
  // layouts, which need no conversion).
  static std::optional<PixelBitmap> DibToBitmap(const std::uint8_t* packedDib, std::size_t size);
};

}  // namespace qel
