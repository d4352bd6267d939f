#pragma once
// Monotonic tick count, sleeping and local time.
#include <cstdint>

namespace plat {

// Milliseconds of a monotonic clock, wrapping at 2^32 like the Windows tick count.
std::uint32_t TickCountMs();
// The same clock without the wrap.
std::uint64_t TickCount64Ms();

void SleepMs(std::uint32_t ms);

struct LocalTime {
  int year;     // e.g. 2024
  int month;    // 1-12
  int day;      // 1-31
  int hour;     // 0-23
  int minute;   // 0-59
  int second;   // 0-59 (60 in a leap second)
  int weekday;  // 0 = Sunday
  int millisecond;
};

LocalTime GetLocalTime();

}  // namespace plat
