#pragma once
// A combination per device type as the labels' environment, made once per process: its field
// database and code structures are what a project gives a label read from outside. They are
// never destroyed: at exit the platform's own statics may be gone before them.
#include <map>
#include <memory>

#include "foundation/DeviceType.h"
#include "project/Combination.h"

namespace fuzz {

inline CCombination& CombinationOf(DeviceType type) {
  static auto* made = new std::map<DeviceType, std::unique_ptr<CCombination>>;
  std::unique_ptr<CCombination>& c = (*made)[type];
  if (!c) c = std::make_unique<CCombination>(u"", u"fuzz", type);
  return *c;
}

// One of the device families by a byte of the input.
inline DeviceType TypeOf(std::uint8_t byte) {
  constexpr DeviceType kTypes[] = {kDeviceVy, kDeviceQo};
  return kTypes[byte % 2];
}

}  // namespace fuzz
