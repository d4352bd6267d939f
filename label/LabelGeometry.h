#pragma once
// Sizes, points and rectangles of the label model: micrometres or dots, whichever the
// caller says; plain 32-bit values.
#include <cstdint>

namespace qel {

struct LabelSize {
  std::int32_t cx = 0, cy = 0;
  friend bool operator==(const LabelSize&, const LabelSize&) = default;
};

struct LabelPoint {
  std::int32_t x = 0, y = 0;
  friend bool operator==(const LabelPoint&, const LabelPoint&) = default;
};

struct LabelRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const LabelRect&, const LabelRect&) = default;
};

}  // namespace qel
