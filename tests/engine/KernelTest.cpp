#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "KernelFixture.h"
#include "engine/init/Trace.h"
#include "engine/tas/Kernel.h"
#include "engine/tas/Sem.h"
#include "engine/tas/TasLock.h"
#include "engine/tas/Ticks.h"
#include "platform/Tick.h"

namespace {

using Kernel = enginetest::KernelTest;

TEST_F(Kernel, LockIsRecursiveAndRefusesUnlockWithoutLock) {
  EXPECT_EQ(TasLock(), kGofOk);
  EXPECT_EQ(TasLock(), kGofOk);
  EXPECT_EQ(TasUnlock(), kGofOk);
  // Still held: another thread cannot take it nor leave it.
  std::atomic<int> other{-1};
  std::thread t([&] { other = TasUnlock(); });
  t.join();
  EXPECT_EQ(other, kGofUnlockWithoutLock);
  EXPECT_EQ(TasUnlock(), kGofOk);
  EXPECT_EQ(TasUnlock(), kGofUnlockWithoutLock);
}

TEST_F(Kernel, LockExcludesOtherThreads) {
  ASSERT_EQ(TasLock(), kGofOk);
  std::atomic<bool> entered{false};
  std::thread t([&] {
    TasLock();
    entered = true;
    TasUnlock();
  });
  plat::SleepMs(50);
  EXPECT_FALSE(entered);
  TasUnlock();
  t.join();
  EXPECT_TRUE(entered);
}

TEST_F(Kernel, HolderRunsTimeCriticalUntilItsOutermostUnlock) {
  GofTaskInfo info{};
  ASSERT_EQ(TasSetPriority(0, 70), kGofOk);
  TasLock();
  TasLock();
  ASSERT_EQ(TasGetInfo(&info, 0), kGofOk);
  EXPECT_EQ(info.threadPriority, kGofTimeCritical);
  TasUnlock();
  ASSERT_EQ(TasGetInfo(&info, 0), kGofOk);
  EXPECT_EQ(info.threadPriority, kGofTimeCritical);
  TasUnlock();
  ASSERT_EQ(TasGetInfo(&info, 0), kGofOk);
  EXPECT_EQ(info.threadPriority, 0);  // device priority 70 is normal
  EXPECT_EQ(info.priority, 70);
  EXPECT_EQ(TasUnlock(), kGofUnlockWithoutLock);
}

TEST_F(Kernel, LongHoldIsReportedShortHoldIsNot) {
  enginetest::HookReports reports;
  TasLock();
  plat::SleepMs(100);  // about 10 ticks
  TasUnlock();
  EXPECT_EQ(reports.Get(), "");
  TasLock();
  plat::SleepMs(600);  // at least 60 ticks
  TasUnlock();
  EXPECT_EQ(reports.Get().rfind("LockTimeMax=", 0), 0u) << reports.Get();
  EXPECT_GE(TasLockMaxHold(), kGofLockReportTicks);
}

TEST_F(Kernel, SemaphoreCountsAndTimesOutInTicks) {
  std::uint16_t id = 0;
  ASSERT_EQ(SemCreate(1, 0, &id), kGofOk);
  EXPECT_EQ(SemWait(id, 0), kGofOk);
  std::int32_t count = -1;
  EXPECT_EQ(SemCount(id, &count), kGofOk);
  EXPECT_EQ(count, 0);
  EXPECT_GE(enginetest::TicksTaken([&] { EXPECT_EQ(SemWait(id, 5), kGofTimeout); }), 4u);
  EXPECT_EQ(SemCount(id, &count), kGofOk);
  EXPECT_EQ(count, 0);
  // A wait without limit ends when another thread signals.
  std::thread t([&] {
    plat::SleepMs(30);
    SemSignal(id);
  });
  EXPECT_EQ(SemWait(id, 0), kGofOk);
  t.join();
  EXPECT_EQ(SemDelete(id, 0), kGofOk);
  EXPECT_EQ(SemWait(id, 1), kGofBadSemOrFlag);
  EXPECT_EQ(SemSignal(id), kGofBadSemOrFlag);
  EXPECT_EQ(SemCount(0, &count), kGofBadSemOrFlag);
  EXPECT_EQ(SemDelete(id, 0), kGofBadSemOrFlag);
}

TEST_F(Kernel, SemaphoreDeletedUnderAWaiterEndsTheWait) {
  std::uint16_t id = 0;
  ASSERT_EQ(SemCreate(0, 0, &id), kGofOk);
  EXPECT_EQ(enginetest::WaitEndedBy([&] { return SemWait(id, 0); }, [&] { SemDelete(id, 0); }),
            kGofBadSemOrFlag);
}

TEST_F(Kernel, SemaphoreTableHasFortyNineIds) {
  std::uint16_t id = 0;
  EXPECT_EQ(SemCreate(0, 2, &id), kGofBadArgument);
  for (int i = 1; i <= 49; ++i) {
    ASSERT_EQ(SemCreate(0, 1, &id), kGofOk);
    EXPECT_EQ(id, i);
  }
  EXPECT_EQ(SemCreate(0, 0, &id), kGofNoFreeRecord);
  KernelExit();
  KernelInit();
  EXPECT_EQ(SemCreate(0, 0, &id), kGofOk);
  EXPECT_EQ(id, 1);
}

TEST(Ticks, TenMillisecondTicks) {
  std::uint32_t a = 0, b = 0, d = 0;
  TasTicks(&a);
  TasSleep(3);
  TasTicks(&b);
  TasTickDiff(a, b, &d);
  EXPECT_GE(d, 2u);
  TasTickDiff(0xFFFFFFF0u, 5, &d);
  EXPECT_EQ(d, 21u);
  EXPECT_EQ(TasTimeoutMs(0), -1);
  EXPECT_EQ(TasTimeoutMs(7), 70);
}

TEST_F(Kernel, ListsFindAndUnlinkById) {
  GofListNode c{nullptr, 3}, b{&c, 2}, a{&b, 1};
  GofListNode* head = &a;
  EXPECT_EQ(ListFind(head, 2), &b);
  EXPECT_EQ(ListFind(head, 9), nullptr);
  ListUnlink(&head, &b);
  EXPECT_EQ(a.next, &c);
  ListUnlink(&head, &a);
  EXPECT_EQ(head, &c);
  ListUnlink(&head, &b);  // not in the list any more
  EXPECT_EQ(head, &c);
}

}  // namespace
