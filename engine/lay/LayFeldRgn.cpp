#include "engine/gr/GrFill.h"
#include "engine/lay/LayKinds.h"
#include "engine/lay/LayLabel.h"
#include "engine/lay/LayRegion.h"

GofError LayFeldRgn(LayField* f, int command, void* argument) {
  if (!f || !f->label) return kGofBadHandle;
  const void* data = nullptr;
  std::size_t size = 0;
  GofError err = LayFieldContentData(f, kTagRgn, &data, &size);
  if (err != kGofOk) return err;
  LayFieldGeometry g{};
  LayFieldGetGeometry(f, &g);
  GrContext* gc = &f->label->gc;
  LayRegionInfo info{};
  if (command == kLayCmdMeasure) {
    err = LayRegionWalk(data, size, &info, [](int, int, int, int) {});
    if (err == kGofOk && argument)
      *static_cast<GofRect*>(argument) = LayPlaceAt(LayStartCorner(g.inner, g.rotation), g.rotation,
                                                    info.bounds.x1 - info.bounds.x0, info.bounds.y1 - info.bounds.y0);
    return err;
  }
  if (command != kLayCmdDraw) return kGofOk;
  // Damaged data draws nothing at all, not the bands before the damage.
  err = LayRegionWalk(data, size, &info, [](int, int, int, int) {});
  if (err != kGofOk) return err;
  LayFieldSetDrawState(f);
  // Spans are solid black whatever the field's pattern and raster mode.
  GrDrawState saved{};
  GrGetDrawState(gc, &saved);
  GrResetDrawMode(gc);
  const GofRect in = g.inner;
  const int r = g.rotation;
  err = LayRegionWalk(data, size, &info, [&](int a, int b, int c, int d) {
    if (a >= b || c >= d) return;
    const GofRect s = LayTurnRect(in, r, a, c, b - a, d - c);
    GrFillRect(gc, &s);
  });
  GrSetDrawState(gc, &saved);
  return err;
}
