#include "engine/gr/GrContext.h"

#include <algorithm>

#include "engine/font/FontChr.h"
#include "engine/gr/GrDraw.h"

namespace {

using grbits::Box;

constexpr GofResourceTag kTagPatt = GofTag("PATT");

constexpr std::uint16_t kPatterns[kGrBuiltinPatterns][16] = {
    {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
     0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
    {0x7777, 0xDDDD, 0x7777, 0xDDDD, 0x7777, 0xDDDD, 0x7777, 0xDDDD, 0x7777, 0xDDDD, 0x7777,
     0xDDDD, 0x7777, 0xDDDD, 0x7777, 0xDDDD},
    {0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA,
     0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555},
    {0x8888, 0x2222, 0x8888, 0x2222, 0x8888, 0x2222, 0x8888, 0x2222, 0x8888, 0x2222, 0x8888,
     0x2222, 0x8888, 0x2222, 0x8888, 0x2222},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0x1010, 0x1010, 0x1111, 0x1111, 0x1010, 0x1010, 0x1111, 0x1111, 0x1010, 0x1010, 0x1111,
     0x1111, 0x1010, 0x1010, 0x1111, 0x1111},
    {0x8888, 0x8888, 0x8888, 0x8888, 0x4444, 0x4444, 0x4444, 0x4444, 0x2222, 0x2222, 0x2222,
     0x2222, 0x1111, 0x1111, 0x1111, 0x1111},
    {0x8080, 0x8080, 0x8080, 0x8080, 0x8080, 0x8080, 0x8080, 0x8080, 0x0202, 0x0202, 0x0202,
     0x0202, 0x0202, 0x0202, 0x0202, 0x0202},
    {0x1010, 0x2828, 0x4444, 0x8282, 0x4444, 0x2828, 0x1010, 0x0000, 0x1010, 0x2828, 0x4444,
     0x8282, 0x4444, 0x2828, 0x1010, 0x0000},
};

std::int16_t g_nextId = 0;

}  // namespace

namespace grdraw {

bool ContextOk(const GrContext* gc) {
  return gc && gc->mark == kGrContextMark && gc->device && gc->device->mark == kGrDeviceMark &&
         gc->bits;
}

Box BitmapArea(const GrContext* gc) {
  const GofRect& b = gc->device->bounds;
  return Box{gc->originX, gc->originY, gc->originX + (b.x1 - b.x0), gc->originY + (b.y1 - b.y0)};
}

Box DrawArea(const GrContext* gc) {
  return grbits::Cut(grbits::Cut(grbits::ToBox(gc->window), grbits::ToBox(gc->clip)),
                     BitmapArea(gc));
}

void DrawScope::Touch(const Box& b) {
  if (b.empty()) return;
  touched_ = touched_.empty() ? b
                              : Box{std::min(touched_.x0, b.x0), std::min(touched_.y0, b.y0),
                                    std::max(touched_.x1, b.x1), std::max(touched_.y1, b.y1)};
}

DrawScope::~DrawScope() {
  ++gc_->refreshNesting;
  if (touched_.empty()) return;
  GofRect r = ToRect(touched_);
  GrRefresh(gc_, &r);
}

}  // namespace grdraw

const std::uint16_t* GrBuiltinPattern(int n) {
  return n >= 0 && n < kGrBuiltinPatterns ? kPatterns[n] : nullptr;
}

const std::uint16_t* GrPatternFind(GofRscRef pattern) {
  if (pattern.address) return static_cast<const std::uint16_t*>(pattern.address);
  if (pattern.number < kGrBuiltinPatterns) return kPatterns[pattern.number];
  const void* data = nullptr;
  if (RscResolve(kTagPatt, pattern, &data) != kGofOk || !data) return nullptr;
  return static_cast<const std::uint16_t*>(data);
}

GofError GrContextInit(GrContext* gc, GrDevice* device) {
  if (!gc || !device || device->mark != kGrDeviceMark) return kGofNoGraphicsContext;
  *gc = GrContext{};
  gc->id = ++g_nextId;
  gc->mark = kGrContextMark;
  gc->device = device;
  gc->bits = device->bits;
  gc->stride = device->stride;
  gc->originX = device->bounds.x0;
  gc->originY = device->bounds.y0;
  gc->farX = device->bounds.x1;
  gc->farY = device->bounds.y1;
  gc->bitsPerPixel = device->bitsPerPixel;
  gc->frame = device->bounds;
  gc->clip = kGrNoClip;
  gc->window = gc->frame;
  gc->draw = GrDrawState{0, 0, 1, 1, 0, kGrReplace, kPatterns[kGrPatternBlack]};
  gc->color = 0;
  gc->backColor = 255;
  gc->backPattern = kPatterns[kGrPatternWhite];
  gc->fillPatternType4 = kPatterns[kGrPatternBlack];
  gc->fontPage = static_cast<std::int16_t>(FontCodePage());  // the engine's current font page
  gc->textStyle = GrTextStyle{};
  gc->textStyle.page = gc->fontPage;
  gc->textChanged = 1;
  if (device->description && device->description->grdfId != 0) gc->funcs = device->funcs;
  return kGofOk;
}

GofError GrSetFrame(GrContext* gc, const GofRect* r) {
  if (!grdraw::ContextOk(gc)) return kGofNoGraphicsContext;
  if (!r) return kGofBadArgument;
  std::int32_t w = r->x1 - r->x0, h = r->y1 - r->y0;
  if (w < 0 || h < 0 || w > kGrMaxDots || h > kGrMaxDots) return kGofBadArgument;
  gc->originX = gc->device->bounds.x0 - r->x0;
  gc->originY = gc->device->bounds.y0 - r->y0;
  gc->frame = GofRect{0, 0, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)};
  gc->clip = kGrNoClip;
  gc->window = gc->frame;
  return kGofOk;
}

GofError GrSetClip(GrContext* gc, const GofRect* r) {
  if (!gc) return kGofNoGraphicsContext;
  if (!r) return kGofBadArgument;
  gc->clip = *r;
  return kGofOk;
}

GofError GrResetClip(GrContext* gc) {
  if (!gc) return kGofNoGraphicsContext;
  gc->clip = kGrNoClip;
  return kGofOk;
}

GofError GrSetWindow(GrContext* gc, const GofRect* r) {
  if (!gc) return kGofNoGraphicsContext;
  gc->window = gc->frame;
  if (r) GrRectIntersect(&gc->frame, r, &gc->window);
  return kGofOk;
}

GofError GrRefresh(GrContext* gc, const GofRect* r) {
  if (!grdraw::ContextOk(gc)) return kGofNoGraphicsContext;
  Box b = grdraw::DrawArea(gc);
  if (r) b = grbits::Cut(b, grbits::ToBox(*r));
  if (b.empty()) return kGofOk;
  const GrDevice* d = gc->device;
  if (!(d->flags & kGrFlagRefresh) || gc->refreshNesting < 0 || !d->description ||
      !d->description->refresh)
    return kGofOk;
  GofRect changed = grdraw::ToRect(grdraw::ToBitmap(gc, b));
  d->description->refresh(gc->device, 2, &changed);
  return kGofOk;
}

GofError GrSetColor(GrContext* gc, std::int16_t color) {
  if (!grdraw::ContextOk(gc)) return kGofNoGraphicsContext;
  gc->color = color >= 0 && color < gc->device->colorCount ? color : 0;
  return kGofOk;
}

GofError GrSetBackColor(GrContext* gc, std::int16_t color) {
  if (!grdraw::ContextOk(gc)) return kGofNoGraphicsContext;
  gc->backColor = color >= 0 && color < gc->device->colorCount ? color : 255;
  return kGofOk;
}

GofError GrSetPattern(GrContext* gc, GofRscRef pattern) {
  if (!gc) return kGofNoGraphicsContext;
  const std::uint16_t* p = GrPatternFind(pattern);
  gc->draw.fillPattern = p ? p : kPatterns[kGrPatternBlack];
  return kGofOk;
}

GofError GrSetBackPattern(GrContext* gc, GofRscRef pattern) {
  if (!gc) return kGofNoGraphicsContext;
  const std::uint16_t* p = GrPatternFind(pattern);
  gc->backPattern = p ? p : kPatterns[kGrPatternWhite];
  return kGofOk;
}

GofError GrSetRasterMode(GrContext* gc, std::int16_t mode) {
  if (!gc) return kGofNoGraphicsContext;
  gc->draw.rasterMode = mode;
  return kGofOk;
}

GofError GrResetDrawMode(GrContext* gc) {
  if (!gc) return kGofNoGraphicsContext;
  gc->draw.rasterMode = kGrReplace;
  gc->draw.fillPattern = kPatterns[kGrPatternBlack];
  gc->draw.lineWidthH = gc->draw.lineWidthV = 1;
  gc->draw.suppressed = 0;
  return kGofOk;
}

GofError GrSetLineWidth(GrContext* gc, std::int16_t width) { return GrSetLineWidths(gc, width, width); }

GofError GrSetLineWidths(GrContext* gc, std::int16_t horizontal, std::int16_t vertical) {
  if (!gc) return kGofNoGraphicsContext;
  gc->draw.lineWidthH = horizontal;
  gc->draw.lineWidthV = vertical;
  return kGofOk;
}

GofError GrMoveTo(GrContext* gc, std::int16_t x, std::int16_t y) {
  if (!gc) return kGofNoGraphicsContext;
  gc->draw.x = x;
  gc->draw.y = y;
  return kGofOk;
}

GofError GrGetDrawState(GrContext* gc, GrDrawState* state) {
  if (!gc) return kGofNoGraphicsContext;
  if (!state) return kGofBadArgument;
  *state = gc->draw;
  return kGofOk;
}

GofError GrSetDrawState(GrContext* gc, const GrDrawState* state) {
  if (!gc) return kGofNoGraphicsContext;
  if (!state) return kGofBadArgument;
  gc->draw = *state;
  if (!gc->draw.fillPattern) gc->draw.fillPattern = kPatterns[kGrPatternBlack];
  return kGofOk;
}

GofError GrSaveState(GrContext* gc, GrSavedState* state) {
  if (!gc) return kGofNoGraphicsContext;
  if (!state) return kGofBadArgument;
  *state = GrSavedState{gc->draw, gc->textStyle, gc->clip, gc->color, gc->backColor, gc->color3};
  return kGofOk;
}

GofError GrRestoreState(GrContext* gc, const GrSavedState* state) {
  if (!gc) return kGofNoGraphicsContext;
  if (!state) return kGofBadArgument;
  GrSetDrawState(gc, &state->draw);
  gc->textStyle = state->textStyle;
  gc->textChanged = 1;
  gc->clip = state->clip;
  gc->color = state->color;
  gc->backColor = state->backColor;
  gc->color3 = state->color3;
  return kGofOk;
}

GofError GrRectIntersect(const GofRect* a, const GofRect* b, GofRect* out) {
  if (!a || !b || !out) return kGofBadArgument;
  GofRect r = grdraw::ToRect(grbits::Cut(grbits::ToBox(*a), grbits::ToBox(*b)));
  *out = r;
  return r.x0 < r.x1 && r.y0 < r.y1 ? kGofOk : kGofPointOutside;
}

GofError GrRectIntersectN(GofRect* out, int n, const GofRect* rects) {
  if (!out || !rects || n < 1) return kGofBadArgument;
  GofRect r = rects[0];
  for (int i = 1; i < n; ++i) GrRectIntersect(&r, &rects[i], &r);
  *out = r;
  return r.x0 < r.x1 && r.y0 < r.y1 ? kGofOk : kGofPointOutside;
}
