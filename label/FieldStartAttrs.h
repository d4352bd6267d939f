#pragma once
// The attributes each field kind starts with, and those a device type lacks. An attribute a
// kind does not start with stays ATTR_MIXED for the field's whole life: it does not exist
// for the kind.
#include <cstdint>
#include <vector>

#include "engine/lay/LayField.h"
#include "label/LayoutFieldAttrs.h"

namespace qel {

// ADJUST_H of a right-aligned text.
inline constexpr std::int32_t kFieldAdjustRight = 4;

struct FieldStartAttr {
  FieldAttrIndex index;
  std::int32_t value;
};

struct FieldStartAttrs {
  LayFieldKind kind;
  std::vector<FieldStartAttr> values;
  std::vector<FieldAttrIndex> notOnRy;   // set back to ATTR_MIXED on DEVICE_TYPE 8
  std::vector<FieldAttrIndex> notOnFe2;  // and on DEVICE_TYPE 16
};

// None for a kind without a field class.
const FieldStartAttrs* FindFieldStartAttrs(LayFieldKind kind);

}  // namespace qel
