#include <algorithm>
#include <cstdlib>

#include "engine/gr/GrDraw.h"
#include "engine/gr/GrFill.h"
#include "engine/mem/Mem.h"

namespace {

using grbits::Box;

// Bresenham from the current position to (x, y), both ends included; a dot is taken when
// its bit of the dash mask (restarted every 16 dots) is set.
void Bresenham(GrContext* gc, std::int32_t x1, std::int32_t y1, std::uint16_t dash) {
  std::int32_t x = gc->draw.x, y = gc->draw.y;
  const std::int32_t dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
  const std::int32_t sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
  std::int32_t err = dx + dy;
  for (std::uint32_t k = 0;; ++k) {
    if (dash & (0x8000u >> (k & 15)))
      GrPlotPoint(gc, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    if (x == x1 && y == y1) break;
    const std::int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

GofError Line(GrContext* gc, std::int16_t x, std::int16_t y, std::uint16_t dash) {
  if (!grdraw::ContextOk(gc)) return kGofNoGraphicsContext;
  grdraw::DrawScope scope(gc);
  Box span{std::min<std::int32_t>(gc->draw.x, x), std::min<std::int32_t>(gc->draw.y, y),
           std::max<std::int32_t>(gc->draw.x, x) + 1, std::max<std::int32_t>(gc->draw.y, y) + 1};
  Bresenham(gc, x, y, dash);
  gc->draw.x = x;
  gc->draw.y = y;
  scope.Touch(grbits::Cut(span, grdraw::DrawArea(gc)));
  return kGofOk;
}

// Nearest whole dot of num / den (den > 0), halves upwards.
std::int32_t RoundDiv(std::int64_t num, std::int64_t den) {
  std::int64_t n = 2 * num + den, d = 2 * den;
  std::int64_t q = n / d;
  if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
  return static_cast<std::int32_t>(q);
}

// The x crossings of scan line y with every edge that covers it (ya <= y < yb).
int Crossings(int n, const GofPoint* pts, std::int32_t y, std::int32_t* out) {
  int count = 0;
  for (int i = 0; i < n; ++i) {
    GofPoint a = pts[i], b = pts[(i + 1) % n];
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b);
    if (y < a.y || y >= b.y) continue;
    out[count++] = a.x + RoundDiv(static_cast<std::int64_t>(y - a.y) * (b.x - a.x), b.y - a.y);
  }
  std::sort(out, out + count);
  return count;
}

}  // namespace

GofError GrPlotPoint(GrContext* gc, std::int16_t x, std::int16_t y) {
  if (!grdraw::ContextOk(gc)) return kGofNoGraphicsContext;
  Box a = grdraw::DrawArea(gc);
  if (x < a.x0 || x >= a.x1 || y < a.y0 || y >= a.y1) return kGofPointOutside;
  const std::int32_t col = x - gc->originX, row = y - gc->originY;
  std::uint8_t* line = gc->bits + static_cast<std::ptrdiff_t>(row) * gc->stride;
  if (gc->bitsPerPixel == 8) {
    line[col] = static_cast<std::uint8_t>(gc->color);
  } else {
    const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (col & 7));
    if (gc->color == 0)
      line[col >> 3] |= mask;
    else
      line[col >> 3] &= static_cast<std::uint8_t>(~mask);
  }
  return kGofOk;
}

GofError GrLineTo(GrContext* gc, std::int16_t x, std::int16_t y) { return Line(gc, x, y, 0xFFFF); }

GofError GrDashedLine(GrContext* gc, std::int16_t x, std::int16_t y) {
  if (!grdraw::ContextOk(gc)) return kGofNoGraphicsContext;
  return Line(gc, x, y, gc->device->dashMask);
}

GofError GrPolygonFill(GrContext* gc, int n, const GofPoint* points, std::int16_t mode,
                       const std::uint16_t* pattern) {
  if (!grdraw::ContextOk(gc)) return kGofNoGraphicsContext;
  if (n < 3) return kGofOk;
  if (!points) return kGofBadArgument;
  if (!pattern) pattern = GrBuiltinPattern(kGrPatternBlack);
  Box box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (int i = 1; i < n; ++i) {
    box.x0 = std::min<std::int32_t>(box.x0, points[i].x);
    box.y0 = std::min<std::int32_t>(box.y0, points[i].y);
    box.x1 = std::max<std::int32_t>(box.x1, points[i].x);
    box.y1 = std::max<std::int32_t>(box.y1, points[i].y);
  }
  Box c = grbits::Cut(box, grdraw::DrawArea(gc));
  if (c.empty()) return kGofOk;
  void* p = nullptr;
  if (MemAlloc(0, sizeof(std::int32_t) * static_cast<std::size_t>(n), &p) != kGofOk)
    return kGofOutOfMemory;
  std::int32_t* xs = static_cast<std::int32_t*>(p);
  grdraw::DrawScope scope(gc);
  for (std::int32_t y = c.y0; y < c.y1; ++y) {
    const int count = Crossings(n, points, y, xs);
    const std::int32_t row = y - gc->originY;
    for (int i = 0; i + 1 < count; i += 2) {
      std::int32_t x0 = std::max(xs[i], c.x0), x1 = std::min(xs[i + 1], c.x1);
      if (x0 >= x1) continue;
      GrSpanFill(gc, static_cast<std::int16_t>(row), static_cast<std::int16_t>(x0 - gc->originX),
                 static_cast<std::int16_t>(x1 - gc->originX), pattern[row & 15], mode);
    }
  }
  scope.Touch(c);
  MemFree(0, p);
  return kGofOk;
}
