#pragma once
// CLayoutFieldCaps: which attribute values a field kind supports, as the engine reports them
// (twelve masks; bit k allows the designer value 1 << k, a flag attribute is allowed by
// bit 0). A selection's capabilities are the AND over its fields.
#include <cstdint>

#include "engine/lay/LayFieldCaps.h"

namespace qel {

class CLayoutFieldCaps {
 public:
  // Positions of the masks the label model reads.
  enum Position : int {
    kCapsAdjustH = CGofLayFieldCaps::kAdjustH,
    kCapsAdjustV = CGofLayFieldCaps::kAdjustV,
    kCapsRotation = CGofLayFieldCaps::kRotation,
    kCapsFrame = CGofLayFieldCaps::kFrame,
    kCapsFill = CGofLayFieldCaps::kFill,
    kCapsPattern = CGofLayFieldCaps::kPattern,
  };
  static constexpr int kMaskCount = CGofLayFieldCaps::kMaskCount;

  CLayoutFieldCaps() { Reset(); }
  CLayoutFieldCaps(const CLayoutFieldCaps&) = default;
  CLayoutFieldCaps& operator=(const CLayoutFieldCaps&) = default;
  virtual ~CLayoutFieldCaps() = default;

  virtual void Reset() { caps_.Clear(); }
  virtual CLayoutFieldCaps& AndWith(const CLayoutFieldCaps& other);

  // The mask at a position; 0 outside 0-11.
  std::uint32_t GetMask(int position) const;

  // The engine record, for LayFieldGetCaps to fill.
  CGofLayFieldCaps& Engine() { return caps_; }
  const CGofLayFieldCaps& Engine() const { return caps_; }

 private:
  CGofLayFieldCaps caps_;
};

}  // namespace qel
