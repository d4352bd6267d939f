#include "engine/tas/Sem.h"

#include <atomic>
#include <memory>

#include "engine/tas/TasWait.h"
#include "platform/Sync.h"

namespace {

constexpr std::int32_t kMaxCount = 0x7FFFFFFF;

// Shared with the waiters, which hold it over a wait that runs without the table lock.
struct SemObject {
  explicit SemObject(std::int32_t initial) : sem(initial, kMaxCount), count(initial) {}
  plat::Semaphore sem;
  std::atomic<std::int32_t> count;
  std::atomic<bool> deleted{false};
};

struct SemRecord {
  bool used = false;
  std::int32_t initial = 0;
  std::uint16_t mode = 0;
  std::shared_ptr<SemObject> object;
};

plat::CriticalSection g_table;
SemRecord g_sems[kGofSemCount];

// The record of a used id, or null; call with the table held.
SemRecord* Find(std::uint16_t id) {
  if (id == 0 || id >= kGofSemCount || !g_sems[id].used) return nullptr;
  return &g_sems[id];
}

}  // namespace

GofError SemCreate(std::int32_t initialCount, std::uint16_t mode, std::uint16_t* id) {
  if (mode > 1) return kGofBadArgument;
  if (initialCount < 0) return kGofNoFreeRecord;  // the platform cannot create it
  g_table.Enter();
  for (std::uint16_t i = 1; i < kGofSemCount; ++i) {
    if (g_sems[i].used) continue;
    SemRecord& r = g_sems[i];
    r.used = true;
    r.initial = initialCount;
    r.mode = mode;
    r.object = std::make_shared<SemObject>(initialCount);
    g_table.Leave();
    if (id) *id = i;
    return kGofOk;
  }
  g_table.Leave();
  return kGofNoFreeRecord;
}

GofError SemDelete(std::uint16_t id, std::uint16_t mode) {
  if (mode > 1) return kGofBadArgument;
  g_table.Enter();
  SemRecord* r = Find(id);
  if (r) {
    r->object->deleted = true;  // a waiter ends with 49
    *r = SemRecord{};
  }
  g_table.Leave();
  return r ? kGofOk : kGofBadSemOrFlag;
}

GofError SemSignal(std::uint16_t id) {
  g_table.Enter();
  SemRecord* r = Find(id);
  if (!r) {
    g_table.Leave();
    return kGofBadSemOrFlag;
  }
  bool ok = r->object->sem.Release(1);
  if (ok) ++r->object->count;
  g_table.Leave();
  return ok ? kGofOk : kGofBadArgument;
}

GofError SemWait(std::uint16_t id, std::uint32_t timeoutTicks) {
  g_table.Enter();
  SemRecord* r = Find(id);
  if (!r) {
    g_table.Leave();
    return kGofBadSemOrFlag;
  }
  std::shared_ptr<SemObject> object = r->object;
  g_table.Leave();
  GofError err = TasWaitFor(
      timeoutTicks, kGofBadSemOrFlag, [&](std::int64_t ms) { return object->sem.Wait(ms); },
      [&] { return object->deleted.load(); });
  if (err == kGofOk) --object->count;
  return err;
}

GofError SemCount(std::uint16_t id, std::int32_t* count) {
  g_table.Enter();
  SemRecord* r = Find(id);
  std::int32_t c = r ? r->object->count.load() : 0;
  g_table.Leave();
  if (!r) return kGofBadSemOrFlag;
  if (count) *count = c < 0 ? 0 : c;
  return kGofOk;
}

void SemTableInit() {
  g_table.Enter();
  for (SemRecord& r : g_sems) {
    if (r.object) r.object->deleted = true;
    r = SemRecord{};
  }
  g_table.Leave();
}

void SemTableExit() { SemTableInit(); }
