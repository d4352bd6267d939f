#pragma once
// Sizes, points and rectangles of the label model and the screen, in 32-bit coordinates.
// A rectangle is left, top, right, bottom; it need not be normalised.
#include <algorithm>
#include <cstdint>
#include <utility>

namespace qel {

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;

  friend bool operator==(const Point&, const Point&) = default;
  friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
};

struct Size {
  std::int32_t cx = 0;
  std::int32_t cy = 0;

  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  std::int32_t Width() const { return right - left; }
  std::int32_t Height() const { return bottom - top; }
  Point TopLeft() const { return {left, top}; }
  Point BottomRight() const { return {right, bottom}; }

  friend bool operator==(const Rect&, const Rect&) = default;
};

// Left not right of right, top not below bottom.
inline Rect NormalizedRect(Rect r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}
// No area.
inline bool IsRectEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }
// The common part of two normalised rectangles; the empty rectangle (0, 0, 0, 0) when they
// do not overlap.
inline Rect IntersectRects(const Rect& a, const Rect& b) {
  const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  return IsRectEmpty(r) ? Rect{} : r;
}
// The smallest rectangle holding both; an empty one counts as none.
inline Rect UnionRects(const Rect& a, const Rect& b) {
  if (IsRectEmpty(a)) return b;
  if (IsRectEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
inline Rect OffsetRect(Rect r, Point by) { return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

}  // namespace qel
