#include "foundation/picture/PictureLimits.h"

namespace qel {

PictureError CheckPictureSize(std::int64_t width, std::int64_t height, std::uint32_t bitsPerPixel,
                              const PictureLimits& limits) {
  if (width <= 0 || height <= 0) return PictureError::kNoPixels;
  if (width > limits.maxWidth) return PictureError::kTooWide;
  if (height > limits.maxHeight) return PictureError::kTooHigh;
  // Both at most 2^32, bitsPerPixel small: the products stay far below 2^64.
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bitsPerPixel + 7) / 8;
  if (rowBytes * static_cast<std::uint64_t>(height) > limits.maxPixelBytes) return PictureError::kTooLargeForMemory;
  return PictureError::kNone;
}

}  // namespace qel
