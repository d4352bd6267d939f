// Geometry of frames and insets, and the draw sequence of a field.
#include <algorithm>

#include "engine/gr/GrFill.h"
#include "engine/lay/LayField.h"
#include "engine/lay/LayKinds.h"
#include "engine/lay/LayLabel.h"

namespace {

enum FrameKind { kFrameNone = 0, kFrameThick = 1, kFrameNormal = 2, kFrameShadow = 3, kFrameRounded = 4, kFrameDouble = 6 };
enum FillKind { kFillNone = 0, kFillGrey = 1, kFillCross = 3, kFillInvert = 4, kFillLighten = 5 };
constexpr int kShadow = 3;

GofRect R(int x0, int y0, int x1, int y1) {
  return GofRect{static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0), static_cast<std::int16_t>(x1),
                 static_cast<std::int16_t>(y1)};
}

bool IsDisplay(const LayLabel* l) { return (l->deviceId & kGrClassMask) == kLayDisplayClass; }

// The two shadow sides of a rotation: right/bottom turned clockwise.
void ShadowSides(int r, bool* left, bool* top) {
  *left = r == 1 || r == 2;
  *top = r == 2 || r == 3;
}

GofRect Inner(const GofRect& o, std::uint32_t attr) {
  const int frame = LayFrameKind(attr);
  const int inset = LayInsetValue(attr);
  if (frame == kFrameNone || inset == 0) return o;
  const int r = LayRotation(attr);
  const int t = frame == kFrameDouble ? 5 : frame == kFrameThick ? 3 : 2;
  int x0 = o.x0, y0 = o.y0, x1 = o.x1, y1 = o.y1;
  if (inset == 1 || inset == 3) {
    const int d = inset == 1 ? t : t - 1;
    x0 += d, y0 += d, x1 -= d, y1 -= d;
  } else if (r == 0 || r == 2) {
    x0 += t, x1 -= t;
  } else {
    y0 += t, y1 -= t;
  }
  if (frame == kFrameShadow) {
    const int s = inset == 3 ? 2 : kShadow;
    bool left, top;
    ShadowSides(r, &left, &top);
    if (left) x0 += s; else x1 -= s;
    if (top) y0 += s; else y1 -= s;
  }
  return R(x0, y0, x1, y1);
}

void ShadowFrame(GrContext* gc, const GofRect& o, int r) {
  const int x0 = o.x0, y0 = o.y0, x1 = o.x1, y1 = o.y1, s = kShadow;
  GofRect frame, a, b;
  switch (r) {
    case 1: frame = R(x0 + s, y0, x1, y1 - s); a = R(x0, y0 + s, x0 + s, y1); b = R(x0, y1 - s, x1 - s, y1); break;
    case 2: frame = R(x0 + s, y0 + s, x1, y1); a = R(x0, y0, x0 + s, y1 - s); b = R(x0, y0, x1 - s, y0 + s); break;
    case 3: frame = R(x0, y0 + s, x1 - s, y1); a = R(x1 - s, y0, x1, y1 - s); b = R(x0 + s, y0, x1 - s, y0 + s); break;
    default: frame = R(x0, y0, x1 - s, y1 - s); a = R(x1 - s, y0 + s, x1, y1 - s); b = R(x0 + s, y1 - s, x1, y1); break;
  }
  GrFrameRect(gc, &frame);
  GrFillRect(gc, &a);
  GrFillRect(gc, &b);
}

// A one-dot outline with cut corners, drawn as the spans of its rows.
void RoundedFrame(GrContext* gc, const GofRect& o) {
  const int w = o.x1 - o.x0, h = o.y1 - o.y0;
  auto span = [&](int row0, int row1, int a, int b) {
    if (a >= b || row0 >= row1) return;
    GofRect s = R(o.x0 + a, o.y0 + row0, o.x0 + b, o.y0 + row1);
    GrFillRect(gc, &s);
  };
  span(0, 1, 2, w - 2);
  span(1, 2, 1, 2);
  span(1, 2, w - 2, w - 1);
  span(2, h - 2, 0, 1);
  span(2, h - 2, w - 1, w);
  span(h - 2, h - 1, 1, 2);
  span(h - 2, h - 1, w - 2, w - 1);
  span(h - 1, h, 2, w - 2);
}

void DrawFrame(GrContext* gc, const GofRect& o, std::uint32_t attr) {
  switch (LayFrameKind(attr)) {
    case kFrameThick:
      GrSetLineWidths(gc, 2, 2);
      GrFrameRect(gc, &o);
      break;
    case kFrameNormal:
      GrSetLineWidths(gc, 1, 1);
      GrFrameRect(gc, &o);
      break;
    case kFrameShadow:
      GrSetLineWidths(gc, 1, 1);
      ShadowFrame(gc, o, LayRotation(attr));
      break;
    case kFrameRounded:
      RoundedFrame(gc, o);
      break;
    case kFrameDouble: {
      GrSetLineWidths(gc, 2, 2);
      GofRect in = R(o.x0 + 2, o.y0 + 2, o.x1 - 2, o.y1 - 2);
      GrFrameRect(gc, &in);
      GrSetLineWidths(gc, 1, 1);
      GrFrameRect(gc, &o);
      break;
    }
    default:
      break;
  }
  GrSetLineWidths(gc, 1, 1);
}

void DrawFill(GrContext* gc, const GofRect& r, int fill) {
  switch (fill) {
    case kFillGrey:
      GrSetPattern(gc, RscRefNumber(3));
      GrSetRasterMode(gc, kGrOr);
      GrFillRect(gc, &r);
      break;
    case kFillCross: {
      const std::int16_t sx = gc->draw.x, sy = gc->draw.y;
      GrMoveTo(gc, r.x0, r.y0);
      GrLineTo(gc, static_cast<std::int16_t>(r.x1 - 1), static_cast<std::int16_t>(r.y1 - 1));
      GrMoveTo(gc, r.x0, static_cast<std::int16_t>(r.y1 - 1));
      GrLineTo(gc, static_cast<std::int16_t>(r.x1 - 1), r.y0);
      GrMoveTo(gc, sx, sy);
      break;
    }
    case kFillInvert:
      GrInvertRect(gc, &r);
      break;
    case kFillLighten:
      GrSetPattern(gc, RscRefNumber(2));
      GrSetRasterMode(gc, kGrAndNot);
      GrFillRect(gc, &r);
      break;
    default:
      break;
  }
  GrResetDrawMode(gc);
}

GofRect FillRect(const LayFieldGeometry& g, std::uint32_t attr) {
  GofRect f = g.inner;
  if (LayFrameKind(attr) == kFrameNone) return f;
  const int inset = LayInsetValue(attr);
  if (inset == 1) return R(f.x0 - 1, f.y0 - 1, f.x1 + 1, f.y1 + 1);
  if (inset == 2) return R(f.x0 - 1, f.y0 + 1, f.x1 + 1, f.y1 - 1);
  return f;
}

// The frame's line width when the draw sequence draws a frame of kind 1 or 2 around the
// field after its content (0 otherwise): its bands end up black whatever lay there.
int FrameBandWidth(std::uint32_t attr) {
  const int fill = LayFillKind(attr);
  if (fill != kFillNone && !(attr & kLayAttrInset0)) return 0;
  const int frame = LayFrameKind(attr);
  return frame == kFrameThick ? 2 : frame == kFrameNormal ? 1 : 0;
}

bool Empty(const GofRect& r) { return r.x0 >= r.x1 || r.y0 >= r.y1; }

bool Within(const GofRect& a, const GofRect& b) {
  return a.x0 >= b.x0 && a.y0 >= b.y0 && a.x1 <= b.x1 && a.y1 <= b.y1;
}

GofRect Cut(const GofRect& a, const GofRect& b) {
  return R(std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1));
}

// What the draw sequence need not erase before the handler draws: the frame's bands, which
// the frame sets afterwards, and the rectangle whose every dot the handler sets. The bands
// are left only when the handler is clipped to an inner rectangle clear of them; both are
// erased after all when the handler fails (and a handler that covers a rectangle draws
// nothing when it fails).
struct ErasePlan {
  GofRect area;     // the field rectangle, or what lies inside the frame's bands
  bool bands;       // the bands around area are left to the frame
  GofRect covered;  // left to the handler; empty when none
};

bool BuiltinFills(const GrContext* gc) { return !gc->funcs && gc->bitsPerPixel == 1 && gc->draw.suppressed >= 0; }

bool Covers(const LayField* f, const LayFieldGeometry& g, GofRect* out) {
  if (f->handler == LayFeldLine) return LayLineCovers(f, g, out);
  if (f->handler == LayFeldRect) return LayRectCovers(f, g, out);
  if (f->handler == LayFeldIcon) return LayIconCovers(f, g, out);
  return false;
}

ErasePlan PlanErase(const LayField* f, const LayFieldGeometry& g, const GrContext* gc, bool clipped) {
  ErasePlan p{f->rect, false, R(0, 0, 0, 0)};
  if (!BuiltinFills(gc)) return p;
  const int w = FrameBandWidth(f->attr);
  const GofRect& o = f->rect;
  const GofRect inside = R(o.x0 + w, o.y0 + w, o.x1 - w, o.y1 - w);
  if (w > 0 && clipped && !Empty(inside) && Within(g.inner, inside)) {
    p.area = inside;
    p.bands = true;
  }
  GofRect covered{};
  if (Covers(f, g, &covered)) {
    if (clipped) covered = Cut(covered, g.inner);
    p.covered = Cut(covered, p.area);
  }
  return p;
}

// The area without the covered rectangle: up to four bands around it.
void EraseAround(GrContext* gc, const GofRect& a, const GofRect& hole) {
  if (Empty(hole)) {
    GrClearRect(gc, &a);
    return;
  }
  const GofRect parts[4] = {R(a.x0, a.y0, a.x1, hole.y0), R(a.x0, hole.y1, a.x1, a.y1),
                            R(a.x0, hole.y0, hole.x0, hole.y1), R(hole.x1, hole.y0, a.x1, hole.y1)};
  for (const GofRect& r : parts)
    if (!Empty(r)) GrClearRect(gc, &r);
}

// After a failed handler: what the plan left to the frame and to the handler.
void EraseLeftOut(GrContext* gc, const GofRect& field, const ErasePlan& p) {
  if (p.bands) EraseAround(gc, field, p.area);
  if (!Empty(p.covered)) GrClearRect(gc, &p.covered);
}

}  // namespace

GofError LayFieldGetGeometry(const LayField* f, LayFieldGeometry* g) {
  if (!f || !g) return kGofBadHandle;
  const std::uint32_t a = f->attr;
  g->flags = static_cast<std::uint16_t>(LayFrameKind(a) | (LayFillKind(a) << 8) | ((a & kLayAttrInset0) ? 0x1000 : 0) |
                                        ((a & kLayAttrInset1) ? 0x2000 : 0));
  g->rotation = static_cast<std::int16_t>(LayRotation(a));
  g->outer = f->rect;
  g->inner = Inner(f->rect, a);
  std::int16_t w = static_cast<std::int16_t>(g->inner.x1 - g->inner.x0);
  std::int16_t h = static_cast<std::int16_t>(g->inner.y1 - g->inner.y0);
  if (g->rotation & 1) std::swap(w, h);
  g->width = w;
  g->height = h;
  return kGofOk;
}

GofError LayFieldPaint(LayField* f) {
  if (!f || !f->label) return kGofBadHandle;
  if (!(f->state & kLayStateDraw)) return kGofOk;
  LayFieldGeometry g{};
  LayFieldGetGeometry(f, &g);
  GofError err = kGofOk;
  if (g.inner.x1 - g.inner.x0 > 0 && g.inner.y1 - g.inner.y0 > 0) {
    LayLabel* l = f->label;
    GrContext* gc = &l->gc;
    const bool display = IsDisplay(l);
    --gc->refreshNesting;
    const bool clipped = !(f->attr & kLayAttrClip);
    const bool erase = (display && !(f->attr & kLayAttrClear)) || (f->attr & kLayAttrFClear);
    const ErasePlan plan = erase ? PlanErase(f, g, gc, clipped) : ErasePlan{};
    if (erase) EraseAround(gc, plan.area, plan.covered);
    const GofRect savedClip = gc->clip;
    if (clipped) GrSetClip(gc, &g.inner);
    if (f->handler) err = f->handler(f, kLayCmdDraw, nullptr);
    if (clipped) GrSetClip(gc, &savedClip);
    if (erase && err != kGofOk) EraseLeftOut(gc, f->rect, plan);
    if (err == kGofOk) {
      GrResetDrawMode(gc);
      const int fill = LayFillKind(f->attr);
      if (fill != kFillNone) DrawFill(gc, FillRect(g, f->attr), fill);
      if (fill == kFillNone || (f->attr & kLayAttrInset0)) DrawFrame(gc, f->rect, f->attr);
    }
    ++gc->refreshNesting;
    if (display) GrRefresh(gc, (f->attr & kLayAttrClip) ? nullptr : &f->rect);
  }
  f->state &= static_cast<std::uint8_t>(~(kLayStateDraw | kLayStateMarked));
  return err;
}

GofError LayFieldErase(LayField* f, bool withFrame) {
  if (!f || !f->label) return kGofBadHandle;
  GrContext* gc = &f->label->gc;
  GrClearRect(gc, &f->rect);
  if (withFrame) {
    GrResetDrawMode(gc);
    DrawFrame(gc, f->rect, f->attr);
  }
  if (IsDisplay(f->label)) GrRefresh(gc, &f->rect);
  return kGofOk;
}

GofError LayFieldMeasure(LayField* f, GofRect* out) {
  if (!f || !out) return kGofBadHandle;
  *out = f->rect;
  const bool hasContent = f->content.address || f->content.number || (f->ext && (f->ext->content.address || f->ext->content.number));
  const bool asks = f->kind == kLayLine ||
                    ((f->kind == kLayCode || f->kind == kLayLogo || f->kind == kLayRegion || f->kind == kLaySimpleText) && hasContent);
  if (!asks || !f->handler) return kGofOk;
  GofRect r = f->rect;
  GofError err = f->handler(f, kLayCmdMeasure, &r);
  if (err == kGofOk) *out = r;
  return err;
}
