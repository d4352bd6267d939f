#pragma once
// What the new-project dialog offers and starts with, from the device families the user
// works with (the ShownDevices mask) and the type chosen last.
#include <string>
#include <utility>
#include <vector>

#include "foundation/DeviceType.h"

namespace qel {

// Where the type chosen last is kept (DWORD, HKEY_CURRENT_USER, Settings key).
inline constexpr char16_t kLastCreatedTypeValue[] = u"szLastCreatedDoc";

struct SolutionNewRows {
  bool vy = false, qo = false, labelPrinter = false, ry = false, fe2 = false;
  // The Qo-like families of the combo box: text and type.
  std::vector<std::pair<std::u16string, DeviceType>> qoEntries;
};

// The rows and combo entries the mask leaves.
SolutionNewRows ArrangeSolutionNew(DeviceTypeMask mask);

// The stored type when the mask offers it (the label printer through bit 4), else the lowest
// family the mask offers; 256 when it offers none.
DeviceType ValidateSolutionType(DeviceType stored, DeviceTypeMask mask);

// The stored type, 2 when none is stored.
DeviceType LoadLastCreatedType();
void SaveLastCreatedType(DeviceType type);

}  // namespace qel
