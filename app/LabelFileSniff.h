#pragma once
// Whether a file is a label archive: its leading string "KAXI" in the 8-bit form (byte 0 = 4,
// then "KAXI") or the 16-bit one (FF FE FF 04, then K A X I as UTF-16LE), with the device
// type after the 32-bit version (byte 9, or byte 16).
#include <string>

#include "foundation/DeviceType.h"

namespace qel {

// type is written only for a label file; any read error means no label file.
bool SniffLabelFile(const std::u16string& path, DeviceType* type);

}  // namespace qel
