#include "engine/tas/TasTask.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "KernelFixture.h"
#include "engine/mem/Mem.h"
#include "engine/tas/Sem.h"
#include "engine/tas/TasQueue.h"

namespace {

using enginetest::Eventually;
using Tasks = enginetest::KernelTest;

// What the tasks of a test did; each test starts them afresh.
constexpr std::uint16_t kQueue = 5;
std::atomic<int> g_runs{0};
std::atomic<int> g_ended{0};  // entries that left because their wait answered 4
std::atomic<std::uint32_t> g_got{0};
std::atomic<std::uint16_t> g_gate{0};
std::mutex g_seenMutex;
GofTaskInfo g_seen{};

void Reset() {
  g_runs = 0;
  g_ended = 0;
  g_got = 0;
  g_seen = GofTaskInfo{};
}

void RecordSelf() {
  GofTaskInfo info{};
  TasGetInfo(&info, 0);
  {
    std::lock_guard<std::mutex> lock(g_seenMutex);
    g_seen = info;
  }
  ++g_runs;
}

GofTaskInfo Seen() {
  std::lock_guard<std::mutex> lock(g_seenMutex);
  return g_seen;
}

// Waits without limit for an element of kQueue.
void WaitOnQueue() {
  std::uint32_t element = 0;
  GofError err = QueueReceive(kQueue, 0, &element);
  if (err == kGofTaskEnding) ++g_ended;
  else g_got = element;
}

void GateThenQueue() {
  SemWait(g_gate, 0);
  WaitOnQueue();
}

void SuspendSelf() {
  ++g_runs;
  if (TasSuspend(0, 0) == kGofTaskEnding) ++g_ended;
  else ++g_runs;
}

void DeleteSelfThenWait() {
  if (TasDelete(0, 0) == kGofOk) WaitOnQueue();
}

bool Unknown(std::uint16_t id) {
  GofTaskInfo info{};
  return TasGetInfo(&info, id) == kGofTaskUnknown;
}

bool Suspended(std::uint16_t id) {
  GofTaskInfo info{};
  return TasGetInfo(&info, id) == kGofOk && info.suspended == 1;
}

TEST_F(Tasks, CreatedTaskRunsOnItsOwnThreadAndDeletesItself) {
  Reset();
  std::size_t before = MemLiveBlocks();
  std::uint16_t id = 0;
  ASSERT_EQ(TasCreate(RecordSelf, 20, 70, &id), kGofOk);
  EXPECT_EQ(id, 20);
  ASSERT_TRUE(Eventually([] { return g_runs == 1 && Unknown(20); }));
  GofTaskInfo seen = Seen();
  EXPECT_EQ(seen.id, 20);
  EXPECT_EQ(seen.priority, 70);
  EXPECT_EQ(seen.threadPriority, 0);
  EXPECT_EQ(seen.suspended, 0);
  EXPECT_EQ(MemLiveBlocks(), before);  // the start block is freed
  // The id is free again; device priority 0 is time-critical.
  ASSERT_EQ(TasCreate(RecordSelf, 20, 0, nullptr), kGofOk);
  ASSERT_TRUE(Eventually([] { return g_runs == 2; }));
  EXPECT_EQ(Seen().threadPriority, kGofTimeCritical);
}

TEST_F(Tasks, CreationRefusals) {
  struct Case {
    GofTaskEntry entry;
    std::uint16_t id, priority;
    GofError err;
  };
  const Case cases[] = {
      {RecordSelf, 256, 10, kGofBadArgument},  // ids above 255 are the system's
      {nullptr, 30, 10, kGofBadArgument},
      {RecordSelf, 30, 256, kGofBadArgument},
      {RecordSelf, kGofCallerTask, 10, kGofTaskUnknown},  // taken
  };
  for (const Case& c : cases)
    EXPECT_EQ(TasCreate(c.entry, c.id, c.priority, nullptr), c.err) << c.id << " " << c.priority;
  EXPECT_TRUE(Unknown(30));
}

TEST_F(Tasks, HandedOutIdsRunFrom256UntilNoneIsLeftAndKernelStopEndsThem) {
  Reset();
  ASSERT_EQ(QueueCreate(kQueue, 10), kGofOk);
  for (std::uint16_t want = kGofFirstDynamicTask; want < kGofTaskCount; ++want) {
    std::uint16_t id = 0;
    ASSERT_EQ(TasCreate(WaitOnQueue, 0, 100, &id), kGofOk);
    ASSERT_EQ(id, want);
  }
  EXPECT_EQ(TasCreate(WaitOnQueue, 0, 100, nullptr), kGofNoTaskId);
  // Ids the creator chooses are still there.
  ASSERT_EQ(TasCreate(WaitOnQueue, 255, 100, nullptr), kGofOk);
  EXPECT_EQ(KernelExit(), kGofOk);
  EXPECT_EQ(g_ended, 129);
  ASSERT_EQ(KernelInit(), kGofOk);
  EXPECT_TRUE(Unknown(300));
}

TEST_F(Tasks, DeletingAWaitingTaskEndsItsWaitAndFreesItsId) {
  Reset();
  ASSERT_EQ(QueueCreate(kQueue, 10), kGofOk);
  ASSERT_EQ(TasCreate(WaitOnQueue, 40, 100, nullptr), kGofOk);
  EXPECT_EQ(TasDelete(40, 1), kGofBadArgument);
  EXPECT_EQ(TasDelete(40, 0), kGofOk);
  EXPECT_EQ(g_ended, 1);  // the deleter waited for it
  EXPECT_TRUE(Unknown(40));
  EXPECT_EQ(TasDelete(40, 0), kGofTaskUnknown);
  EXPECT_EQ(TasDelete(999, 0), kGofTaskUnknown);
}

TEST_F(Tasks, SuspendedTaskPausesAtItsNextWaitUntilResumed) {
  Reset();
  std::uint16_t gate = 0;
  ASSERT_EQ(SemCreate(0, 0, &gate), kGofOk);
  g_gate = gate;
  ASSERT_EQ(QueueCreate(kQueue, 10), kGofOk);
  ASSERT_EQ(TasCreate(GateThenQueue, 50, 100, nullptr), kGofOk);
  ASSERT_EQ(TasSuspend(50, 0), kGofOk);
  EXPECT_TRUE(Suspended(50));
  SemSignal(gate);
  ASSERT_EQ(QueueSend(kQueue, 9), kGofOk);
  plat::SleepMs(100);
  // Paused before it could take anything.
  EXPECT_EQ(g_got, 0u);
  std::uint16_t count = 0;
  ASSERT_EQ(QueuePeek(kQueue, &count, nullptr), kGofOk);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(TasResume(50, 0), kGofOk);
  EXPECT_FALSE(Suspended(50));
  EXPECT_TRUE(Eventually([] { return g_got == 9; }));
}

TEST_F(Tasks, TaskSuspendingItselfWaitsUntilResumedOrDeleted) {
  Reset();
  ASSERT_EQ(TasCreate(SuspendSelf, 60, 100, nullptr), kGofOk);
  ASSERT_TRUE(Eventually([] { return Suspended(60); }));
  EXPECT_EQ(g_runs, 1);
  ASSERT_EQ(TasResume(60, 0), kGofOk);
  EXPECT_TRUE(Eventually([] { return g_runs == 2; }));
  // Deleting a suspended task resumes it into its end.
  ASSERT_EQ(TasCreate(SuspendSelf, 61, 100, nullptr), kGofOk);
  ASSERT_TRUE(Eventually([] { return Suspended(61); }));
  EXPECT_EQ(TasDelete(61, 0), kGofOk);
  EXPECT_EQ(g_ended, 1);
  EXPECT_EQ(g_runs, 3);
}

TEST_F(Tasks, TaskDeletingItselfHasItsWaitsEndAtOnce) {
  Reset();
  ASSERT_EQ(QueueCreate(kQueue, 10), kGofOk);
  ASSERT_EQ(TasCreate(DeleteSelfThenWait, 70, 100, nullptr), kGofOk);
  EXPECT_TRUE(Eventually([] { return g_ended == 1 && Unknown(70); }));
}

TEST_F(Tasks, PrioritiesAreKeptAsNumbers) {
  struct Case {
    std::uint16_t device;
    int thread;
  };
  const Case cases[] = {{0, 15},  {1, 2},   {49, 2},  {50, 1},   {59, 1},  {60, 0},   {79, 0},
                        {80, -1}, {84, -1}, {85, -2}, {89, -2},  {90, -15}, {255, -15}};
  for (const Case& c : cases) {
    int thread = 99;
    EXPECT_EQ(TasThreadPriority(c.device, &thread), kGofOk) << c.device;
    EXPECT_EQ(thread, c.thread) << c.device;
    ASSERT_EQ(TasSetPriority(0, c.device), kGofOk);
    GofTaskInfo info{};
    ASSERT_EQ(TasGetInfo(&info, 0), kGofOk);
    EXPECT_EQ(info.priority, c.device);
    EXPECT_EQ(info.threadPriority, c.thread);
  }
  int thread = 99;
  EXPECT_EQ(TasThreadPriority(256, &thread), kGofBadArgument);
  EXPECT_EQ(TasSetPriority(0, 256), kGofBadArgument);
  EXPECT_EQ(TasSetPriority(99, 10), kGofTaskUnknown);

  struct Back {
    int thread;
    std::uint16_t device;
    GofError err;
  };
  const Back back[] = {{15, 0, 0},   {2, 1, 0},    {1, 50, 0},   {0, 60, 0},
                       {-1, 80, 0},  {-2, 85, 0},  {-15, 100, 0}, {7, 60, kGofBadArgument}};
  for (const Back& b : back) {
    std::uint16_t p = 999;
    EXPECT_EQ(TasDevicePriority(b.thread, &p), b.err) << b.thread;
    EXPECT_EQ(p, b.device) << b.thread;
  }
}

TEST_F(Tasks, ThreadsThatAreNoTaskAndUnknownIds) {
  std::atomic<int> suspend{-1}, remove{-1}, info{-1};
  std::thread other([&] {
    GofTaskInfo i{};
    suspend = TasSuspend(0, 0);
    remove = TasDelete(0, 0);
    info = TasGetInfo(&i, 0);
  });
  other.join();
  EXPECT_EQ(suspend, kGofTaskUnknown);
  EXPECT_EQ(remove, kGofTaskUnknown);
  EXPECT_EQ(info, kGofTaskUnknown);
  EXPECT_EQ(TasSuspend(99, 0), kGofTaskUnknown);
  EXPECT_EQ(TasResume(99, 0), kGofTaskUnknown);
  EXPECT_EQ(TasSuspend(0, 2), kGofBadArgument);
  EXPECT_EQ(TasResume(0, 2), kGofBadArgument);
  EXPECT_EQ(TasAdopt(0), kGofTaskUnknown);
  EXPECT_EQ(TasAdopt(kGofTaskCount), kGofTaskUnknown);
}

TEST_F(Tasks, AdoptedThreadDeletedFromElsewhereOnlyLosesItsRecord) {
  std::atomic<int> result{-1};
  std::thread other([&] { result = TasDelete(kGofCallerTask, 0); });
  other.join();
  EXPECT_EQ(result, kGofOk);
  EXPECT_TRUE(Unknown(kGofCallerTask));
  EXPECT_EQ(TasAdopt(kGofCallerTask), kGofOk);
  EXPECT_FALSE(Unknown(0));
}

}  // namespace
