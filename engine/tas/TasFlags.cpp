#include "engine/tas/TasFlags.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "engine/tas/TasWait.h"

namespace {

// Shared with waiters, which hold it over a wait that runs without the table lock.
struct FlagGroup {
  std::mutex mutex;
  std::condition_variable changed;  // every waiter looks again: a set may satisfy several
  std::uint32_t word = 0;
  std::atomic<bool> deleted{false};
};

std::mutex g_table;
std::shared_ptr<FlagGroup> g_group[kGofFlagCount];

std::shared_ptr<FlagGroup> Find(std::uint16_t id) {
  if (id == 0 || id >= kGofFlagCount) return nullptr;
  std::lock_guard<std::mutex> lock(g_table);
  return g_group[id];
}

void Close(std::shared_ptr<FlagGroup>& g) {
  if (!g) return;
  {
    std::lock_guard<std::mutex> lock(g->mutex);
    g->deleted = true;
  }
  g->changed.notify_all();
  g.reset();
}

void CloseAll() {
  std::lock_guard<std::mutex> lock(g_table);
  for (auto& g : g_group) Close(g);
}

}  // namespace

GofError FlagCreate(std::uint16_t* id) {
  std::lock_guard<std::mutex> lock(g_table);
  for (std::uint16_t i = 1; i < kGofFlagCount; ++i)
    if (!g_group[i]) {
      g_group[i] = std::make_shared<FlagGroup>();
      if (id) *id = i;
      return kGofOk;
    }
  return kGofNoFreeRecord;
}

GofError FlagDelete(std::uint16_t id, std::uint16_t mode) {
  if (mode > 1) return kGofBadArgument;
  if (id == 0 || id >= kGofFlagCount) return kGofBadSemOrFlag;
  std::lock_guard<std::mutex> lock(g_table);
  if (!g_group[id]) return kGofBadSemOrFlag;
  Close(g_group[id]);
  return kGofOk;
}

GofError FlagWait(std::uint16_t id, std::uint32_t timeoutTicks, std::uint32_t mask,
                  std::uint16_t mode, std::uint32_t* flags) {
  if (mode > kGofFlagAll) return kGofBadArgument;
  std::shared_ptr<FlagGroup> g = Find(id);
  if (!g) return kGofBadSemOrFlag;
  auto holds = [&] { return mode == kGofFlagAll ? (g->word & mask) == mask : (g->word & mask) != 0; };
  auto take = [&](std::int64_t ms) {
    std::unique_lock<std::mutex> lock(g->mutex);
    bool met = g->changed.wait_for(lock, std::chrono::milliseconds(ms),
                                   [&] { return holds() || g->deleted; });
    if (flags) *flags = g->word;
    return met && !g->deleted;
  };
  return TasWaitFor(timeoutTicks, kGofBadSemOrFlag, take, [&] { return g->deleted.load(); });
}

GofError FlagSet(std::uint16_t id, std::uint32_t bits) {
  std::shared_ptr<FlagGroup> g = Find(id);
  if (!g) return kGofBadSemOrFlag;
  {
    std::lock_guard<std::mutex> lock(g->mutex);
    g->word |= bits;
  }
  g->changed.notify_all();
  return kGofOk;
}

GofError FlagClear(std::uint16_t id, std::uint32_t bits, std::uint32_t* old) {
  std::shared_ptr<FlagGroup> g = Find(id);
  if (!g) return kGofBadSemOrFlag;
  std::lock_guard<std::mutex> lock(g->mutex);
  if (old) *old = g->word;
  g->word &= ~bits;
  return kGofOk;
}

GofError FlagRead(std::uint16_t id, std::uint32_t* flags) {
  std::shared_ptr<FlagGroup> g = Find(id);
  if (!g) return kGofBadSemOrFlag;
  std::lock_guard<std::mutex> lock(g->mutex);
  if (flags) *flags = g->word;
  return kGofOk;
}

void FlagTableInit() { CloseAll(); }

void FlagTableExit() { CloseAll(); }
