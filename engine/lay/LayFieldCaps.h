#pragma once
// Capability masks of an engine field: per attribute the designer values its kind accepts.
// The label model embeds it and combines the masks of a selection by AND.
#include <cstdint>

class CGofLayFieldCaps {
 public:
  static constexpr int kMaskCount = 12;
  enum Mask { kAdjustH = 0, kAdjustV = 1, kRotation = 3, kFrame = 4, kFill = 5, kPattern = 8 };

  CGofLayFieldCaps() { Clear(); }
  virtual ~CGofLayFieldCaps() = default;
  virtual void Clear() {
    for (std::uint32_t& m : masks) m = 0;
  }

  std::uint32_t masks[kMaskCount];
};
