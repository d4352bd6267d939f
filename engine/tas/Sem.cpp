#include "engine/tas/Sem.h"

#include <atomic>
#include <memory>

#include "engine/tas/Ticks.h"
#include "platform/Sync.h"

namespace {

struct SemRecord {
  bool used = false;
  std::int32_t initial = 0;
  std::uint16_t mode = 0;
  std::shared_ptr<std::atomic<std::int32_t>> count;
  std::shared_ptr<plat::Semaphore> sem;
};

plat::CriticalSection g_table;
SemRecord g_sems[kGofSemCount];

constexpr std::int32_t kMaxCount = 0x7FFFFFFF;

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
    r.count = std::make_shared<std::atomic<std::int32_t>>(initialCount);
    r.sem = std::make_shared<plat::Semaphore>(initialCount, kMaxCount);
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
  if (r) *r = SemRecord{};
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
  bool ok = r->sem->Release(1);
  if (ok) ++*r->count;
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
  // Keep the objects alive over the wait, which runs without the table lock.
  auto sem = r->sem;
  auto count = r->count;
  g_table.Leave();
  if (!sem->Wait(TasTimeoutMs(timeoutTicks))) return kGofTimeout;
  --*count;
  return kGofOk;
}

GofError SemCount(std::uint16_t id, std::int32_t* count) {
  g_table.Enter();
  SemRecord* r = Find(id);
  std::int32_t c = r ? r->count->load() : 0;
  g_table.Leave();
  if (!r) return kGofBadSemOrFlag;
  if (count) *count = c < 0 ? 0 : c;
  return kGofOk;
}

void SemTableInit() {
  g_table.Enter();
  for (SemRecord& r : g_sems) r = SemRecord{};
  g_table.Leave();
}

void SemTableExit() { SemTableInit(); }
