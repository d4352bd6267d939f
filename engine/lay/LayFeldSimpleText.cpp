// One line of text in the field's text style.
#include "engine/gr/GrString.h"
#include "engine/gr/GrTextStyle.h"
#include "engine/lay/LayKinds.h"
#include "engine/lay/LayLabel.h"

GofError LayFeldSimpleText(LayField* f, int command, void* argument) {
  if (!f || !f->label) return kGofBadHandle;
  const char* text = static_cast<const char*>(f->content.address);
  if (!text) return kGofNoContent;
  LayLabel* l = f->label;
  GrContext* gc = &l->gc;
  GofError err = LayFieldTextStyle(f, 0, nullptr);
  if (err != kGofOk) return err;
  LayFieldGeometry g{};
  LayFieldGetGeometry(f, &g);
  GrSetTextStyle(gc, &l->textStyle);
  GrSetTextDirection(gc, g.rotation);
  const std::uint32_t a = f->attr;
  const bool rtl = GrTextRtl(gc->textStyle);
  std::int16_t t = 0;
  if ((a & (kLayAttrTClip | kLayAttrAdjustH)) || rtl || command == kLayCmdMeasure) {
    err = GrTextWidth(gc, 255, text, &t);
    if (err != kGofOk) return err;
  }
  if ((a & kLayAttrTClip) && g.width < t) return kGofTextTooWide;
  GrFontMetrics m{};
  err = GrGetFontMetrics(gc, &m);
  if (err != kGofOk) return err;
  GofPoint p = LayStartCorner(g.inner, rtl ? (g.rotation + 1) & 3 : g.rotation);
  const int free = g.width - t;
  int along = 0;
  if (!rtl) along = (a & kLayAttrRight) ? free : (a & kLayAttrCentreH) ? free / 2 : 0;
  else along = (a & kLayAttrRight) ? 0 : (a & kLayAttrCentreH) ? free / 2 : free;
  GrMoveAlong(gc, &p, static_cast<std::int16_t>(along));
  const int box = m.ascent + m.descent;
  const int across = (a & kLayAttrBottom) ? g.height - box : (a & kLayAttrCentreV) ? (g.height - box) / 2 : 0;
  GrMoveAcross(gc, &p, static_cast<std::int16_t>(across));
  if (command == kLayCmdMeasure) {
    if (argument) *static_cast<GofRect*>(argument) = LayPlaceAt(p, g.rotation, t, box);
    return kGofOk;
  }
  if (command != kLayCmdDraw) return kGofOk;
  GrMoveAcross(gc, &p, m.ascent);
  GrMoveTo(gc, p.x, p.y);
  err = GrString(gc, 255, text, nullptr);
  if (err != kGofOk) return err;
  return GrMoveAcross(gc, nullptr, m.descent);
}
