#pragma once
// Checks and helpers on raw bitmap rows, shared by the fills and the transfers.
#include <cstddef>
#include <cstdint>

#include "engine/GofGeometry.h"

namespace grbits {

// Bytes a row of width dots really uses.
inline std::int64_t UsedRowBytes(std::int64_t width, int bitsPerPixel) {
  return bitsPerPixel == 8 ? width : (width + 7) / 8;
}

// True when rows 0..height-1 of width dots at stride lie within size bytes.
inline bool Fits(std::size_t size, std::int64_t stride, std::int64_t width, std::int64_t height,
                 int bitsPerPixel) {
  if (width < 0 || height < 0 || stride < 0) return false;
  if (width == 0 || height == 0) return true;
  std::int64_t used = UsedRowBytes(width, bitsPerPixel);
  if (stride < used) return false;
  return static_cast<std::uint64_t>((height - 1) * stride + used) <= size;
}

// A rectangle in 32-bit dots, so that moving by an origin never wraps.
struct Box {
  std::int32_t x0, y0, x1, y1;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

inline Box ToBox(const GofRect& r) { return Box{r.x0, r.y0, r.x1, r.y1}; }

inline Box Cut(const Box& a, const Box& b) {
  return Box{a.x0 > b.x0 ? a.x0 : b.x0, a.y0 > b.y0 ? a.y0 : b.y0, a.x1 < b.x1 ? a.x1 : b.x1,
             a.y1 < b.y1 ? a.y1 : b.y1};
}

inline Box Move(const Box& a, std::int32_t dx, std::int32_t dy) {
  return Box{a.x0 + dx, a.y0 + dy, a.x1 + dx, a.y1 + dy};
}

}  // namespace grbits
