#include "engine/tas/TasTimer.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>

#include "engine/fmt/FmtCompact.h"
#include "engine/init/SysMgr.h"
#include "engine/init/Trace.h"
#include "engine/mem/Mem.h"
#include "engine/tas/TasTask.h"
#include "engine/tas/Ticks.h"
#include "platform/Sync.h"

namespace {

constexpr std::uint16_t kKnownFlags = kGofTmrPeriodic | kGofTmrPaused;

struct TmrManager {
  GofTimer* list = nullptr;
  std::uint8_t* slots = nullptr;  // 1 while a timer holds the slot
  std::uint16_t slotCount = 0;
  std::uint32_t longestRound = 0;
  std::uint64_t taskThread = 0;   // the timer task's thread, once it runs
  bool running = false;
};

// Recursive: a callback may create, delete or pause timers during the round.
plat::CriticalSection g_lock;
TmrManager g_mgr;
std::atomic<bool> g_stop{false};
// The timer task's end, which TmrMgrExit waits for.
std::mutex g_doneMutex;
std::condition_variable g_doneChanged;
bool g_done = true;

void SetDone(bool done) {
  {
    std::lock_guard<std::mutex> lock(g_doneMutex);
    g_done = done;
  }
  g_doneChanged.notify_all();
}

// Frees what the round would free, then serves the timers that are not paused.
void Round() {
  g_lock.Enter();
  for (GofTimer** link = &g_mgr.list; *link;) {
    GofTimer* t = *link;
    if (t->deleted) {
      g_mgr.slots[t->slot] = 0;
      *link = t->next;
      MemFree(0, t);
      continue;
    }
    if (!(t->flags & kGofTmrPaused)) {
      t->callback(t);
      if ((t->flags & kGofTmrPeriodic) && t->elapsed >= t->period) t->elapsed = 0;
      t->elapsed += kGofTmrRoundTicks;
    }
    link = &t->next;
  }
  g_lock.Leave();
}

void NoteRound(std::uint32_t ticks) {
  if (ticks > g_mgr.longestRound) g_mgr.longestRound = ticks;
  if (ticks <= kGofTmrReportTicks) return;
  char text[32];
  FmtCompact(text, sizeof text, "tmrDiffMax = %d", static_cast<std::int32_t>(g_mgr.longestRound));
  GofErrorHook(kGofOk, 0, 0, 0, text, __LINE__);
}

void TmrTask() {
  g_lock.Enter();
  g_mgr.taskThread = plat::CurrentThreadId();
  g_lock.Leave();
  std::uint32_t last = 0, now = 0, took = 0;
  TasTicks(&last);
  while (!g_stop) {
    Round();
    if (TasSleep(kGofTmrRoundTicks) == kGofTaskEnding) break;
    TasTicks(&now);
    TasTickDiff(last, now, &took);
    last = now;
    g_lock.Enter();
    NoteRound(took);
    g_lock.Leave();
  }
  SetDone(true);
  TasDelete(0, 0);
}

void FreeTimers() {
  while (GofTimer* t = g_mgr.list) {
    g_mgr.list = t->next;
    MemFree(0, t);
  }
  MemFree(0, g_mgr.slots);
  g_mgr = TmrManager{};
}

// The running manager's timer in the slot, or null; with g_lock held.
GofTimer* InSlot(std::uint16_t slot) {
  for (GofTimer* t = g_mgr.list; t; t = t->next)
    if (t->slot == slot && !t->deleted) return t;
  return nullptr;
}

// Changes the slot's timer under the lock: 150 when not running, 18 when the slot has none.
template <typename Change>
GofError WithTimer(std::uint16_t slot, Change change) {
  g_lock.Enter();
  GofError err = kGofSlotEmpty;
  if (g_mgr.running) {
    GofTimer* t = InSlot(slot);
    err = t ? kGofOk : kGofBadArgument;
    if (t) change(*t);
  }
  g_lock.Leave();
  return err;
}

}  // namespace

GofError TmrMgrInit(std::uint16_t bufferLength) {
  g_lock.Enter();
  if (g_mgr.running) {
    g_lock.Leave();
    return kGofTmrStartFailed;
  }
  g_mgr = TmrManager{};
  void* slots = nullptr;
  GofError err = MemCalloc(0, bufferLength, &slots) == kGofOk ? kGofOk : kGofTmrStartFailed;
  if (err == kGofOk) {
    g_mgr.slots = static_cast<std::uint8_t*>(slots);
    g_mgr.slotCount = bufferLength;
    g_mgr.running = true;
    g_stop = false;
    SetDone(false);
    if (TasCreate(TmrTask, kGofTmrTask, kGofTmrTaskPriority, nullptr) != kGofOk) {
      SetDone(true);
      FreeTimers();
      err = kGofTmrStartFailed;
    } else {
      SysMgrSet(kGofTmrManager, &g_mgr);
    }
  }
  g_lock.Leave();
  return err;
}

GofError TmrMgrExit() {
  g_lock.Enter();
  bool running = g_mgr.running;
  bool fromTimer = running && g_mgr.taskThread == plat::CurrentThreadId();
  g_lock.Leave();
  if (!running) return kGofOk;
  if (fromTimer) return kGofBadArgument;
  g_stop = true;
  std::unique_lock<std::mutex> lock(g_doneMutex);
  if (!g_done) {
    // Wakes the task from its sleep; whoever ends it, we wait for its loop to be left.
    lock.unlock();
    TasDelete(kGofTmrTask, 0);
    lock.lock();
    g_doneChanged.wait(lock, [] { return g_done; });
  }
  lock.unlock();
  g_lock.Enter();
  FreeTimers();
  SysMgrClear(kGofTmrManager);
  g_lock.Leave();
  return kGofOk;
}

GofError TmrCreate(std::uint16_t slot, std::uint32_t period, std::uint16_t flags,
                   GofTimerCallback callback, void* context) {
  g_lock.Enter();
  GofError err = kGofOk;
  void* block = nullptr;
  if (!g_mgr.running) err = kGofSlotEmpty;
  else if (slot >= g_mgr.slotCount || !callback || (flags & ~kKnownFlags)) err = kGofBadArgument;
  else if (g_mgr.slots[slot]) err = kGofNoFreeRecord;
  else if (MemAlloc(0, sizeof(GofTimer), &block) != kGofOk) err = kGofNoMemory;
  if (err == kGofOk) {
    g_mgr.list = new (block) GofTimer{g_mgr.list, false, flags, slot, period, 0, callback, context};
    g_mgr.slots[slot] = 1;
  }
  g_lock.Leave();
  return err;
}

GofError TmrDelete(std::uint16_t slot) {
  return WithTimer(slot, [](GofTimer& t) { t.deleted = true; });
}

GofError TmrPause(std::uint16_t slot) {
  return WithTimer(slot, [](GofTimer& t) { t.flags |= kGofTmrPaused; });
}

GofError TmrResume(std::uint16_t slot) {
  return WithTimer(slot, [](GofTimer& t) { t.flags &= static_cast<std::uint16_t>(~kGofTmrPaused); });
}

GofError TmrLongestRound(std::uint32_t* ticks) {
  g_lock.Enter();
  if (ticks) *ticks = g_mgr.longestRound;
  g_lock.Leave();
  return kGofOk;
}
