#include "devres/folder/FamilyResources.h"

namespace qel {
namespace {

constexpr std::int32_t kRegionsSix[] = {1, 2, 3, 4, 5, 6};
constexpr std::int32_t kRegionsAll[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                        101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111};

constexpr TYStandardFont kQoFonts[] = {{10247, 0}, {15369, 0}, {20487, 0}, {20492, 0}, {20494, 0}, {20495, 0},
                                       {20499, 0}, {20503, 0}, {20507, 0}, {21531, 0}, {22555, 0}};
constexpr TYStandardFont kRyFonts[] = {{20486, 0}, {20491, 0}, {20497, 0}, {20499, 0}};
constexpr TYStandardFont kTzaThaiFonts[] = {{10247, 0}, {20487, 0}, {15369, 0}, {20492, 0}, {20494, 0}, {20495, 0},
                                            {20499, 0}, {20503, 0}, {20507, 0}, {21531, 0}, {22555, 0},
                                            {6160, 1},  {6166, 1},  {6171, 1},  {6175, 1},  {6176, 1}};
constexpr TYStandardFont kTzaKoreaFonts[] = {{10247, 0}, {20487, 0}, {15369, 0}, {20492, 0}, {20494, 0},
                                             {20495, 0}, {20499, 0}, {20503, 0}, {20507, 0}, {21531, 0},
                                             {22555, 0}, {5134, 1},  {5141, 1},  {5145, 1}};
constexpr TYStandardFont kTzaChinaFonts[] = {{10247, 0}, {20487, 0}, {15369, 0}, {20492, 0}, {20494, 0},
                                             {20495, 0}, {20499, 0}, {20503, 0}, {20507, 0}, {21531, 0},
                                             {22555, 0}, {4110, 1},  {4118, 1},  {4123, 1}};
constexpr TYStandardFont kVyFonts[] = {{20487, 0}, {20489, 0}, {20492, 0}, {20495, 0}, {20499, 0}, {20503, 0},
                                       {20507, 0}, {20508, 0}, {21531, 0}, {25610, 0}, {25614, 0}, {25619, 0},
                                       {25624, 0}, {25629, 0}, {25636, 0}, {25641, 0}, {26665, 0}};
constexpr TYStandardFont kFe2Fonts[] = {{10247, 1}, {15369, 1}, {20487, 1}, {20492, 1}, {20494, 1},
                                        {20495, 1}, {20499, 1}, {20503, 1}, {20507, 1}, {21531, 1},
                                        {22555, 1}, {4110, 1},  {4118, 1},  {4123, 1}};

constexpr DeviceType kFamilies[] = {kDeviceQo, kDeviceVy, kDeviceRy, kDeviceFe2, kDeviceTzaChina, kDeviceTzaKorea,
                                    kDeviceTzaThailand};

}  // namespace

TYFamilyResources GetFamilyResources(DeviceType family, std::int32_t dotsPerMetre) {
  switch (family) {
    case kDeviceQo: return {kDeviceQo, ZgrFamilyTable::kQo, kRegionsSix, kQoFonts, "qo"};
    case kDeviceRy: return {kDeviceRy, ZgrFamilyTable::kRy, kRegionsAll, kRyFonts, "ry"};
    case kDeviceFe2: return {kDeviceFe2, ZgrFamilyTable::kFe2, kRegionsSix, kFe2Fonts, "fe2"};
    case kDeviceTzaChina: return {kDeviceTzaChina, ZgrFamilyTable::kTzaChina, kRegionsSix, kTzaChinaFonts, "tzachina"};
    case kDeviceTzaKorea: return {kDeviceTzaKorea, ZgrFamilyTable::kTzaKorea, kRegionsSix, kTzaKoreaFonts, "tzakorea"};
    case kDeviceTzaThailand:
      return {kDeviceTzaThailand, ZgrFamilyTable::kTzaThai, kRegionsSix, kTzaThaiFonts, "tzathai"};
    default:
      return {kDeviceVy, dotsPerMetre == 12000 ? ZgrFamilyTable::kVy12 : ZgrFamilyTable::kVy8, kRegionsAll, kVyFonts,
              "vy"};
  }
}

std::span<const DeviceType> GetFamilyCodes() { return kFamilies; }

}  // namespace qel
