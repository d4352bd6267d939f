#pragma once
// What the picture kit takes on at most. Every picture is untrusted input: each decoder checks
// its header's size against these limits before it allocates or decodes anything, and every
// operation that makes a new picture checks its result the same way.
#include <cstdint>

#include "foundation/picture/PictureError.h"

namespace qel {

struct PictureLimits {
  // A device logo holds its width and height in 16 bits.
  std::uint32_t maxWidth = 65535;
  std::uint32_t maxHeight = 65535;
  // Bytes of one decoded picture (and of each working copy an operation makes).
  std::uint64_t maxPixelBytes = std::uint64_t{256} << 20;
  // Bytes of a picture file that the kit reads into memory.
  std::uint64_t maxFileBytes = std::uint64_t{256} << 20;
};

// kNone when a picture of width × height at bitsPerPixel (rows of whole bytes) fits the limits;
// else kNoPixels, kTooWide (checked first), kTooHigh or kTooLargeForMemory.
PictureError CheckPictureSize(std::int64_t width, std::int64_t height, std::uint32_t bitsPerPixel,
                              const PictureLimits& limits);

}  // namespace qel
