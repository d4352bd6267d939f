#include "engine/tas/TasQueue.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "KernelFixture.h"
#include "engine/tas/Ticks.h"

namespace {

using Queues = enginetest::KernelTest;

std::vector<std::uint32_t> Drain(std::uint16_t id) {
  std::vector<std::uint32_t> got;
  std::uint32_t e = 0;
  while (QueueTryReceive(id, &e) == kGofOk) got.push_back(e);
  return got;
}

TEST_F(Queues, UrgentElementsComeFirstThenTheRingInOrder) {
  struct Step {
    bool urgent;
    std::uint32_t element;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::uint32_t> received;
  };
  const Case cases[] = {
      {"plain", {{false, 1}, {false, 2}, {false, 3}}, {1, 2, 3}},
      {"urgent last", {{false, 1}, {false, 2}, {true, 9}}, {9, 1, 2}},
      {"two urgent", {{false, 1}, {true, 7}, {true, 8}}, {8, 7, 1}},
      {"urgent only", {{true, 5}}, {5}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(QueueCreate(10, 5), kGofOk) << c.name;
    for (const Step& s : c.steps)
      ASSERT_EQ(s.urgent ? QueueSendUrgent(10, s.element) : QueueSend(10, s.element), kGofOk);
    std::uint16_t count = 0;
    std::uint32_t next = 0;
    ASSERT_EQ(QueuePeek(10, &count, &next), kGofOk);
    EXPECT_EQ(count, c.steps.size()) << c.name;
    EXPECT_EQ(next, c.received.front()) << c.name;
    EXPECT_EQ(Drain(10), c.received) << c.name;
    ASSERT_EQ(QueueDelete(10, 0), kGofOk);
  }
}

TEST_F(Queues, RingWrapsAndFullQueueRefuses) {
  ASSERT_EQ(QueueCreate(3, 2), kGofOk);
  std::uint32_t e = 0;
  // Around the ring a few times.
  for (std::uint32_t i = 1; i <= 7; ++i) {
    ASSERT_EQ(QueueSend(3, i), kGofOk);
    ASSERT_EQ(QueueTryReceive(3, &e), kGofOk);
    EXPECT_EQ(e, i);
  }
  ASSERT_EQ(QueueSend(3, 10), kGofOk);
  ASSERT_EQ(QueueSend(3, 11), kGofOk);
  EXPECT_EQ(QueueSend(3, 12), kGofQueueFull);
  EXPECT_EQ(QueueSendUrgent(3, 13), kGofOk);  // the front slot is still free
  EXPECT_EQ(QueueSendUrgent(3, 14), kGofQueueFull);
  std::uint16_t count = 0;
  ASSERT_EQ(QueuePeek(3, &count, &e), kGofOk);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Drain(3), (std::vector<std::uint32_t>{13, 10, 11}));
  ASSERT_EQ(QueuePeek(3, &count, &e), kGofOk);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(e, 0u);
  EXPECT_EQ(QueueTryReceive(3, &e), kGofNothingToTake);
  // Capacity 0: only the front slot.
  ASSERT_EQ(QueueCreate(4, 0), kGofOk);
  EXPECT_EQ(QueueSend(4, 1), kGofQueueFull);
  EXPECT_EQ(QueueSendUrgent(4, 2), kGofOk);
  EXPECT_EQ(QueueSendUrgent(4, 3), kGofQueueFull);
  EXPECT_EQ(Drain(4), (std::vector<std::uint32_t>{2}));
}

TEST_F(Queues, IdsAndModes) {
  EXPECT_EQ(QueueCreate(0, 1), kGofBadArgument);
  EXPECT_EQ(QueueCreate(600, 1), kGofBadArgument);
  ASSERT_EQ(QueueCreate(599, 1), kGofOk);
  EXPECT_EQ(QueueCreate(599, 1), kGofBadQueue);
  EXPECT_EQ(QueueDelete(599, 2), kGofBadArgument);
  std::uint32_t e = 0;
  std::uint16_t count = 0;
  for (std::uint16_t id : {0, 1, 600, 65535}) {
    EXPECT_EQ(QueueSend(id, 1), kGofBadQueue) << id;
    EXPECT_EQ(QueueSendUrgent(id, 1), kGofBadQueue) << id;
    EXPECT_EQ(QueueReceive(id, 1, &e), kGofBadQueue) << id;
    EXPECT_EQ(QueueTryReceive(id, &e), kGofBadQueue) << id;
    EXPECT_EQ(QueuePeek(id, &count, &e), kGofBadQueue) << id;
    EXPECT_EQ(QueueDelete(id, 0), kGofBadQueue) << id;
  }
  ASSERT_EQ(QueueDelete(599, 1), kGofOk);
  EXPECT_EQ(QueueSend(599, 1), kGofBadQueue);
}

TEST_F(Queues, ElementPoolIsSharedAndRoomOfADeletedQueueIsTakenAgain) {
  ASSERT_EQ(QueueCreate(1, kGofQueuePoolElements - 1), kGofOk);
  EXPECT_EQ(QueueCreate(2, 0), kGofNoMemory);
  ASSERT_EQ(QueueDelete(1, 0), kGofOk);
  // 100 + 13468 elements fill the pool exactly.
  ASSERT_EQ(QueueCreate(1, 99), kGofOk);
  ASSERT_EQ(QueueCreate(2, kGofQueuePoolElements - 100 - 1), kGofOk);
  EXPECT_EQ(QueueCreate(3, 0), kGofNoMemory);
  ASSERT_EQ(QueueDelete(1, 0), kGofOk);
  EXPECT_EQ(QueueCreate(3, 100), kGofNoMemory);
  ASSERT_EQ(QueueCreate(3, 99), kGofOk);
  // The two queues in the pool do not disturb each other.
  ASSERT_EQ(QueueSend(3, 33), kGofOk);
  ASSERT_EQ(QueueSend(2, 22), kGofOk);
  EXPECT_EQ(Drain(3), (std::vector<std::uint32_t>{33}));
  EXPECT_EQ(Drain(2), (std::vector<std::uint32_t>{22}));
  KernelExit();
  KernelInit();
  EXPECT_EQ(QueueCreate(1, kGofQueuePoolElements - 1), kGofOk);
}

TEST_F(Queues, ReceiveTimesOutInTicks) {
  ASSERT_EQ(QueueCreate(8, 4), kGofOk);
  std::uint32_t e = 0;
  EXPECT_GE(enginetest::TicksTaken([&] { EXPECT_EQ(QueueReceive(8, 5, &e), kGofTimeout); }), 4u);
}

TEST_F(Queues, ReceiverOnAnotherThreadIsWokenBySendAndByDelete) {
  ASSERT_EQ(QueueCreate(8, 4), kGofOk);
  std::uint32_t got = 0;
  auto receive = [&] { return QueueReceive(8, 0, &got); };
  EXPECT_EQ(enginetest::WaitEndedBy(receive, [] { QueueSend(8, 42); }), kGofOk);
  EXPECT_EQ(got, 42u);
  // A receiver waiting without limit on a queue that is deleted ends with 12.
  EXPECT_EQ(enginetest::WaitEndedBy(receive, [] { QueueDelete(8, 0); }), kGofBadQueue);
}

TEST_F(Queues, ManySendersOneReceiverLoseNothing) {
  ASSERT_EQ(QueueCreate(9, 8), kGofOk);
  constexpr int kEach = 500;
  std::vector<std::thread> senders;
  for (int s = 0; s < 3; ++s)
    senders.emplace_back([s] {
      for (int i = 0; i < kEach; ++i)
        while (QueueSend(9, static_cast<std::uint32_t>(s * kEach + i + 1)) == kGofQueueFull)
          std::this_thread::yield();
    });
  std::uint64_t sum = 0;
  std::uint32_t e = 0;
  for (int i = 0; i < 3 * kEach; ++i) {
    ASSERT_EQ(QueueReceive(9, 0, &e), kGofOk);
    sum += e;
  }
  for (std::thread& t : senders) t.join();
  EXPECT_EQ(sum, std::uint64_t{3 * kEach} * (3 * kEach + 1) / 2);
  EXPECT_EQ(QueueTryReceive(9, &e), kGofNothingToTake);
}

TEST_F(Queues, FailuresGoToTheErrorHook) {
  enginetest::HookReports reports;
  ASSERT_EQ(QueueCreate(7, 0), kGofOk);
  std::uint32_t e = 0;
  EXPECT_EQ(QueueTryReceive(7, &e), kGofNothingToTake);  // an answer, not a failure
  EXPECT_EQ(reports.Get(), "");
  EXPECT_EQ(QueueSend(7, 1), kGofQueueFull);
  EXPECT_EQ(reports.Get(), "tasq;");
}

}  // namespace
