#pragma once
// The forms in which the picture kit keeps a picture in a PixelBitmap, and the few pixel
// operations every decoder and operation shares.
//
// A kit picture has 1, 4 or 8 bits per pixel with a colour table of exactly 2, 16 or 256
// colours (so that every pixel value names a colour, whatever the file said), or 24 bits per
// pixel as blue, green, red. Rows are top first, as short as the width allows.
#include <cstdint>

#include "foundation/PixelBitmap.h"
#include "foundation/picture/PictureLimits.h"

namespace qel {

inline constexpr PaletteColour kWhite{255, 255, 255};
inline constexpr PaletteColour kBlack{0, 0, 0};

// Bytes of one row of width pixels at bitsPerPixel.
std::int32_t PictureStride(std::int32_t width, std::uint16_t bitsPerPixel);

// A picture of that size and depth, every pixel 0; the colour table all black for the indexed
// depths. The caller has checked the size against the limits.
PixelBitmap MakePicture(std::int32_t width, std::int32_t height, std::uint16_t bitsPerPixel);

// The colour table of 2^bits entries: the given colours first, black after them.
void SetPictureColours(PixelBitmap& picture, const PaletteColour* colours, std::size_t count);

// The colour table black to white in equal steps.
void SetGreyColours(PixelBitmap& picture);

// The value of pixel x in a row of an indexed picture (1, 4 or 8 bits), most significant bits
// leftmost; and writing it.
std::uint8_t GetPixelIndex(const std::uint8_t* row, std::int32_t x, std::uint16_t bitsPerPixel);
void SetPixelIndex(std::uint8_t* row, std::int32_t x, std::uint16_t bitsPerPixel, std::uint8_t value);

// Clears the bits of a row's last byte that lie beyond the width, so that no stray pixel waits
// there for code that works on whole bytes.
void ClearRowPadding(std::uint8_t* row, std::int32_t width, std::uint16_t bitsPerPixel);

// The colour that a colour of the given opacity (0 clear, 255 opaque) gives on white paper.
std::uint8_t OverWhite(std::uint8_t value, std::uint8_t alpha);

// The 24-bit form of an indexed picture (a 24-bit picture is copied), within the limits.
PictureError ExpandToRgb(const PixelBitmap& in, const PictureLimits& limits, PixelBitmap& out);

// Whether every colour of the table is a grey (red = green = blue).
bool HasGreyColours(const PixelBitmap& picture);

}  // namespace qel
