#pragma once
// Resampling a kit picture to another size, each direction on its own: where it shrinks, every
// new pixel is the average of the area of old pixels it covers (fractions of pixels counted by
// their share); where it grows, bicubic interpolation (Keys, a = -1/2) with the pixels beyond
// the edge repeating the edge. The result has 8 bits of grey when every colour of the picture
// is a grey, else 24 bits.
#include <cstdint>

#include "foundation/PixelBitmap.h"
#include "foundation/picture/PictureLimits.h"

namespace qel {

// kBadSize for a width or height of 0 or less; the limits' errors when the result or the
// working copy would pass them.
PictureError ResamplePicture(const PixelBitmap& in, std::int32_t width, std::int32_t height,
                             const PictureLimits& limits, PixelBitmap& out);

}  // namespace qel
