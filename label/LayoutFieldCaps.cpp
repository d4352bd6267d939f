#include "label/LayoutFieldCaps.h"

namespace qel {

CLayoutFieldCaps& CLayoutFieldCaps::AndWith(const CLayoutFieldCaps& other) {
  if (&other == this) return *this;
  for (int i = 0; i < kMaskCount; ++i) caps_.masks[i] &= other.caps_.masks[i];
  return *this;
}

std::uint32_t CLayoutFieldCaps::GetMask(int position) const {
  if (position < 0 || position >= kMaskCount) return 0;
  return caps_.masks[position];
}

}  // namespace qel
