#pragma once
// CLayoutFieldClock: an analogue clock showing the time of its record, with a caption.
#include "label/LayoutField.h"

namespace qel {

class CLayoutFieldClock : public CLayoutField {
 public:
  CLayoutFieldClock(CLayoutFieldOwner* owner, const Rect& micrometres, VariableId id);
  LayFieldKind GetKind() const override { return kLayClock; }
  GofError CreateDeviceField() override { return CreateDeviceFieldOfKind(kLayClock); }
  void UpdateContent() override;
  // Hour, minute, second (16 bits each) and the caption, alike in every version.
  bool SerializeData(std::int32_t version, CArchive& archive) override;
};

}  // namespace qel
