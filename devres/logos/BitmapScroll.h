#pragma once
// The scrolling rules of the bitmap preview controls, apart from any window: which scroll
// bars a bitmap needs in a view, their ranges, and where a scroll request leaves the view.
#include <cstdint>

// The scroll requests a scroll bar sends.
enum class ScrollCode { kLineUp, kLineDown, kPageUp, kPageDown, kTop, kBottom, kThumb };

struct BitmapScroll {
  // The view's size without scroll bars, the bitmap's size and the width of a scroll bar.
  // Arrange settles the bars and the view's size that remains.
  void Arrange(std::int32_t viewWidth, std::int32_t viewHeight, std::int32_t bitmapWidth, std::int32_t bitmapHeight,
               std::int32_t barWidth);
  // The new position on one axis; thumb is the bar's position for kThumb.
  std::int32_t Scroll(bool horizontal, ScrollCode code, std::int32_t thumb) const;

  std::int32_t clientWidth = 0, clientHeight = 0;  // the view less the room of the bars shown
  std::int32_t bitmapWidth = 0, bitmapHeight = 0;
  bool horizontalBar = false, verticalBar = false;
  std::int32_t x = 0, y = 0;
};
