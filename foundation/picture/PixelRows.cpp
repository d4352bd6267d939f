#include "foundation/picture/PixelRows.h"

#include <algorithm>

namespace qel {

std::int32_t PictureStride(std::int32_t width, std::uint16_t bitsPerPixel) {
  return static_cast<std::int32_t>((static_cast<std::int64_t>(width) * bitsPerPixel + 7) / 8);
}

PixelBitmap MakePicture(std::int32_t width, std::int32_t height, std::uint16_t bitsPerPixel) {
  PixelBitmap p;
  p.width = width;
  p.height = height;
  p.bitsPerPixel = bitsPerPixel;
  p.stride = PictureStride(width, bitsPerPixel);
  p.bits.assign(static_cast<std::size_t>(p.stride) * static_cast<std::size_t>(height), 0);
  if (bitsPerPixel <= 8) p.colours.assign(std::size_t{1} << bitsPerPixel, kBlack);
  return p;
}

void SetPictureColours(PixelBitmap& picture, const PaletteColour* colours, std::size_t count) {
  if (picture.bitsPerPixel > 8) return;
  picture.colours.assign(std::size_t{1} << picture.bitsPerPixel, kBlack);
  std::copy_n(colours, std::min(count, picture.colours.size()), picture.colours.begin());
}

void SetGreyColours(PixelBitmap& picture) {
  const std::size_t n = picture.colours.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto v = static_cast<std::uint8_t>(n > 1 ? i * 255 / (n - 1) : 0);
    picture.colours[i] = {v, v, v};
  }
}

std::uint8_t GetPixelIndex(const std::uint8_t* row, std::int32_t x, std::uint16_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
    default: return row[x];
  }
}

void SetPixelIndex(std::uint8_t* row, std::int32_t x, std::uint16_t bitsPerPixel, std::uint8_t value) {
  switch (bitsPerPixel) {
    case 1: {
      const auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
      row[x >> 3] = static_cast<std::uint8_t>((value & 1) ? row[x >> 3] | mask : row[x >> 3] & ~mask);
      break;
    }
    case 4: {
      const int shift = (x & 1) ? 0 : 4;
      row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & ~(0x0F << shift)) | (value & 0x0F) << shift);
      break;
    }
    default: row[x] = value;
  }
}

void ClearRowPadding(std::uint8_t* row, std::int32_t width, std::uint16_t bitsPerPixel) {
  const std::int64_t used = static_cast<std::int64_t>(width) * bitsPerPixel;
  if (used % 8) row[used / 8] &= static_cast<std::uint8_t>(0xFF00 >> (used % 8));
}

std::uint8_t OverWhite(std::uint8_t value, std::uint8_t alpha) {
  // value·α + 255·(255 − α), divided by 255 with rounding.
  const unsigned v = value * alpha + 255u * (255u - alpha);
  return static_cast<std::uint8_t>((v + 127) / 255);
}

PictureError ExpandToRgb(const PixelBitmap& in, const PictureLimits& limits, PixelBitmap& out) {
  if (in.bitsPerPixel == 24) {
    out = in;
    return PictureError::kNone;
  }
  if (const PictureError e = CheckPictureSize(in.width, in.height, 24, limits); e != PictureError::kNone) return e;
  PixelBitmap rgb = MakePicture(in.width, in.height, 24);
  for (std::int32_t y = 0; y < in.height; ++y) {
    const std::uint8_t* src = in.bits.data() + static_cast<std::size_t>(y) * in.stride;
    std::uint8_t* dst = rgb.bits.data() + static_cast<std::size_t>(y) * rgb.stride;
    for (std::int32_t x = 0; x < in.width; ++x, dst += 3) {
      const PaletteColour& c = in.colours[GetPixelIndex(src, x, in.bitsPerPixel)];
      dst[0] = c.blue;
      dst[1] = c.green;
      dst[2] = c.red;
    }
  }
  out = std::move(rgb);
  return PictureError::kNone;
}

bool HasGreyColours(const PixelBitmap& picture) {
  return std::all_of(picture.colours.begin(), picture.colours.end(),
                     [](const PaletteColour& c) { return c.red == c.green && c.green == c.blue; });
}

}  // namespace qel
