#include "engine/mem/MemPool.h"
#include "engine/mem/MemPoison.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

constexpr std::uint16_t kPool = 1;

// A pool over an area of its own; both pools are forgotten afterwards.
class Pools : public ::testing::Test {
 protected:
  void SetUp() override { Init(kPool, 256); }
  void TearDown() override { PoolReset(); }
  // A new area: the old one is the caller's again (open to writes) once the pool lies on
  // the new one.
  void Init(std::uint16_t pool, std::size_t size) {
    std::vector<std::uint8_t> area(size, 0);
    ASSERT_EQ(PoolInit(pool, area.data(), area.data() + size), kGofOk);
    area_.swap(area);
  }
  void* Alloc(std::size_t length) {
    void* p = nullptr;
    EXPECT_EQ(PoolAlloc(kPool, length, &p), kGofOk) << length;
    return p;
  }
  std::uint32_t SizeOf(const void* p) {
    std::uint32_t size = 99;
    EXPECT_EQ(PoolBlockSize(kPool, p, &size), kGofOk);
    return size;
  }
  // The largest block the pool can hand out now.
  std::uint32_t Largest() {
    for (std::uint32_t n = static_cast<std::uint32_t>(area_.size()); n > 0; --n) {
      void* p = nullptr;
      if (PoolAlloc(kPool, n, &p) == kGofOk) {
        PoolFree(kPool, p);
        return n;
      }
    }
    return 0;
  }
  std::vector<std::uint8_t> area_;
};

TEST_F(Pools, BlockIsTheLengthAndGuardRoundedUpToFourBytes) {
  struct Case {
    std::size_t length;
    std::uint32_t block;
  };
  const Case cases[] = {{1, 4}, {2, 4}, {3, 8}, {6, 8}, {7, 12}, {30, 32}};
  std::uint32_t inUse = 0;
  for (const Case& c : cases) {
    void* p = Alloc(c.length);
    EXPECT_EQ(SizeOf(p), c.block) << c.length;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 4, 0u);
    auto* guard = static_cast<std::uint8_t*>(p) + c.block - 2;
    EXPECT_EQ(guard[0] | guard[1] << 8, kGofPoolGuard) << c.length;
    inUse += c.block;
  }
  GofPoolInfo info{};
  ASSERT_EQ(PoolGetInfo(kPool, &info), kGofOk);
  EXPECT_EQ(info.inUse, inUse);
  EXPECT_EQ(info.peak, inUse);
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(PoolAlloc(kPool, 0, &none), kGofOutOfMemory);
  EXPECT_EQ(none, nullptr);
}

TEST_F(Pools, SetUpRefusals) {
  std::uint8_t small[40];
  EXPECT_EQ(PoolInit(2, small, small + sizeof small), kGofBadPool);
  EXPECT_EQ(PoolInit(0, small, small + 19), kGofPoolTooSmall);
  EXPECT_EQ(PoolInit(0, small + 10, small), kGofPoolTooSmall);
  EXPECT_EQ(PoolInit(0, nullptr, small), kGofPoolTooSmall);
  void* p = nullptr;
  EXPECT_EQ(PoolAlloc(0, 4, &p), kGofBadPool);  // pool 0 is not set up
  EXPECT_EQ(PoolAlloc(2, 4, &p), kGofBadPool);
  EXPECT_EQ(PoolFree(2, p), kGofBadPool);
  // Pool 0 fills its area with 0xFF first; pool 1 leaves it.
  std::vector<std::uint8_t> zero(64, 0);
  ASSERT_EQ(PoolInit(0, zero.data(), zero.data() + zero.size()), kGofOk);
  EXPECT_EQ(zero.back(), 0xFF);
  EXPECT_EQ(area_.back(), 0);
}

TEST_F(Pools, ExhaustedPoolRefusesAndFreedBlocksMergeBack) {
  const std::uint32_t whole = Largest();
  std::vector<void*> blocks;
  void* p = nullptr;
  while (PoolAlloc(kPool, 10, &p) == kGofOk) blocks.push_back(p);
  EXPECT_EQ(PoolAlloc(kPool, 10, &p), kGofPoolExhausted);
  ASSERT_GT(blocks.size(), 5u);
  GofPoolInfo info{};
  ASSERT_EQ(PoolGetInfo(kPool, &info), kGofOk);
  EXPECT_EQ(info.inUse, blocks.size() * 12);
  // Free every other block, then the rest: each frees into free neighbours on both sides.
  for (std::size_t i = 0; i < blocks.size(); i += 2) ASSERT_EQ(PoolFree(kPool, blocks[i]), kGofOk);
  EXPECT_LT(Largest(), whole);
  for (std::size_t i = 1; i < blocks.size(); i += 2) ASSERT_EQ(PoolFree(kPool, blocks[i]), kGofOk);
  EXPECT_EQ(Largest(), whole);
  ASSERT_EQ(PoolGetInfo(kPool, &info), kGofOk);
  EXPECT_EQ(info.inUse, 0u);
}

TEST_F(Pools, DamagedGuardKeepsTheBlockAndRemembersIt) {
  auto* p = static_cast<std::uint8_t*>(Alloc(6));
  p[6] = 0;
  p[7] = 0;
  EXPECT_EQ(PoolFree(kPool, p), kGofDamagedBlock);
  EXPECT_EQ(SizeOf(p), 8u);
  GofPoolInfo info{};
  ASSERT_EQ(PoolGetInfo(kPool, &info), kGofOk);
  EXPECT_EQ(info.damaged, p);
  p[6] = kGofPoolGuard & 0xFF;
  p[7] = kGofPoolGuard >> 8;
  EXPECT_EQ(PoolFree(kPool, p), kGofOk);
  EXPECT_EQ(SizeOf(p), 0u);
}

TEST_F(Pools, FreeOfWhatIsNoBlockIsRefusedAndChangesNothing) {
  auto* p = static_cast<std::uint8_t*>(Alloc(20));
  auto* q = static_cast<std::uint8_t*>(Alloc(20));
  std::uint8_t outside[8];
  void* const bad[] = {p + 1, p + 2, p + 4, q - 2, outside, nullptr, area_.data() + area_.size()};
  for (void* b : bad) EXPECT_EQ(PoolFree(kPool, b), kGofOutOfMemory) << b;
  EXPECT_EQ(SizeOf(p), 24u);
  EXPECT_EQ(SizeOf(p + 4), 0u);
  ASSERT_EQ(PoolFree(kPool, p), kGofOk);
  EXPECT_EQ(PoolFree(kPool, p), kGofOutOfMemory);  // already free
  EXPECT_EQ(SizeOf(q), 24u);
}

TEST_F(Pools, FreeListLeadingOutsideThePoolIsReported) {
  auto* p = static_cast<std::uint8_t*>(Alloc(8));
  Alloc(8);
  ASSERT_EQ(PoolFree(kPool, p), kGofOk);
  // The freed block is too small for the request; its first word links the free list on to
  // the rest of the pool. Point it far away.
  std::memset(p, 0x7F, 4);
  void* q = nullptr;
  EXPECT_EQ(PoolAlloc(kPool, 200, &q), kGofBlockOutsidePool);
}

TEST_F(Pools, BitElevenIsStrippedFromThePoolNumber) {
  void* p = nullptr;
  ASSERT_EQ(PoolAlloc(kGofPoolFlagBit11 | kPool, 5, &p), kGofOk);
  EXPECT_EQ(SizeOf(p), 8u);
  EXPECT_EQ(PoolFree(kGofPoolFlagBit11 | kPool, p), kGofOk);
}

TEST_F(Pools, TrimTakesTheEndOfTheLastFreeBlock) {
  const std::uint32_t whole = Largest();
  ASSERT_EQ(PoolTrimEnd(kPool, 30), kGofOk);  // 32 bytes
  EXPECT_EQ(Largest(), whole - 32);
  EXPECT_EQ(PoolTrimEnd(kPool, whole), kGofPoolExhausted);
  void* p = Alloc(Largest());
  EXPECT_EQ(PoolTrimEnd(kPool, 4), kGofPoolExhausted);  // the last block is in use
  EXPECT_EQ(PoolFree(kPool, p), kGofOk);
}

TEST_F(Pools, ThreadsShareAPoolWithoutDamage) {
  Init(kPool, 4096);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 2000; ++i) {
        void* p = nullptr;
        if (PoolAlloc(kPool, 1 + i % 40, &p) == kGofOk) {
          ASSERT_EQ(PoolFree(kPool, p), kGofOk);
        }
      }
    });
  for (std::thread& t : threads) t.join();
  GofPoolInfo info{};
  ASSERT_EQ(PoolGetInfo(kPool, &info), kGofOk);
  EXPECT_EQ(info.inUse, 0u);
  EXPECT_EQ(info.damaged, nullptr);
}

// In the sanitizer build a free block's bytes are poisoned, so that a use after free inside
// the pool is reported like one on the heap; headers and free-list links stay open.
TEST_F(Pools, FreeBlocksArePoisonedForTheSanitizer) {
  if (!kMemPoisoning) GTEST_SKIP() << "only the sanitizer build poisons";
  auto* a = static_cast<std::uint8_t*>(Alloc(40));
  auto* b = static_cast<std::uint8_t*>(Alloc(40));
  auto* rest = b + 48;  // the link of the free block after b (its header lies before)
  EXPECT_FALSE(MemIsPoisoned(a)) << "handed out";
  EXPECT_FALSE(MemIsPoisoned(a + 39));
  EXPECT_FALSE(MemIsPoisoned(rest - 4)) << "the header of the rest";
  EXPECT_TRUE(MemIsPoisoned(rest + 8));
  ASSERT_EQ(PoolFree(kPool, a), kGofOk);
  EXPECT_FALSE(MemIsPoisoned(a)) << "the link";
  EXPECT_TRUE(MemIsPoisoned(a + 8));
  EXPECT_TRUE(MemIsPoisoned(a + 36));
  // Merged with both neighbours, b's header lies inside the free block.
  ASSERT_EQ(PoolFree(kPool, b), kGofOk);
  EXPECT_TRUE(MemIsPoisoned(b - 4));
  EXPECT_TRUE(MemIsPoisoned(b + 20));
  // Handed out again, the same bytes are open.
  auto* c = static_cast<std::uint8_t*>(Alloc(90));
  EXPECT_EQ(c, a);
  for (int i = 0; i < 90; ++i) ASSERT_FALSE(MemIsPoisoned(c + i)) << i;
  // A trim gives the end back to the caller, and so does forgetting the pool.
  ASSERT_EQ(PoolTrimEnd(kPool, 16), kGofOk);
  EXPECT_FALSE(MemIsPoisoned(area_.data() + area_.size() - 8));
  PoolReset();
  for (std::size_t i = 0; i < area_.size(); ++i) ASSERT_FALSE(MemIsPoisoned(area_.data() + i)) << i;
}

TEST_F(Pools, UseOfAFreedBlockIsReported) {
  if (!kMemPoisoning) GTEST_SKIP() << "only the sanitizer build poisons";
  auto* p = static_cast<volatile std::uint8_t*>(Alloc(64));
  p[20] = 1;
  ASSERT_EQ(PoolFree(kPool, const_cast<std::uint8_t*>(p)), kGofOk);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(p[20] = 2, "use-after-poison");
}

TEST_F(Pools, HighestPeakOutlivesANewSetUp) {
  void* p = Alloc(100);
  ASSERT_EQ(PoolFree(kPool, p), kGofOk);
  Init(kPool, 128);
  GofPoolInfo info{};
  ASSERT_EQ(PoolGetInfo(kPool, &info), kGofOk);
  EXPECT_EQ(info.peak, 0u);
  EXPECT_EQ(info.highestPeak, 104u);
  PoolReset();
  EXPECT_EQ(PoolGetInfo(kPool, &info), kGofBadPool);
}

}  // namespace
