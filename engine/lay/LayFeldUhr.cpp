// Analogue clock: dial, marks, hands and an optional caption.
#include <algorithm>
#include <cstdlib>

#include "engine/gr/GrFill.h"
#include "engine/gr/GrString.h"
#include "engine/gr/GrTextStyle.h"
#include "engine/lay/LayContextSaver.h"
#include "engine/lay/LayKinds.h"
#include "engine/lay/LayLabel.h"
#include "engine/lay/LayStatClock.h"

namespace {

constexpr int kLargeRadius = 21;
constexpr std::uint32_t kNoMarks = kLayAttrStil0 << 1;     // bit 25
constexpr std::uint32_t kSecondHand = kLayAttrStil0 << 2;  // bit 26

// sin of 0..90 degrees in thousandths.
constexpr std::int16_t kSin[91] = {
    0,   17,  35,  52,  70,  87,  105, 122, 139, 156, 174, 191, 208, 225, 242, 259, 276, 292, 309,
    326, 342, 358, 375, 391, 407, 423, 438, 454, 469, 485, 500, 515, 530, 545, 559, 574, 588, 602,
    616, 629, 643, 656, 669, 682, 695, 707, 719, 731, 743, 755, 766, 777, 788, 799, 809, 819, 829,
    839, 848, 857, 866, 875, 883, 891, 899, 906, 914, 921, 927, 934, 940, 946, 951, 956, 961, 966,
    970, 974, 978, 982, 985, 988, 990, 993, 995, 996, 998, 999, 999, 1000, 1000};

int Sin(int t) {
  t %= 360;
  if (t < 0) t += 360;
  if (t <= 90) return kSin[t];
  if (t <= 180) return kSin[180 - t];
  if (t <= 270) return -kSin[t - 180];
  return -kSin[360 - t];
}
int Cos(int t) { return Sin(t + 90); }

struct Dial {
  GrContext* gc;
  int cx, cy, R, rotation;
  GofPoint At(int angle, int permille) const {
    const int t = angle + rotation * 90;
    const int s = R * permille / 1000;
    return GofPoint{static_cast<std::int16_t>(cx + Sin(t) * s / 1000), static_cast<std::int16_t>(cy - Cos(t) * s / 1000)};
  }
};

void Dot(GrContext* gc, int x, int y, int w) {
  GofRect r{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(x + w),
            static_cast<std::int16_t>(y + w)};
  GrFillRect(gc, &r);
}

void ThickLine(GrContext* gc, GofPoint a, GofPoint b, int w) {
  if (a.x == b.x || a.y == b.y) {
    GofRect r{std::min(a.x, b.x), std::min(a.y, b.y), static_cast<std::int16_t>(std::max(a.x, b.x) + w),
              static_cast<std::int16_t>(std::max(a.y, b.y) + w)};
    GrFillRect(gc, &r);
    return;
  }
  int x = a.x, y = a.y;
  const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int e = dx + dy;
  for (;;) {
    Dot(gc, x, y, w);
    if (x == b.x && y == b.y) break;
    const int e2 = 2 * e;
    if (e2 >= dy) e += dy, x += sx;
    if (e2 <= dx) e += dx, y += sy;
  }
}

void Circle(GrContext* gc, int cx, int cy, int R) {
  int x = R, y = 0, d = 1 - R;
  while (x >= y) {
    const int pts[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
    for (const auto& p : pts) GrPlot(gc, static_cast<std::int16_t>(cx + p[0]), static_cast<std::int16_t>(cy + p[1]));
    ++y;
    if (d < 0) {
      d += 2 * y + 1;
    } else {
      --x;
      d += 2 * (y - x) + 1;
    }
  }
}

// Tries the caption fonts from the largest; the first that fits is drawn at the far end.
GofError Caption(GrContext* gc, const LayFieldGeometry& g, int diameter, const char* caption) {
  static constexpr int kChoices[6][2] = {{2, 15}, {2, 12}, {2, 9}, {1, 15}, {1, 12}, {1, 9}};
  const bool wide = g.width > g.height;
  for (const auto& c : kChoices) {
    const int f = c[0], gs = c[1];
    GrSetFont(gc, static_cast<std::int16_t>(0x5000 + gs));
    GrSetTextSize(gc, static_cast<std::int16_t>(f * gs));
    gc->textStyle.hScaleNum = static_cast<std::int16_t>(f);
    gc->textStyle.hScaleDen = 1;
    GrFontMetrics m{};
    std::int16_t w = 0;
    GofError err = GrGetFontMetrics(gc, &m);
    if (err == kGofOk) err = GrTextWidth(gc, 255, caption, &w);
    if (err != kGofOk) return err;
    const int h = m.ascent + m.descent;
    const bool fits = wide ? h < g.height && w < g.width - diameter : h < g.height - diameter && w < g.width;
    if (!fits) continue;
    GofPoint p = LayStartCorner(g.inner, g.rotation);
    GrMoveAlong(gc, &p, static_cast<std::int16_t>(g.width - w));
    GrMoveAcross(gc, &p, static_cast<std::int16_t>(g.height - m.descent));
    return GrStringAt(gc, 255, caption, p.x, p.y);
  }
  return kGofOk;
}

}  // namespace

GofError LayFeldUhr(LayField* f, int command, void*) {
  if (!f || !f->label) return kGofBadHandle;
  if (command != kLayCmdDraw) return kGofOk;
  const ClockRecord* c = static_cast<const ClockRecord*>(f->content.address);
  if (!c || !(f->state & kLayStateOwnCopy) || f->contentSize < sizeof(ClockRecord)) return kGofNoContent;
  GrContext* gc = &f->label->gc;
  LayContextSaver saver(gc);
  GrResetDrawMode(gc);
  LayFieldGeometry g{};
  LayFieldGetGeometry(f, &g);
  GrSetTextDirection(gc, g.rotation);
  // Moves along and across are those of left-to-right text, whatever the label's style.
  gc->textStyle.flags = static_cast<std::int16_t>(gc->textStyle.flags & ~kGrTextRtl);
  const int diameter = std::min(g.width, g.height);
  const int R = diameter / 2;
  GofPoint centre = LayStartCorner(g.inner, g.rotation);
  GrMoveAlong(gc, &centre, static_cast<std::int16_t>(R));
  GrMoveAcross(gc, &centre, static_cast<std::int16_t>(R));
  const Dial dial{gc, centre.x, centre.y, R, g.rotation};
  GofRect square{static_cast<std::int16_t>(dial.cx - R), static_cast<std::int16_t>(dial.cy - R),
                 static_cast<std::int16_t>(dial.cx + R), static_cast<std::int16_t>(dial.cy + R)};
  GrClearRect(gc, &square);
  Circle(gc, dial.cx, dial.cy, R);
  const bool large = R >= kLargeRadius;
  const GofPoint mid{static_cast<std::int16_t>(dial.cx), static_cast<std::int16_t>(dial.cy)};
  if (large && !(f->attr & kNoMarks)) {
    Dot(gc, dial.cx - 1, dial.cy - 1, 3);
    for (int a = 0; a < 360; a += 30) ThickLine(gc, dial.At(a, 980), dial.At(a, 1020), 1);
  }
  const int hours = c->hours % 12, minutes = c->minutes, seconds = c->seconds;
  const int hourAngle = hours * 30 + (large ? (minutes + 1) / 2 : 0);
  ThickLine(gc, mid, dial.At(hourAngle, 600), 2);
  const int minuteAngle = large ? minutes * 6 + (R > 50 ? seconds / 10 : 0) : (minutes / 15) * 90;
  ThickLine(gc, mid, dial.At(minuteAngle, 900), 1);
  if (large && (f->attr & kSecondHand)) ThickLine(gc, mid, dial.At(seconds * 6, 950), 1);
  if (c->caption) return Caption(gc, g, diameter, c->caption);
  return kGofOk;
}
