/*
 * Turns the mask of device families into the rows and combo entries to offer, and finds a start
 * type that the mask allows. The last choice is kept in the registry and comes back unchecked, so
 * it has to go through ValidateSolutionType before use.
 */
#include "project/SolutionNewChoice.h"

#include "foundation/DefaultAttributes.h"
#include "foundation/Registry.h"
#include "foundation/StringTable.h"

namespace qel {

SolutionNewRows ArrangeSolutionNew(DeviceTypeMask mask) {
  SolutionNewRows r;
  r.vy = mask & kMaskVy;
  r.labelPrinter = mask & kMaskLabelPrinter;
  r.ry = mask & kMaskRy;
  r.fe2 = mask & kMaskFe2;
  static const struct {
    DeviceTypeMask bit;
    uint32_t text;
    DeviceType type;
  } kQo[] = {{kMaskQo, 1051, kDeviceQo}, {kMaskTzaChina, 1387, kDeviceTzaChina},
             {kMaskTzaKorea, 1388, kDeviceTzaKorea}, {kMaskTzaThailand, 1389, kDeviceTzaThailand}};
  for (const auto& q : kQo)
    if (mask & q.bit) r.qoEntries.emplace_back(LoadQelString(q.text), q.type);
  r.qo = !r.qoEntries.empty();
  return r;
}

DeviceType ValidateSolutionType(DeviceType stored, DeviceTypeMask mask) {
  DeviceTypeMask bit = stored == kDeviceLabelPrinter ? kMaskLabelPrinter : static_cast<DeviceTypeMask>(stored);
  // A bit of 0 would match no family and falls back too. With mask 6 and a bit outside it, the
  // loop passes n = 0 and stops at n = 1, giving 2.
  if (!(mask & bit) || bit == 0) {
    bit = 256;
    for (int n = 0; n < 8; ++n) {
      if (mask & (1u << n)) {
        bit = 1u << n;
        break;
      }
    }
  }
  return bit == kMaskLabelPrinter ? kDeviceLabelPrinter : static_cast<DeviceType>(bit);
}

DeviceType LoadLastCreatedType() {
  return static_cast<DeviceType>(CRegistry(HKEY_CURRENT_USER).ReadDwordOr(kQelSettingsKey, kLastCreatedTypeValue, 2));
}

void SaveLastCreatedType(DeviceType type) {
  CRegistry(HKEY_CURRENT_USER).WriteDword(kQelSettingsKey, kLastCreatedTypeValue, static_cast<uint32_t>(type));
}

}  // namespace qel
