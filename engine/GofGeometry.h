#pragma once
// Engine geometry: signed 16-bit dots, rectangles half-open (x0 <= x < x1, y0 <= y < y1).
#include <cstdint>

struct GofRect {
  std::int16_t x0, y0, x1, y1;
};

struct GofPoint {
  std::int16_t x, y;
};
