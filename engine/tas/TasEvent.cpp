#include "engine/tas/TasEvent.h"

#include <mutex>

namespace {

struct EventRecord {
  bool used = false;
};

std::mutex g_table;
EventRecord g_event[kGofEventCount];

void ClearAll() {
  std::lock_guard<std::mutex> lock(g_table);
  for (EventRecord& e : g_event) e = EventRecord{};
}

}  // namespace

GofError EventGetInfo(std::uint16_t id, GofEventInfo* info) {
  if (id == 0 || id >= kGofEventCount) return kGofBadSemOrFlag;
  std::lock_guard<std::mutex> lock(g_table);
  if (info) *info = GofEventInfo{id, static_cast<std::uint16_t>(g_event[id].used)};
  return kGofOk;
}

void EventTableInit() { ClearAll(); }

void EventTableExit() { ClearAll(); }
