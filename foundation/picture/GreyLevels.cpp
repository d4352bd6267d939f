#include "foundation/picture/GreyLevels.h"

#include "foundation/picture/PixelRows.h"

namespace qel {

void GreyRow(const PixelBitmap& picture, std::int32_t y, std::uint8_t* grey) {
  const std::uint8_t* row = picture.bits.data() + static_cast<std::size_t>(y) * picture.stride;
  if (picture.bitsPerPixel == 24) {
    for (std::int32_t x = 0; x < picture.width; ++x, row += 3) grey[x] = GreyLevel(row[2], row[1], row[0]);
    return;
  }
  std::uint8_t levels[256];
  for (std::size_t i = 0; i < picture.colours.size(); ++i) {
    const PaletteColour& c = picture.colours[i];
    levels[i] = GreyLevel(c.red, c.green, c.blue);
  }
  for (std::int32_t x = 0; x < picture.width; ++x) grey[x] = levels[GetPixelIndex(row, x, picture.bitsPerPixel)];
}

PixelBitmap ToGrey(const PixelBitmap& picture) {
  if (picture.bitsPerPixel <= 8) {
    PixelBitmap grey = picture;
    for (PaletteColour& c : grey.colours) {
      const std::uint8_t v = GreyLevel(c.red, c.green, c.blue);
      c = {v, v, v};
    }
    return grey;
  }
  PixelBitmap grey = MakePicture(picture.width, picture.height, 8);
  SetGreyColours(grey);
  for (std::int32_t y = 0; y < picture.height; ++y)
    GreyRow(picture, y, grey.bits.data() + static_cast<std::size_t>(y) * grey.stride);
  return grey;
}

}  // namespace qel
