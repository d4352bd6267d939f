#include <cstring>

#include "engine/gr/GrBlit.h"
#include "engine/gr/GrFill.h"
#include "engine/gr/GrTextStyle.h"
#include "engine/lay/LayKinds.h"
#include "engine/lay/LayLabel.h"

namespace {

constexpr std::uint32_t kByAddress = kLayAttrStil0;     // bit 24: an own copy holds the address
constexpr std::uint32_t kOwnSize = kLayAttrStil0 << 1;  // bit 25: the logo keeps its size
constexpr std::uint32_t kFramed = kLayAttrStil0 << 2;   // bit 26: a frame around it

GofRect Destination(const LayField* f, const LayFieldGeometry& g, int w, int h) {
  if (!(f->attr & kOwnSize)) return g.inner;
  const std::uint32_t a = f->attr;
  const int W = g.width, H = g.height;
  const int e = (a & kLayAttrRight) ? W - w : (a & kLayAttrCentreH) ? (W - w) / 2 : 0;
  const int gg = (a & kLayAttrBottom) ? H - h : (a & kLayAttrCentreV) ? (H - h) / 2 : 0;
  return LayTurnRect(g.inner, g.rotation, e, gg, w, h);
}

// The logo's image (3355 and the like for damaged data).
GofError Image(const LayField* f, GrImage* image) {
  const void* data = nullptr;
  std::size_t size = 0;
  if ((f->state & kLayStateOwnCopy) && (f->attr & kByAddress)) {
    // The own copy holds the address of the logo data, not the data.
    if (!f->content.address || f->contentSize < sizeof data) return kGofNoContent;
    std::memcpy(&data, f->content.address, sizeof data);
    if (!data) return kGofNoContent;
  } else if (GofError err = LayFieldContentData(f, kTagIcon, &data, &size); err != kGofOk) {
    return err;
  }
  // Data the engine does not own and was given without a length (a built-in resource) are
  // taken by their header alone.
  if (size == 0) size = LayIconBytes(data);
  return GrIconImage(data, size, image);
}

}  // namespace

// An upright logo of its own size replaces the dots under it.
bool LayIconCovers(const LayField* f, const LayFieldGeometry& g, GofRect* out) {
  GrImage image{};
  if (g.rotation != 0 || Image(f, &image) != kGofOk) return false;
  const int w = image.rect.x1, h = image.rect.y1;
  const GofRect dst = Destination(f, g, w, h);
  if (w <= 0 || h <= 0 || dst.x1 - dst.x0 != w || dst.y1 - dst.y0 != h) return false;
  *out = dst;
  return true;
}

GofError LayFeldIcon(LayField* f, int command, void* argument) {
  if (!f || !f->label) return kGofBadHandle;
  GrImage image{};
  GofError err = Image(f, &image);
  if (err != kGofOk) return err;
  LayFieldGeometry g{};
  LayFieldGetGeometry(f, &g);
  const int w = image.rect.x1, h = image.rect.y1;
  const GofRect dst = Destination(f, g, w, h);
  if (command == kLayCmdMeasure) {
    if (argument) *static_cast<GofRect*>(argument) = dst;
    return kGofOk;
  }
  if (command != kLayCmdDraw) return kGofOk;
  GrContext* gc = &f->label->gc;
  GrSetTextDirection(gc, g.rotation);
  // A logo without dots is empty: nothing to transfer.
  if (w > 0 && h > 0 && dst.x1 > dst.x0 && dst.y1 > dst.y0) {
    GrBitmap bm{};
    GrContextBitmap(gc, &bm);
    const GofRect b{static_cast<std::int16_t>(dst.x0 - gc->originX), static_cast<std::int16_t>(dst.y0 - gc->originY),
                    static_cast<std::int16_t>(dst.x1 - gc->originX), static_cast<std::int16_t>(dst.y1 - gc->originY)};
    err = GrBlit(gc, &image, &bm, &image.rect, &b, 0, nullptr);
    if (err != kGofOk) return err;
  }
  if (f->attr & kFramed) return GrFrameRect(gc, &dst);
  return kGofOk;
}
