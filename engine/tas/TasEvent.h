#pragma once
// The kernel's event table, ids 1-31: made and cleared with the kernel. No operation hands
// out an event; the table is kept so that the kernel's set of tables is whole.
#include <cstdint>

#include "engine/GofError.h"

inline constexpr std::uint16_t kGofEventCount = 32;  // records; id 0 is never used

struct GofEventInfo {
  std::uint16_t id;
  std::uint16_t used;  // 1 while the event is held
};
// 49 for an id outside 1-31.
GofError EventGetInfo(std::uint16_t id, GofEventInfo* info);

void EventTableInit();
void EventTableExit();
