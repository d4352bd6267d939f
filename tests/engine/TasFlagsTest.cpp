#include "engine/tas/TasFlags.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "KernelFixture.h"
#include "engine/tas/TasEvent.h"
#include "engine/tas/Ticks.h"

namespace {

using EventFlags = enginetest::KernelTest;

TEST_F(EventFlags, TwentyThreeGroups) {
  std::uint16_t id = 0;
  for (std::uint16_t want = 1; want < kGofFlagCount; ++want) {
    ASSERT_EQ(FlagCreate(&id), kGofOk);
    EXPECT_EQ(id, want);
  }
  EXPECT_EQ(FlagCreate(&id), kGofNoFreeRecord);
  ASSERT_EQ(FlagDelete(9, 0), kGofOk);
  ASSERT_EQ(FlagCreate(&id), kGofOk);
  EXPECT_EQ(id, 9);
}

TEST_F(EventFlags, ConditionThatHoldsReturnsAtOnceElseTheWaitTimesOut) {
  struct Case {
    std::uint32_t word, mask;
    std::uint16_t mode;
    GofError err;
  };
  const Case cases[] = {
      {2, 6, kGofFlagAny, kGofOk},       {2, 6, kGofFlagAll, kGofTimeout},
      {6, 6, kGofFlagAll, kGofOk},       {0xF0, 0x0F, kGofFlagAny, kGofTimeout},
      {0, 0, kGofFlagAll, kGofOk},       {7, 0, kGofFlagAny, kGofTimeout},
      {0xFFFFFFFF, 0x80000001, kGofFlagAll, kGofOk},
  };
  std::uint16_t id = 0;
  ASSERT_EQ(FlagCreate(&id), kGofOk);
  for (const Case& c : cases) {
    std::uint32_t old = 0, flags = 0;
    ASSERT_EQ(FlagClear(id, 0xFFFFFFFF, &old), kGofOk);
    ASSERT_EQ(FlagSet(id, c.word), kGofOk);
    EXPECT_EQ(FlagWait(id, 1, c.mask, c.mode, &flags), c.err) << c.word << " " << c.mask;
    EXPECT_EQ(flags, c.word);
  }
  std::uint32_t flags = 0;
  EXPECT_EQ(FlagWait(id, 1, 1, 2, &flags), kGofBadArgument);
}

TEST_F(EventFlags, WaitForAllIsMetBySetsFromAnotherThread) {
  std::uint16_t id = 0;
  ASSERT_EQ(FlagCreate(&id), kGofOk);
  ASSERT_EQ(FlagSet(id, 2), kGofOk);
  std::atomic<int> result{-1};
  std::atomic<std::uint32_t> seen{0};
  std::thread waiter([&] {
    std::uint32_t flags = 0;
    result = FlagWait(id, 0, 6, kGofFlagAll, &flags);
    seen = flags;
  });
  plat::SleepMs(50);
  EXPECT_EQ(result, -1);  // 2 alone does not do
  ASSERT_EQ(FlagSet(id, 4), kGofOk);
  waiter.join();
  EXPECT_EQ(result, kGofOk);
  EXPECT_EQ(seen, 6u);
}

TEST_F(EventFlags, OneSetWakesEveryWaiter) {
  std::uint16_t id = 0;
  ASSERT_EQ(FlagCreate(&id), kGofOk);
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i)
    waiters.emplace_back([&] {
      std::uint32_t flags = 0;
      if (FlagWait(id, 0, 1, kGofFlagAny, &flags) == kGofOk) ++woken;
    });
  plat::SleepMs(30);
  ASSERT_EQ(FlagSet(id, 1), kGofOk);
  for (std::thread& t : waiters) t.join();
  EXPECT_EQ(woken, 4);
}

TEST_F(EventFlags, ClearGivesTheOldWordAndBadIdsAnswer49) {
  std::uint16_t id = 0;
  ASSERT_EQ(FlagCreate(&id), kGofOk);
  ASSERT_EQ(FlagSet(id, 0x0F), kGofOk);
  std::uint32_t old = 0, now = 0;
  ASSERT_EQ(FlagClear(id, 0x05, &old), kGofOk);
  EXPECT_EQ(old, 0x0Fu);
  ASSERT_EQ(FlagRead(id, &now), kGofOk);
  EXPECT_EQ(now, 0x0Au);
  EXPECT_EQ(FlagDelete(id, 2), kGofBadArgument);
  ASSERT_EQ(FlagDelete(id, 1), kGofOk);
  for (std::uint16_t bad : {std::uint16_t{0}, id, kGofFlagCount}) {
    EXPECT_EQ(FlagSet(bad, 1), kGofBadSemOrFlag) << bad;
    EXPECT_EQ(FlagClear(bad, 1, &old), kGofBadSemOrFlag) << bad;
    EXPECT_EQ(FlagRead(bad, &now), kGofBadSemOrFlag) << bad;
    EXPECT_EQ(FlagWait(bad, 1, 1, kGofFlagAny, &now), kGofBadSemOrFlag) << bad;
    EXPECT_EQ(FlagDelete(bad, 0), kGofBadSemOrFlag) << bad;
  }
}

TEST_F(EventFlags, DeletedGroupEndsItsWaiters) {
  std::uint16_t id = 0;
  ASSERT_EQ(FlagCreate(&id), kGofOk);
  std::uint32_t flags = 0;
  EXPECT_EQ(enginetest::WaitEndedBy([&] { return FlagWait(id, 0, 1, kGofFlagAny, &flags); },
                                    [&] { FlagDelete(id, 0); }),
            kGofBadSemOrFlag);
}

TEST_F(EventFlags, TimeOutIsCountedInTicks) {
  std::uint16_t id = 0;
  ASSERT_EQ(FlagCreate(&id), kGofOk);
  std::uint32_t flags = 0;
  EXPECT_GE(enginetest::TicksTaken([&] { EXPECT_EQ(FlagWait(id, 5, 1, kGofFlagAny, &flags), kGofTimeout); }),
            4u);
}

TEST_F(EventFlags, EventTableHasThirtyOneFreeRecords) {
  GofEventInfo info{};
  for (std::uint16_t id = 1; id < kGofEventCount; ++id) {
    ASSERT_EQ(EventGetInfo(id, &info), kGofOk);
    EXPECT_EQ(info.id, id);
    EXPECT_EQ(info.used, 0);
  }
  EXPECT_EQ(EventGetInfo(0, &info), kGofBadSemOrFlag);
  EXPECT_EQ(EventGetInfo(kGofEventCount, &info), kGofBadSemOrFlag);
}

}  // namespace
