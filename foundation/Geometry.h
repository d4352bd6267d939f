#pragma once
// Sizes, points and rectangles of the label model and the screen, in 32-bit coordinates.
// A rectangle is left, top, right, bottom; it need not be normalised.
#include <cstdint>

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

}  // namespace qel
