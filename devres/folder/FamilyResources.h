#pragma once
// The standard resources of each device family, in the order they are registered: regions,
// fonts (a Tza-format font carries value 1), then the logo 44444. The family builders
// register them; the resource library's stand-in is made to write exactly these files.
#include <cstdint>
#include <span>

#include "devres/folder/ZgrDefaults.h"
#include "foundation/DeviceType.h"

namespace qel {

inline constexpr std::int32_t kStandardLogo = 44444;

struct TYStandardFont {
  std::int32_t id;   // id >> 10 its page, the low 10 bits its nominal size in dots
  std::int32_t tza;  // 1: Tza format
};

struct TYFamilyResources {
  DeviceType family;  // the family code
  ZgrFamilyTable table;
  std::span<const std::int32_t> regions;
  std::span<const TYStandardFont> fonts;
  const char* resourceSet;  // the stand-in's set of the family's files
};

// By family code: 1 Qo, 8 Ry, 16 Fe2, 32, 64, 128 Tza China, Korea, Thailand, any other Vy
// (with the 12-dot table when dotsPerMetre is 12000).
TYFamilyResources GetFamilyResources(DeviceType family, std::int32_t dotsPerMetre = 8000);
// Every family once (Vy with its 8-dot table).
std::span<const DeviceType> GetFamilyCodes();

}  // namespace qel
