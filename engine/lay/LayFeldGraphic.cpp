// Lines and rectangles.
#include "engine/gr/GrFill.h"
#include "engine/lay/LayKinds.h"
#include "engine/lay/LayLabel.h"

namespace {

enum LinePlacement { kWhole = 0, kByRotation = 1, kTop = 2, kRight = 3, kBottom = 4, kAcross = 5, kHorizontal = 6 };
enum RectStyle { kFilled = 0, kFramed = 1, kDoubleFramed = 3 };

GofRect LineRect(const GofRect& in, int placement, int rotation, int w) {
  GofRect r = in;
  const auto s16 = [](int v) { return static_cast<std::int16_t>(v); };
  const int vx = in.x0 + ((in.x1 - in.x0) >> 1) - (w >> 1);
  const int hy = in.y0 + ((in.y1 - in.y0) >> 1) - (w >> 1);
  if (placement == kByRotation) placement = rotation == 0 ? -1 : rotation == 1 ? kTop : rotation == 2 ? kRight : kBottom;
  if (placement == kAcross) placement = (rotation & 1) ? kHorizontal : -2;
  switch (placement) {
    case -1: r.x1 = s16(in.x0 + w); break;                     // left edge
    case kTop: r.y1 = s16(in.y0 + w); break;
    case kRight: r.x0 = s16(in.x1 - w); break;
    case kBottom: r.y0 = s16(in.y1 - w); break;
    case -2: r.x0 = s16(vx), r.x1 = s16(vx + w); break;        // vertical centre line
    case kHorizontal: r.y0 = s16(hy), r.y1 = s16(hy + w); break;
    default: break;
  }
  return r;
}

// A fill in a raster mode that replaces every dot (the pattern's or its inverse).
bool Replaces(const LayField* f) { return (f->font & 3) == kGrReplace; }

}  // namespace

bool LayLineCovers(const LayField* f, const LayFieldGeometry& g, GofRect* out) {
  if ((f->attr & kLayAttrStil0) || !Replaces(f)) return false;
  *out = LineRect(g.inner, (LayStil(f->attr) >> 1) & 7, g.rotation, f->size);
  return true;
}

bool LayRectCovers(const LayField* f, const LayFieldGeometry& g, GofRect* out) {
  if (((LayStil(f->attr) >> 1) & 7) != kFilled || !Replaces(f)) return false;
  *out = g.inner;
  return true;
}

GofError LayFeldLine(LayField* f, int command, void* argument) {
  if (!f || !f->label) return kGofBadHandle;
  GofRect* out = static_cast<GofRect*>(argument);
  if (f->attr & kLayAttrStil0) {
    if (command == kLayCmdMeasure && out) *out = f->rect;
    return kGofOk;
  }
  LayFieldGeometry g{};
  LayFieldGetGeometry(f, &g);
  const GofRect r = LineRect(g.inner, (LayStil(f->attr) >> 1) & 7, g.rotation, f->size);
  if (command == kLayCmdMeasure) {
    if (out) *out = r;
    return kGofOk;
  }
  if (command != kLayCmdDraw) return kGofOk;
  LayFieldSetDrawState(f);
  return GrFillRect(&f->label->gc, &r);
}

GofError LayFeldRect(LayField* f, int, void*) {
  if (!f || !f->label) return kGofBadHandle;
  LayFieldGeometry g{};
  LayFieldGetGeometry(f, &g);
  GrContext* gc = &f->label->gc;
  LayFieldSetDrawState(f);
  const int w = f->size;
  switch ((LayStil(f->attr) >> 1) & 7) {
    case kFilled:
      return GrFillRect(gc, &g.inner);
    case kFramed:
      return GrFrameRect(gc, &g.inner);
    case kDoubleFramed: {
      const GofRect& o = g.inner;
      GofRect in{static_cast<std::int16_t>(o.x0 + w), static_cast<std::int16_t>(o.y0 + w),
                 static_cast<std::int16_t>(o.x1 - w), static_cast<std::int16_t>(o.y1 - w)};
      GrFrameRect(gc, &in);
      const std::int16_t half = static_cast<std::int16_t>(w / 2 < 1 ? 1 : w / 2);
      GrSetLineWidths(gc, half, half);
      return GrFrameRect(gc, &o);
    }
    default:
      return kGofOk;
  }
}
