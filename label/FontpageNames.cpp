#include "label/FontpageNames.h"

#include <cstdint>
#include <initializer_list>

#include "foundation/StringTable.h"

namespace qel {

namespace {

// String ids of the names, in choice order.
constexpr std::uint32_t kIdKyrillisch = 1020, kIdEuropaOst = 1021, kIdEuropaWest = 1022,
                        kIdFranzoesisch = 1023, kIdGriechisch = 1024, kIdOst2 = 1025,
                        kIdSpanisch = 1026, kIdStandard = 1027;

std::vector<std::u16string> Load(std::initializer_list<std::uint32_t> ids) {
  std::vector<std::u16string> names;
  for (std::uint32_t id : ids) names.push_back(LoadQelString(id));
  return names;
}

}  // namespace

CFontpageNames::CFontpageNames()
    : general_(Load({kIdEuropaWest, kIdKyrillisch, kIdEuropaOst, kIdGriechisch, kIdOst2})),
      ry_(Load({kIdStandard, kIdSpanisch, kIdFranzoesisch, kIdKyrillisch, kIdEuropaOst, kIdGriechisch})) {}

const std::vector<std::u16string>& CFontpageNames::ListFor(DeviceType deviceType) const {
  return deviceType == kDeviceRy ? ry_ : general_;
}

int CFontpageNames::GetCount(DeviceType deviceType) const { return static_cast<int>(ListFor(deviceType).size()); }

std::u16string CFontpageNames::GetName(int index, DeviceType deviceType) const {
  const std::vector<std::u16string>& list = ListFor(deviceType);
  if (index < 0 || list.empty()) return {};
  if (static_cast<std::size_t>(index) >= list.size()) return list.back();
  return list[static_cast<std::size_t>(index)];
}

}  // namespace qel
