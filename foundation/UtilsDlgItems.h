#pragma once
// Helpers of dialog items that are not windows themselves.
#include <cstdint>
#include <string>

#include "foundation/DeviceType.h"

namespace qel {

class CUtilsDlgItems {
 public:
  // A Vy device's program version, major × 100 + minor: "9.40", "9,4" and "94" give 940,
  // "12.34" 1234; never below 660 (a text without digits gives 660). text receives the
  // result as "%d.%02d" when given.
  static std::int32_t ParseProgramVersion(const std::u16string& text, std::u16string* normalised = nullptr);
  // The name of a device mode ("Vy-Auszeichnermodus"); "not defined" for an unknown type.
  static std::u16string GetDeviceModeName(DeviceType type);
  // "%s.%s" of the first words of the application text (high nibble) and the function text
  // (low nibble) of a Ry registration code: 0x12 gives "VRD1.11P". An unknown part gives an
  // empty word.
  static std::u16string GetRegistrationText(std::int32_t code);
};

}  // namespace qel
