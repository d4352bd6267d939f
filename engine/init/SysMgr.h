#pragma once
// The system record (one data slot per manager number) and the manager handler table.
#include <cstdint>

#include "engine/GofError.h"

// 160 for a manager number without a slot.
GofError SysMgrGet(std::uint16_t manager, void** address);
GofError SysMgrSet(std::uint16_t manager, void* address);
GofError SysMgrClear(std::uint16_t manager);
// 150 when the slot is empty.
GofError SysMgrCheck(std::uint16_t manager);
// Empties every slot.
void SysMgrReset();

// Managers 0-31 with a value and six handlers each.
using GofMgrHandler = GofError (*)(void* argument);
inline constexpr int kGofMgrCount = 32;
inline constexpr int kGofMgrHandlers = 6;

// 407 for a manager above 31.
GofError MgrSetHandlers(std::uint16_t manager, std::uintptr_t value, GofMgrHandler h1,
                        GofMgrHandler h2, GofMgrHandler h3, GofMgrHandler h4, GofMgrHandler h5,
                        GofMgrHandler h6);
// 407 for a manager above 31, 405 for handler 0 or above 6 or an empty one.
GofError MgrCall(std::uint16_t manager, std::uint16_t handler, void* argument);
// Every handler empty, then the built-in ones (managers 3 and 4, the clock 7).
void MgrTableInit();

// The clock handlers' record: second, minute, hour, day, month, year, then three words and
// 11 bytes of 0.
struct GofClockRecord {
  std::uint16_t second, minute, hour, day, month, year;
  std::uint16_t reserved[3];
  std::uint8_t pad[11];
};
inline constexpr std::uint16_t kGofClockManager = 7;
