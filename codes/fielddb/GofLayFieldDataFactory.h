#pragma once
// The default content record of a device variable, made from its field kind, its default
// value and its device type.
#include <cstdint>
#include <memory>
#include <string>

#include "devfield/fielddata/GofLayFieldData.h"
#include "foundation/DeviceType.h"

class CLayoutFieldVar;

class CGofLayFieldDataFactory {
 public:
  // Null for no variable or a kind without record. A default value too long for a barcode's
  // code strings leaves those strings empty.
  static std::unique_ptr<CGofLayFieldData> CreateFieldData(const CLayoutFieldVar* variable);
  // The same from the variable's field kind, default value and device type. The variable's
  // form above is defined with the variable, which builds on this.
  static std::unique_ptr<CGofLayFieldData> CreateFieldData(std::int32_t kind, const std::u16string& value,
                                                           DeviceType type);
};
