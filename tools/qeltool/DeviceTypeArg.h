#pragma once
// A device type on the command line: its number or its name.
#include "foundation/DeviceType.h"

namespace qeltool {

// 0 for neither.
DeviceType ParseDeviceType(const char* text);

}  // namespace qeltool
