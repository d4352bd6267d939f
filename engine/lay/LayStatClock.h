#pragma once
// Content records of the statistics and clock fields.
#include <cstddef>
#include <cstdint>

struct StatRecord {
  std::int16_t barWidth = 10;
  std::int16_t gap = 0;
  std::int32_t xStep = 1;
  std::int32_t xFirst = 0;
  std::int32_t rangeLow = INT32_MIN;  // highlighted: rangeLow <= x < rangeHigh
  std::int32_t rangeHigh = INT32_MAX;
  std::int16_t xOffset = 0;
  std::int16_t reserved1 = 0;
  std::int16_t bottomMargin = 0;
  std::int16_t rotation = 0;
  std::int16_t unit = 1;  // dots per value
  std::int16_t reserved2 = 1;
  std::int16_t patternInside = 4;
  std::int16_t patternOutside = 6;
  std::int16_t chart[4] = {0, 0, 0, 0};
  std::int16_t bars = 0;
  const std::int16_t* values = nullptr;
  std::int16_t font = 0x500C;
  std::int16_t fontSize = 12;
  std::int16_t reserved3[2] = {0, 0};
  std::int16_t titleX = 0, titleY = 0;
  const char* title = nullptr;
  std::int16_t showX = 1;
  std::int16_t showHeight = 1;
  std::int16_t frame = 0;
  const char* xFormat = "%d";
  const char* heightFormat = "%d";
};

struct ClockRecord {
  std::int16_t seconds = 0, minutes = 0, hours = 0;
  std::int16_t reserved[3] = {0, 0, 0};
  const char* caption = nullptr;
};

// The designer's sample: 7 bars of width 13, gap 4, first at x 5, bottom margin 20, x step
// 10, highlighted 20 to 50, title "Statistik", values from the sample generator mod 100.
inline constexpr int kLaySampleBars = 7;
inline constexpr char kLaySampleTitle[] = "Statistik";
