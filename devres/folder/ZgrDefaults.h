#pragma once
// The built-in character-generator table each device family starts from.
#include <cstdint>

#include "devres/folder/GofZgr.h"

namespace qel {

enum class ZgrFamilyTable { kQo, kRy, kTzaThai, kTzaKorea, kTzaChina, kFe2, kVy8, kVy12 };

struct ZgrDefaultTable {
  const TYZgrRecord* records;
  std::int16_t count;
};

ZgrDefaultTable GetZgrDefaultTable(ZgrFamilyTable which);

}  // namespace qel
