#pragma once
// A plain picture in memory: rows of packed pixels, top row first, with the colour table
// that pixel values of 8 bits or fewer index. Engine bitmaps (1 bit, rows padded to 16 bits)
// fit as they are, with the stride they have.
#include <cstdint>
#include <vector>

namespace qel {

struct PaletteColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend bool operator==(const PaletteColour&, const PaletteColour&) = default;
};

struct PixelBitmap {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bitsPerPixel = 1;  // 1, 4, 8, 16 (5-5-5), 24 or 32 (blue, green, red, unused)
  std::int32_t stride = 0;         // bytes per row
  std::vector<std::uint8_t> bits;  // height × stride bytes
  std::vector<PaletteColour> colours;  // for 8 bits per pixel or fewer; empty otherwise
};

}  // namespace qel
