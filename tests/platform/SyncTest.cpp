#include "platform/Sync.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "platform/Tick.h"

namespace {

TEST(Sync, SemaphoreCountsWaitsAndKeepsItsMaximum) {
  plat::Semaphore s(1, 2);
  EXPECT_TRUE(s.Wait(0));
  EXPECT_FALSE(s.Wait(20));
  EXPECT_TRUE(s.Release(2));
  EXPECT_FALSE(s.Release(1));  // above the maximum: nothing added
  EXPECT_EQ(s.Count(), 2);
  EXPECT_FALSE(s.Release(0));
  plat::Semaphore empty(0, 10);
  std::thread t([&] {
    plat::SleepMs(20);
    empty.Release();
  });
  EXPECT_TRUE(empty.Wait(-1));
  t.join();
}

TEST(Sync, AutoResetEventLetsOneWaiterThrough) {
  plat::AutoResetEvent e;
  EXPECT_FALSE(e.Wait(10));
  e.Set();
  EXPECT_TRUE(e.Wait(0));
  EXPECT_FALSE(e.Wait(0));
  e.Set();
  e.Reset();
  EXPECT_FALSE(e.Wait(0));
}

TEST(Sync, CriticalSectionIsRecursiveAndExclusive) {
  plat::CriticalSection cs;
  cs.Enter();
  cs.Enter();
  std::atomic<bool> got{true};
  std::thread t([&] { got = cs.TryEnter(); });
  t.join();
  EXPECT_FALSE(got);
  cs.Leave();
  cs.Leave();
  std::thread u([&] {
    got = cs.TryEnter();
    if (got) cs.Leave();
  });
  u.join();
  EXPECT_TRUE(got);
  EXPECT_NE(plat::CurrentThreadId(), 0u);
}

}  // namespace
