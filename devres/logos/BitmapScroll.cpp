#include "devres/logos/BitmapScroll.h"

#include <algorithm>

namespace {
constexpr std::int32_t kPageStep = 20;
}  // namespace

void BitmapScroll::Arrange(std::int32_t viewWidth, std::int32_t viewHeight, std::int32_t width, std::int32_t height,
                           std::int32_t barWidth) {
  clientWidth = viewWidth;
  clientHeight = viewHeight;
  bitmapWidth = width;
  bitmapHeight = height;
  x = y = 0;
  // A vertical bar narrows the view, which can then need a horizontal bar as well.
  horizontalBar = width > clientWidth;
  if (horizontalBar) clientHeight -= barWidth;
  verticalBar = height > clientHeight;
  if (verticalBar) {
    clientWidth -= barWidth;
    if (!horizontalBar && width > clientWidth) {
      horizontalBar = true;
      clientHeight -= barWidth;
    }
  }
}

std::int32_t BitmapScroll::Scroll(bool horizontal, ScrollCode code, std::int32_t thumb) const {
  std::int32_t p = horizontal ? x : y;
  switch (code) {
    case ScrollCode::kLineUp:
    case ScrollCode::kTop: p -= 1; break;
    case ScrollCode::kLineDown:
    case ScrollCode::kBottom: p += 1; break;
    case ScrollCode::kPageUp: p -= kPageStep; break;
    case ScrollCode::kPageDown: p += kPageStep; break;
    case ScrollCode::kThumb: p = thumb; break;
  }
  p = std::max(p, 0);
  const std::int32_t end = horizontal ? bitmapWidth - clientWidth : bitmapHeight - clientHeight;
  // A bitmap that fits has no room to scroll: it stays at 0.
  return std::max(std::min(p, end), 0);
}
