#include "engine/init/SysMgr.h"

#include <iterator>

#include "platform/Tick.h"

namespace {

constexpr std::uint16_t kSlotManagers[] = {
    0,    100,  200,  300,  400,  1000, 1100, 1200, 1300, 1400, 1900, 2000, 2100, 2300,
    2400, 2500, 2800, 2900, 3000, 3100, 3200, 3300, 3400, 3500, 3600, 3700, 3800, 3900,
    4000, 4100, 4200, 4300, 4400, 4500, 4600, 4700, 4800, 4900, 5000, 5100, 5300, 5600,
    5700, 5800, 6600, 6800, 7000, 7200, 10000, 15000, 20000, 45000};

void* g_slots[std::size(kSlotManagers)];

void** Slot(std::uint16_t manager) {
  for (std::size_t i = 0; i < std::size(kSlotManagers); ++i)
    if (kSlotManagers[i] == manager) return &g_slots[i];
  return nullptr;
}

struct MgrEntry {
  std::uintptr_t value;
  GofMgrHandler handler[kGofMgrHandlers];
};
MgrEntry g_mgr[kGofMgrCount];

GofError NoOp(void*) { return kGofOk; }

// Fills the record from the local time and checks its ranges.
GofError ClockGet(void* argument) {
  GofClockRecord* r = static_cast<GofClockRecord*>(argument);
  if (!r) return kGofBadArgument;
  plat::LocalTime t = plat::GetLocalTime();
  *r = GofClockRecord{};
  r->second = static_cast<std::uint16_t>(t.second);
  r->minute = static_cast<std::uint16_t>(t.minute);
  r->hour = static_cast<std::uint16_t>(t.hour);
  r->day = static_cast<std::uint16_t>(t.day);
  r->month = static_cast<std::uint16_t>(t.month);
  r->year = static_cast<std::uint16_t>(t.year);
  bool ok = r->second <= 59 && r->minute <= 59 && r->hour <= 23 && r->day >= 1 && r->day <= 31 &&
            r->month >= 1 && r->month <= 12 && r->year >= 1970 && r->year <= 2099;
  return ok ? kGofOk : kGofClockInvalid;
}

// The designer does not set the computer's clock.
GofError ClockSet(void*) { return kGofBadArgument; }

}  // namespace

GofError SysMgrGet(std::uint16_t manager, void** address) {
  void** s = Slot(manager);
  if (!s) return kGofUnknownManager;
  if (address) *address = *s;
  return kGofOk;
}

GofError SysMgrSet(std::uint16_t manager, void* address) {
  void** s = Slot(manager);
  if (!s) return kGofUnknownManager;
  *s = address;
  return kGofOk;
}

GofError SysMgrClear(std::uint16_t manager) { return SysMgrSet(manager, nullptr); }

GofError SysMgrCheck(std::uint16_t manager) {
  void** s = Slot(manager);
  if (!s) return kGofUnknownManager;
  return *s ? kGofOk : kGofSlotEmpty;
}

void SysMgrReset() {
  for (void*& s : g_slots) s = nullptr;
}

GofError MgrSetHandlers(std::uint16_t manager, std::uintptr_t value, GofMgrHandler h1,
                        GofMgrHandler h2, GofMgrHandler h3, GofMgrHandler h4, GofMgrHandler h5,
                        GofMgrHandler h6) {
  if (manager >= kGofMgrCount) return kGofManagerAbove31;
  g_mgr[manager] = MgrEntry{value, {h1, h2, h3, h4, h5, h6}};
  return kGofOk;
}

GofError MgrCall(std::uint16_t manager, std::uint16_t handler, void* argument) {
  if (manager >= kGofMgrCount) return kGofManagerAbove31;
  if (handler == 0 || handler > kGofMgrHandlers) return kGofNoHandler;
  GofMgrHandler h = g_mgr[manager].handler[handler - 1];
  if (!h) return kGofNoHandler;
  return h(argument);
}

void MgrTableInit() {
  for (MgrEntry& m : g_mgr) m = MgrEntry{};
  MgrSetHandlers(3, 0, nullptr, NoOp, nullptr, nullptr, nullptr, nullptr);
  MgrSetHandlers(4, 0, nullptr, NoOp, nullptr, nullptr, nullptr, nullptr);
  MgrSetHandlers(kGofClockManager, 0, ClockSet, ClockGet, nullptr, nullptr, nullptr, nullptr);
}
