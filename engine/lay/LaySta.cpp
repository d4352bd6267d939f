// Bar chart with value and height labels and a title.
#include <cstring>

#include "engine/fmt/GofFormat.h"
#include "engine/gr/GrFill.h"
#include "engine/gr/GrString.h"
#include "engine/gr/GrTextStyle.h"
#include "engine/lay/LayContextSaver.h"
#include "engine/lay/LayKinds.h"
#include "engine/lay/LayLabel.h"
#include "engine/lay/LayStatClock.h"

namespace {

struct Chart {
  GofRect r;
  int rotation;
  GofRect Bar(int a, int b, int c, int d) const { return LayTurnRect(r, rotation, a, b, c, d); }
  GofPoint Point(int a, int b) const {
    const GofRect p = Bar(a, b, 0, 0);
    return GofPoint{p.x0, p.y0};
  }
};

// A label centred on a bar along the chart, its base line at across position b.
GofError CentredLabel(GrContext* gc, const Chart& chart, const char* text, int a, int width, int b) {
  std::int16_t t = 0;
  GofError err = GrTextWidth(gc, 255, text, &t);
  if (err != kGofOk) return err;
  const GofPoint p = chart.Point(a + (width - t) / 2, b);
  return GrStringAt(gc, 255, text, p.x, p.y);
}

int Digits(const char* s) {
  int n = 0;
  for (; *s; ++s) n += (*s >= '0' && *s <= '9') || *s == '-';
  return n;
}

}  // namespace

GofError LaySta(LayField* f, int command, void*) {
  if (!f || !f->label) return kGofBadHandle;
  if (command != kLayCmdDraw) return kGofOk;
  StatRecord* s = static_cast<StatRecord*>(const_cast<void*>(f->content.address));
  if (!s || !(f->state & kLayStateOwnCopy) || f->contentSize < sizeof(StatRecord)) return kGofNoContent;
  LayFieldGeometry g{};
  LayFieldGetGeometry(f, &g);
  const Chart chart{g.inner, g.rotation};
  s->chart[0] = g.inner.x0, s->chart[1] = g.inner.y0, s->chart[2] = g.inner.x1, s->chart[3] = g.inner.y1;
  s->rotation = g.rotation;
  GrContext* gc = &f->label->gc;
  GrResetDrawMode(gc);
  LayContextSaver saver(gc);
  GrSetFont(gc, s->font);
  GrSetTextSize(gc, s->fontSize);
  GrSetTextDirection(gc, g.rotation);
  GrFontMetrics m{};
  GofError err = GrGetFontMetrics(gc, &m);
  if (err != kGofOk) return err;

  char text[32];
  GofFormat(text, sizeof text, s->xFormat, s->xFirst);
  std::int16_t zero = 0;
  if ((err = GrTextWidth(gc, 255, "0", &zero)) != kGofOk) return err;
  const int step = s->barWidth + s->gap;
  int k = step > 0 ? zero * Digits(text) / step : 0;
  if (k < 0) k = 0;

  GofRect clip{};
  GrRectIntersect(&gc->clip, &g.inner, &clip);
  GrSetClip(gc, &clip);
  GrClearRect(gc, &g.inner);
  if (s->frame) GrFrameRect(gc, &g.inner);

  const int H = g.height;
  for (int i = 0; i < s->bars && s->values; ++i) {
    const int h = s->values[i] * s->unit;
    const std::int32_t x = s->xFirst + i * s->xStep;
    const int a = s->xOffset + i * step;
    const int top = H - s->bottomMargin - h;
    GofRect bar = chart.Bar(a, top, s->barWidth, h);
    GrResetDrawMode(gc);
    GrFrameRect(gc, &bar);
    GofRect in{static_cast<std::int16_t>(bar.x0 + 1), static_cast<std::int16_t>(bar.y0 + 1),
               static_cast<std::int16_t>(bar.x1 - 1), static_cast<std::int16_t>(bar.y1 - 1)};
    const bool inside = s->rangeLow <= x && x < s->rangeHigh;
    GrSetPattern(gc, RscRefNumber(static_cast<std::uint16_t>(inside ? s->patternInside : s->patternOutside)));
    GrFillRect(gc, &in);
    if (i % (k + 1) != 0) continue;
    if (s->showHeight) {
      GofFormat(text, sizeof text, s->heightFormat, h);
      if ((err = CentredLabel(gc, chart, text, a, s->barWidth, top - m.descent)) != kGofOk) return err;
    }
    if (s->showX) {
      GofFormat(text, sizeof text, s->xFormat, x);
      if ((err = CentredLabel(gc, chart, text, a, s->barWidth, top + h + m.ascent)) != kGofOk) return err;
    }
  }
  if (s->title) {
    const GofPoint p = chart.Point(s->titleX, s->titleY + m.ascent);
    if ((err = GrStringAt(gc, 255, s->title, p.x, p.y)) != kGofOk) return err;
  }
  return kGofOk;
}
