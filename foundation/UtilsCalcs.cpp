#include "foundation/UtilsCalcs.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// One mapping for the whole program; a resize sets it right before its fields scale.
ScalingState g_scaling;

std::int32_t Round32(double v) {
  // trunc(v + 0.5) as the fields expect it, held inside 32 bits (and NaN as 0).
  const double t = std::trunc(v + 0.5);
  if (!(t == t)) return 0;
  return static_cast<std::int32_t>(std::clamp(t, -2147483648.0, 2147483647.0));
}

// (x2 − x0) / (x1 − x0): what takes x1 to x2 around x0.
double Factor(std::int32_t x0, std::int32_t x1, std::int32_t x2) {
  const double oldExtent = static_cast<double>(x1) - x0;
  if (oldExtent == 0) return 1.0;
  return (static_cast<double>(x2) - x0) / oldExtent;
}

}  // namespace

Point ScalingState::Map(Point p) const {
  if (p == origin) return p;
  return {Round32(p.x * factorX + offsetX), Round32(p.y * factorY + offsetY)};
}

double CUtilsCalcs::Minimum(double a, double b, double c, double d) { return std::min({a, b, c, d}); }

void CUtilsCalcs::SetScaling(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                             std::int32_t y2) {
  g_scaling.origin = {x0, y0};
  g_scaling.factorX = Factor(x0, x1, x2);
  g_scaling.factorY = Factor(y0, y1, y2);
  g_scaling.offsetX = (1.0 - g_scaling.factorX) * x0;
  g_scaling.offsetY = (1.0 - g_scaling.factorY) * y0;
}

const ScalingState& CUtilsCalcs::GetScaling() { return g_scaling; }

Rect CUtilsCalcs::MoveRectInside(Rect rect, const Rect& bounds) {
  if (bounds.Width() < rect.Width()) {
    rect.left = bounds.left;
    rect.right = bounds.right;
  }
  if (bounds.Height() < rect.Height()) {
    rect.top = bounds.top;
    rect.bottom = bounds.bottom;
  }
  auto moveX = [&rect](std::int32_t dx) { rect.left += dx; rect.right += dx; };
  auto moveY = [&rect](std::int32_t dy) { rect.top += dy; rect.bottom += dy; };
  if (rect.left < bounds.left) moveX(bounds.left - rect.left);
  if (rect.right > bounds.right) moveX(-(rect.right - bounds.right));
  if (rect.top < bounds.top) moveY(bounds.top - rect.top);
  if (rect.bottom > bounds.bottom) moveY(-(rect.bottom - bounds.bottom));
  return rect;
}

bool CUtilsCalcs::GetResizePoints(int handle, const Rect& oldRect, const Rect& newRect, Point* oldVector,
                                  Point* newVector) {
  Point anchor;
  Point oldCorner;
  Point newCorner;
  bool known = true;
  switch (handle) {
    case kHandleTopLeft: case kHandleTop: case kHandleLeft:
      anchor = oldRect.BottomRight();
      oldCorner = oldRect.TopLeft();
      newCorner = newRect.TopLeft();
      break;
    case kHandleTopRight:
      anchor = {oldRect.left, oldRect.bottom};
      oldCorner = {oldRect.right, oldRect.top};
      newCorner = {newRect.right, newRect.top};
      break;
    case kHandleBottomRight: case kHandleRight: case kHandleBottom:
      anchor = oldRect.TopLeft();
      oldCorner = oldRect.BottomRight();
      newCorner = newRect.BottomRight();
      break;
    case kHandleBottomLeft:
      anchor = {oldRect.right, oldRect.top};
      oldCorner = {oldRect.left, oldRect.bottom};
      newCorner = {newRect.left, newRect.bottom};
      break;
    default:
      anchor = oldRect.TopLeft();
      oldCorner = newCorner = newRect.TopLeft();
      known = false;
      break;
  }
  if (oldVector) *oldVector = oldCorner - anchor;
  if (newVector) *newVector = newCorner - anchor;
  return known;
}

}  // namespace qel
