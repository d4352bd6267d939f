#pragma once
// Grey levels of a kit picture: 0 black to 255 white, from red, green and blue with the
// weights of ITU-R BT.601 (299, 587 and 114 thousandths), rounded.
#include <cstdint>

#include "foundation/PixelBitmap.h"

namespace qel {

constexpr std::uint8_t GreyLevel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<std::uint8_t>((299u * red + 587u * green + 114u * blue + 500) / 1000);
}

// The grey levels of row y, one byte a pixel.
void GreyRow(const PixelBitmap& picture, std::int32_t y, std::uint8_t* grey);

// The picture in grey: an indexed picture keeps its pixels and gets grey colours, a 24-bit one
// becomes 8 bits with the colours black to white.
PixelBitmap ToGrey(const PixelBitmap& picture);

}  // namespace qel
