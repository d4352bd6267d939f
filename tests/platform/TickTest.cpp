#include "platform/Tick.h"

#include <gtest/gtest.h>

namespace {

TEST(Tick, MonotonicAndLocalTimeInRange) {
  std::uint64_t a = plat::TickCount64Ms();
  plat::SleepMs(15);
  std::uint64_t b = plat::TickCount64Ms();
  EXPECT_GE(b - a, 15u);
  EXPECT_EQ(plat::TickCountMs(), static_cast<std::uint32_t>(plat::TickCount64Ms()));
  plat::LocalTime t = plat::GetLocalTime();
  EXPECT_GE(t.year, 2020);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_LE(t.weekday, 6);
  EXPECT_LT(t.millisecond, 1000);
}

}  // namespace
