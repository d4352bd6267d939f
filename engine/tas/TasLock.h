#pragma once
// The engine's global lock: recursive for its holder, guarding the engine's linked lists.
// A task holding it runs at time-critical priority (15) until its outermost unlock.
// A hold of 51 ticks or more is reported to the error hook as "LockTimeMax=%d".
#include <cstdint>

#include "engine/GofError.h"

GofError TasLock();
// 9 when the calling thread does not hold the lock.
GofError TasUnlock();
// The longest hold seen since the kernel started, in ticks.
std::uint32_t TasLockMaxHold();

inline constexpr std::uint32_t kGofLockReportTicks = 51;

// A node of the engine's lists: the lists' records begin with this.
struct GofListNode {
  GofListNode* next;
  std::uint16_t id;
};

// The first node with the id, or null; walked under the global lock.
GofListNode* ListFind(GofListNode* head, std::uint16_t id);
// Removes the node from the list at *head when it is there.
void ListUnlink(GofListNode** head, GofListNode* node);

// Kernel start and stop of the lock (statistics back to 0).
void TasLockInit();
void TasLockExit();
