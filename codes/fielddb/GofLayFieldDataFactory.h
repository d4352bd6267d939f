#pragma once
// The default content record of a device variable, made from its field kind, its default
// value and its device type.
#include <memory>

#include "devres/fielddata/GofLayFieldData.h"

class CLayoutFieldVar;

class CGofLayFieldDataFactory {
 public:
  // Null for no variable or a kind without record. A default value too long for a barcode's
  // code strings leaves those strings empty.
  static std::unique_ptr<CGofLayFieldData> CreateFieldData(const CLayoutFieldVar* variable);
};
