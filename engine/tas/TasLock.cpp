#include "engine/tas/TasLock.h"

#include <atomic>

#include "engine/fmt/FmtCompact.h"
#include "engine/init/Trace.h"
#include "engine/tas/TasTask.h"
#include "engine/tas/Ticks.h"
#include "platform/Sync.h"

namespace {

plat::CriticalSection g_section;
// Changed only by the holder; the owner is read by others to refuse a foreign unlock.
std::atomic<std::uint64_t> g_owner{0};
int g_nesting = 0;
std::uint32_t g_entryTick = 0;
std::uint32_t g_maxHold = 0;
// The outermost holder's platform priority, given back when it leaves (tasks only).
int g_savedPriority = 0;
bool g_savedForTask = false;

}  // namespace

GofError TasLock() {
  // The holder runs time-critical; the number is kept in its task record.
  int previous = 0;
  bool task = TasSetThreadPriority(0, kGofTimeCritical, &previous) == kGofOk;
  g_section.Enter();
  g_owner.store(plat::CurrentThreadId());
  if (g_nesting++ == 0) {
    g_savedPriority = previous;
    g_savedForTask = task;
  }
  TasTicks(&g_entryTick);
  return kGofOk;
}

GofError TasUnlock() {
  if (g_nesting <= 0 || g_owner.load() != plat::CurrentThreadId()) return kGofUnlockWithoutLock;
  std::uint32_t now = 0, hold = 0;
  TasTicks(&now);
  TasTickDiff(g_entryTick, now, &hold);
  if (hold > g_maxHold) g_maxHold = hold;
  std::uint32_t longest = g_maxHold;
  bool restore = false;
  int saved = g_savedPriority;
  if (--g_nesting == 0) {
    g_owner.store(0);
    restore = g_savedForTask;
  }
  g_section.Leave();
  if (restore) TasSetThreadPriority(0, saved, nullptr);
  if (hold >= kGofLockReportTicks) {
    char text[32];
    FmtCompact(text, sizeof text, "LockTimeMax=%d", static_cast<std::int32_t>(longest));
    GofErrorHook(kGofOk, 0, 0, 0, text, __LINE__);
  }
  return kGofOk;
}

std::uint32_t TasLockMaxHold() { return g_maxHold; }

GofListNode* ListFind(GofListNode* head, std::uint16_t id) {
  TasLock();
  GofListNode* n = head;
  while (n && n->id != id) n = n->next;
  TasUnlock();
  return n;
}

void ListUnlink(GofListNode** head, GofListNode* node) {
  if (!head || !node) return;
  TasLock();
  for (GofListNode** link = head; *link; link = &(*link)->next) {
    if (*link == node) {
      *link = node->next;
      node->next = nullptr;
      break;
    }
  }
  TasUnlock();
}

void TasLockInit() { g_maxHold = 0; }

void TasLockExit() { g_maxHold = 0; }
