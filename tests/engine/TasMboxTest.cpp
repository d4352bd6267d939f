#include "engine/tas/TasMbox.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "KernelFixture.h"
#include "engine/tas/Ticks.h"

namespace {

using Mailboxes = enginetest::KernelTest;

TEST_F(Mailboxes, PostedMessageIsTakenOnce) {
  std::uint32_t box = 0, m = 0;
  EXPECT_EQ(MboxPost(&box, 0), kGofMessageZero);
  ASSERT_EQ(MboxPost(&box, 5), kGofOk);
  EXPECT_EQ(MboxPost(&box, 6), kGofMboxFull);
  ASSERT_EQ(MboxWait(&box, 0, &m), kGofOk);
  EXPECT_EQ(m, 5u);
  EXPECT_EQ(MboxPoll(&box, &m), kGofNothingToTake);
  ASSERT_EQ(MboxPost(&box, 6), kGofOk);
  ASSERT_EQ(MboxPoll(&box, &m), kGofOk);
  EXPECT_EQ(m, 6u);
}

TEST_F(Mailboxes, MessageWrittenIntoTheWordIsTakenOverButAFirstPostDropsIt) {
  std::uint32_t fresh = 77, m = 0;
  ASSERT_EQ(MboxPost(&fresh, 5), kGofOk);
  EXPECT_EQ(fresh, 0u);
  ASSERT_EQ(MboxPoll(&fresh, &m), kGofOk);
  EXPECT_EQ(m, 5u);
  EXPECT_EQ(MboxPoll(&fresh, &m), kGofNothingToTake);  // 77 was dropped
  // A word the kernel first sees in a wait keeps what it held.
  std::uint32_t held = 88;
  ASSERT_EQ(MboxPoll(&held, &m), kGofOk);
  EXPECT_EQ(m, 88u);
  EXPECT_EQ(held, 0u);
  // Written while known: moved in at the next look.
  held = 99;
  ASSERT_EQ(MboxWait(&held, 1, &m), kGofOk);
  EXPECT_EQ(m, 99u);
  // Written while the kernel still holds one: kept in the word until that one is taken.
  ASSERT_EQ(MboxPost(&held, 1), kGofOk);
  held = 2;
  ASSERT_EQ(MboxPoll(&held, &m), kGofOk);
  EXPECT_EQ(m, 1u);
  ASSERT_EQ(MboxPoll(&held, &m), kGofOk);
  EXPECT_EQ(m, 2u);
}

TEST_F(Mailboxes, WaitTimesOutInTicks) {
  std::uint32_t box = 0, m = 0;
  EXPECT_GE(enginetest::TicksTaken([&] { EXPECT_EQ(MboxWait(&box, 5, &m), kGofTimeout); }), 4u);
}

TEST_F(Mailboxes, WaitersOnOtherThreadsEachTakeOneMessage) {
  std::uint32_t box = 0;
  std::atomic<std::uint32_t> sum{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 2; ++i)
    waiters.emplace_back([&] {
      std::uint32_t m = 0;
      if (MboxWait(&box, 0, &m) == kGofOk) sum += m;
    });
  plat::SleepMs(30);
  for (std::uint32_t message : {10u, 20u})
    while (MboxPost(&box, message) == kGofMboxFull) plat::SleepMs(1);
  for (std::thread& t : waiters) t.join();
  EXPECT_EQ(sum, 30u);
}

TEST_F(Mailboxes, FiveThousandRecordsAndRemoval) {
  std::vector<std::uint32_t> boxes(kGofMboxCount + 1, 0);
  std::uint32_t m = 0;
  // Seen from the top down, so every record is inserted in front of the others.
  for (std::size_t i = kGofMboxCount; i-- > 0;) ASSERT_EQ(MboxPoll(&boxes[i], &m), kGofNothingToTake);
  EXPECT_EQ(MboxPoll(&boxes[kGofMboxCount], &m), kGofNoFreeRecord);
  EXPECT_EQ(MboxPost(&boxes[kGofMboxCount], 1), kGofNoFreeRecord);
  EXPECT_EQ(MboxWait(&boxes[kGofMboxCount], 1, &m), kGofNoFreeRecord);
  std::uint16_t count = 0;
  ASSERT_EQ(MboxCount(&count), kGofOk);
  EXPECT_EQ(count, kGofMboxCount);
  // Each record is still found by its word.
  ASSERT_EQ(MboxPost(&boxes[1234], 7), kGofOk);
  ASSERT_EQ(MboxPoll(&boxes[1234], &m), kGofOk);
  EXPECT_EQ(m, 7u);
  ASSERT_EQ(MboxRemove(&boxes[10], 100), kGofOk);
  ASSERT_EQ(MboxCount(&count), kGofOk);
  EXPECT_EQ(count, kGofMboxCount - 100);
  EXPECT_EQ(MboxPoll(&boxes[kGofMboxCount], &m), kGofNothingToTake);
  ASSERT_EQ(MboxRemove(boxes.data(), static_cast<std::uint16_t>(boxes.size())), kGofOk);
  ASSERT_EQ(MboxCount(&count), kGofOk);
  EXPECT_EQ(count, 0);
}

TEST_F(Mailboxes, RefusesNullAndMisalignedWords) {
  alignas(8) std::uint8_t bytes[8] = {};
  auto* odd = reinterpret_cast<std::uint32_t*>(bytes + 1);
  std::uint32_t m = 0;
  EXPECT_EQ(MboxPost(nullptr, 1), kGofBadArgument);
  EXPECT_EQ(MboxPost(odd, 1), kGofBadArgument);
  EXPECT_EQ(MboxWait(odd, 1, &m), kGofBadArgument);
  EXPECT_EQ(MboxPoll(nullptr, &m), kGofBadArgument);
}

TEST_F(Mailboxes, KernelStopForgetsEveryRecord) {
  std::uint32_t box = 0, m = 0;
  ASSERT_EQ(MboxPost(&box, 3), kGofOk);
  KernelExit();
  KernelInit();
  std::uint16_t count = 9;
  ASSERT_EQ(MboxCount(&count), kGofOk);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(MboxPoll(&box, &m), kGofNothingToTake);
}

}  // namespace
