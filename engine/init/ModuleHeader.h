#pragma once
// The header that a built-in resource carries in the program image: a match word, the
// header's own address (so that a scan can tell a header from bytes that only look like one),
// tag, id, sub-id, name and the entry or data. Scanning is switched off in this system; a
// header is registered by hand with RscRegisterModule.
#include <cstdint>

#include "engine/GofError.h"
#include "engine/init/Rsc.h"

inline constexpr std::uint32_t kGofModuleMatch = 0x4AFC;
inline constexpr std::size_t kGofModuleNameBytes = 24;

struct GofModuleHeader {
  std::uint32_t match;           // kGofModuleMatch
  const GofModuleHeader* self;   // the header's own address
  GofResourceTag tag;
  std::uint16_t id;
  std::uint8_t subId;
  std::uint8_t reserved;
  char name[kGofModuleNameBytes];  // zero-padded
  void* entry;  // the entry or data; null: the data follows the header directly
};

// The data the header stands for: its entry, or the bytes right after it.
void* GofModuleData(GofModuleHeader* header);

// Registers the header's resource under its tag, id and sub-id with the header's name. 18 for
// a header whose match word or own address is wrong, or whose name has no terminator; the
// table's errors otherwise.
GofError RscRegisterModule(GofResourceTable* table, GofModuleHeader* header);
