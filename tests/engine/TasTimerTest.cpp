#include "engine/tas/TasTimer.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

#include "KernelFixture.h"
#include "engine/init/SysMgr.h"
#include "engine/mem/Mem.h"
#include "engine/tas/Ticks.h"

namespace {

using enginetest::Eventually;

constexpr std::uint16_t kSlots = 20;

class Timers : public enginetest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_EQ(TmrMgrInit(kSlots), kGofOk);
  }
};

// The elapsed counts a timer's callback saw, by slot.
struct Seen {
  std::mutex mutex;
  std::vector<std::uint32_t> elapsed[kSlots];

  std::vector<std::uint32_t> Of(std::uint16_t slot) {
    std::lock_guard<std::mutex> lock(mutex);
    return elapsed[slot];
  }
};

void Note(GofTimer* t) {
  Seen* seen = static_cast<Seen*>(t->context);
  std::lock_guard<std::mutex> lock(seen->mutex);
  seen->elapsed[t->slot].push_back(t->elapsed);
}

TEST_F(Timers, ManagerRunsTaskThirteenAndHoldsItsSlot) {
  GofTaskInfo info{};
  ASSERT_EQ(TasGetInfo(&info, kGofTmrTask), kGofOk);
  EXPECT_EQ(info.priority, kGofTmrTaskPriority);
  EXPECT_EQ(TmrMgrInit(kSlots), kGofTmrStartFailed);  // runs already
  void* record = nullptr;
  ASSERT_EQ(SysMgrGet(kGofTmrManager, &record), kGofOk);
  EXPECT_NE(record, nullptr);
  ASSERT_EQ(TmrMgrExit(), kGofOk);
  EXPECT_EQ(SysMgrCheck(kGofTmrManager), kGofSlotEmpty);
  EXPECT_EQ(TasGetInfo(&info, kGofTmrTask), kGofTaskUnknown);
  EXPECT_EQ(TmrCreate(0, 10, 0, Note, nullptr), kGofSlotEmpty);
  EXPECT_EQ(TmrDelete(0), kGofSlotEmpty);
  EXPECT_EQ(TmrMgrExit(), kGofOk);
  // Task 13 taken: the manager cannot start.
  ASSERT_EQ(TasCreate([] { TasSleep(0xFFFFFFFF); }, kGofTmrTask, 10, nullptr), kGofOk);
  EXPECT_EQ(TmrMgrInit(kSlots), kGofTmrStartFailed);
  EXPECT_EQ(SysMgrCheck(kGofTmrManager), kGofSlotEmpty);
}

TEST_F(Timers, PeriodicCountRestartsAtItsPeriodOneShotCountGoesOn) {
  Seen seen;
  ASSERT_EQ(TmrCreate(1, 50, kGofTmrPeriodic, Note, &seen), kGofOk);
  ASSERT_EQ(TmrCreate(2, 50, 0, Note, &seen), kGofOk);
  ASSERT_TRUE(Eventually([&] { return seen.Of(1).size() >= 4 && seen.Of(2).size() >= 4; }));
  ASSERT_EQ(TmrMgrExit(), kGofOk);
  std::vector<std::uint32_t> periodic = seen.Of(1), oneShot = seen.Of(2);
  periodic.resize(4);
  oneShot.resize(4);
  EXPECT_EQ(periodic, (std::vector<std::uint32_t>{0, 25, 50, 25}));
  EXPECT_EQ(oneShot, (std::vector<std::uint32_t>{0, 25, 50, 75}));
}

TEST_F(Timers, PausedTimerIsNotCalledUntilResumed) {
  Seen seen;
  ASSERT_EQ(TmrCreate(3, 100, kGofTmrPeriodic | kGofTmrPaused, Note, &seen), kGofOk);
  ASSERT_EQ(TmrCreate(4, 100, kGofTmrPeriodic, Note, &seen), kGofOk);
  ASSERT_TRUE(Eventually([&] { return seen.Of(4).size() >= 2; }));
  EXPECT_TRUE(seen.Of(3).empty());
  ASSERT_EQ(TmrPause(4), kGofOk);
  ASSERT_EQ(TmrResume(3), kGofOk);
  ASSERT_TRUE(Eventually([&] { return seen.Of(3).size() >= 2; }));
  ASSERT_EQ(TmrMgrExit(), kGofOk);
  EXPECT_EQ(seen.Of(3).front(), 0u);  // paused rounds are not counted
}

TEST_F(Timers, SlotsAndTheirRefusals) {
  Seen seen;
  EXPECT_EQ(TmrCreate(kSlots, 10, 0, Note, &seen), kGofBadArgument);
  EXPECT_EQ(TmrCreate(0, 10, 0, nullptr, &seen), kGofBadArgument);
  EXPECT_EQ(TmrCreate(0, 10, 0x01, Note, &seen), kGofBadArgument);
  EXPECT_EQ(TmrDelete(5), kGofBadArgument);
  EXPECT_EQ(TmrPause(5), kGofBadArgument);
  ASSERT_EQ(TmrCreate(5, 10, 0, Note, &seen), kGofOk);
  EXPECT_EQ(TmrCreate(5, 10, 0, Note, &seen), kGofNoFreeRecord);
  ASSERT_EQ(TmrDelete(5), kGofOk);
  EXPECT_EQ(TmrDelete(5), kGofBadArgument);  // marked already
  // The next round frees the slot.
  EXPECT_TRUE(Eventually([&] { return TmrCreate(5, 10, 0, Note, &seen) == kGofOk; }));
}

TEST_F(Timers, LongRoundIsReported) {
  enginetest::HookReports reports;
  static std::atomic<bool> slept{false};
  slept = false;
  auto slow = [](GofTimer*) {
    if (!slept.exchange(true)) plat::SleepMs(600);
  };
  ASSERT_EQ(TmrCreate(6, 10, kGofTmrPeriodic, slow, nullptr), kGofOk);
  ASSERT_TRUE(Eventually([&] { return reports.Get().find("tmrDiffMax = ") != std::string::npos; }));
  std::uint32_t longest = 0;
  ASSERT_EQ(TmrLongestRound(&longest), kGofOk);
  EXPECT_GT(longest, kGofTmrReportTicks);
}

TEST_F(Timers, KernelStopEndsTheManagerAndFreesItsTimers) {
  Seen seen;
  std::size_t live = MemLiveBlocks();
  ASSERT_EQ(TmrCreate(7, 10, 0, Note, &seen), kGofOk);
  ASSERT_EQ(TmrCreate(8, 10, 0, Note, &seen), kGofOk);
  EXPECT_EQ(MemLiveBlocks(), live + 2);
  EXPECT_EQ(KernelExit(), kGofOk);
  EXPECT_EQ(MemLiveBlocks(), live - 2);  // the timers, the slot buffer and the task's start
  EXPECT_EQ(TmrCreate(7, 10, 0, Note, &seen), kGofSlotEmpty);
  ASSERT_EQ(KernelInit(), kGofOk);
}

}  // namespace
