#include "engine/gr/GrBlit.h"

#include <algorithm>
#include <cstring>

#include "engine/gr/GrDraw.h"
#include "engine/gr/GrKernels.h"
#include "engine/gr/GrRow.h"
#include "engine/gr/GrSpanBlit.h"
#include "platform/ByteOrder.h"

namespace {

using grbits::Box;

bool ImageSound(const GrImage* s) {
  if (!s || !s->bits || s->bitsPerPixel != 1 || s->stride <= 0) return false;
  const GofRect& r = s->rect;
  if (r.x0 < 0 || r.y0 < 0 || r.x1 < r.x0 || r.y1 < r.y0) return false;
  return grbits::Fits(s->size, s->stride, r.x1, r.y1, 1);
}

bool BitmapSound(const GrBitmap* d) {
  if (!d || !d->bits || (d->bitsPerPixel != 1 && d->bitsPerPixel != 8)) return false;
  return grbits::Fits(d->size, d->stride, d->width, d->height, d->bitsPerPixel);
}

bool Inside(const Box& inner, const GofRect& outer) {
  return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 &&
         inner.y1 <= outer.y1;
}

bool SourceDot(const GrImage* s, std::int32_t x, std::int32_t y) {
  return (s->bits[static_cast<std::ptrdiff_t>(y) * s->stride + (x >> 3)] >> (7 - (x & 7))) & 1;
}

// Upright, same size, at most 56 dots wide (a glyph, a small logo): each row's source dots
// gathered into one word, moved to their place and written over its bytes. Reads only the
// bytes of the copied dots.
constexpr std::int32_t kNarrowDots = 56;

template <bool Or>
void CopyNarrowRows(const GrImage* s, const GrBitmap* d, const Box& c, std::int32_t sx0, std::int32_t sy0) {
  const std::int32_t w = c.x1 - c.x0;
  const std::int32_t sb0 = sx0 >> 3, sb1 = (sx0 + w - 1) >> 3, first = c.x0 >> 3, last = (c.x1 - 1) >> 3;
  const int sshift = sx0 & 7, dshift = c.x0 & 7;
  const std::uint64_t keep = ~std::uint64_t{0} << (64 - w);
  const std::uint64_t mask = keep >> dshift;
  for (std::int32_t y = c.y0; y < c.y1; ++y) {
    const std::uint8_t* srow = s->bits + static_cast<std::ptrdiff_t>(sy0 + y - c.y0) * s->stride;
    std::uint64_t v = 0;
    for (std::int32_t b = sb0; b <= sb1; ++b) v |= std::uint64_t{srow[b]} << (56 - 8 * (b - sb0));
    v = ((v << sshift) & keep) >> dshift;
    std::uint8_t* drow = d->bits + static_cast<std::ptrdiff_t>(y) * d->stride;
    for (std::int32_t k = first; k <= last; ++k) {
      const int at = 56 - 8 * (k - first);
      const auto bits = static_cast<std::uint8_t>(v >> at), m = static_cast<std::uint8_t>(mask >> at);
      drow[k] = Or ? static_cast<std::uint8_t>(drow[k] | bits) : static_cast<std::uint8_t>((drow[k] & ~m) | bits);
    }
  }
}

// The mode chosen once for all rows of the glyph.
void CopyNarrow(const GrImage* s, const GrBitmap* d, const Box& c, std::int32_t sx0, std::int32_t sy0, bool orFlag) {
  if (orFlag) CopyNarrowRows<true>(s, d, c, sx0, sy0);
  else CopyNarrowRows<false>(s, d, c, sx0, sy0);
}

// Upright, same size: whole bytes with shifts and edge masks. Destination dot x takes
// source dot x + off; the bytes at the two ends go through Dots8, which never reads a
// byte outside the copied dots, the inner ones straight from the two bytes under them.
void CopyUpright(const GrImage* s, const GrBitmap* d, const Box& src, const Box& dst,
                 const Box& clip, bool orFlag) {
  Box c = grbits::Cut(dst, clip);
  if (c.empty()) return;
  const std::int32_t sx0 = src.x0 + (c.x0 - dst.x0), sy0 = src.y0 + (c.y0 - dst.y0);
  if (c.x1 - c.x0 <= kNarrowDots) {
    CopyNarrow(s, d, c, sx0, sy0, orFlag);
    return;
  }
  const std::int32_t lo = sx0, hi = sx0 + (c.x1 - c.x0), off = sx0 - c.x0;
  const std::int32_t first = c.x0 / 8, last = (c.x1 - 1) / 8;
  const std::uint8_t firstMask = grrow::LeftMask(c.x0), lastMask = grrow::RightMask(c.x1);
  const int shift = off & 7;
  auto put = [orFlag](std::uint8_t& to, std::uint8_t bits, std::uint8_t mask) {
    bits &= mask;
    to = orFlag ? static_cast<std::uint8_t>(to | bits) : static_cast<std::uint8_t>((to & ~mask) | bits);
  };
  for (std::int32_t y = c.y0; y < c.y1; ++y) {
    const std::uint8_t* srow = s->bits + static_cast<std::ptrdiff_t>(sy0 + y - c.y0) * s->stride;
    std::uint8_t* drow = d->bits + static_cast<std::ptrdiff_t>(y) * d->stride;
    if (first == last) {
      put(drow[first], grrow::Dots8(srow, first * 8 + off, lo, hi), static_cast<std::uint8_t>(firstMask & lastMask));
      continue;
    }
    put(drow[first], grrow::Dots8(srow, first * 8 + off, lo, hi), firstMask);
    // Inner bytes: their eight source dots all lie in lo..hi-1.
    const std::uint8_t* from = srow + ((first + 1) * 8 + off) / 8;
    std::uint8_t* to = drow + first + 1;
    const std::int32_t n = last - first - 1;
    if (shift == 0 && !orFlag) {
      std::memcpy(to, from, static_cast<std::size_t>(n));
    } else if (shift == 0) {
      grrow::OrBytes(to, from, n);
    } else {
      for (std::int32_t k = 0; k < n; ++k) {
        const auto bits = static_cast<std::uint8_t>((from[k] << shift) | (from[k + 1] >> (8 - shift)));
        to[k] = orFlag ? static_cast<std::uint8_t>(to[k] | bits) : bits;
      }
    }
    put(drow[last], grrow::Dots8(srow, last * 8 + off, lo, hi), lastMask);
  }
}

// One axis of a scaled transfer: pair k of max(from, to) joins source index i and
// destination index u. Growing repeats a source dot over the dots whose centres it covers;
// shrinking sends each source dot to the dot that holds its centre, so none is lost.
struct Axis {
  std::int64_t from, to;
  std::int64_t pairs() const { return std::max(from, to); }
  void pair(std::int64_t k, std::int64_t* i, std::int64_t* u) const {
    if (to >= from) {
      *u = k;
      *i = (2 * k + 1) * from / (2 * to);
    } else {
      *i = k;
      *u = (2 * k + 1) * to / (2 * from);
    }
  }
};

// Turned (direction d, clockwise) and scaled, dot by dot; only sets dots. The generic
// transfer: it serves every scale.
void Transform(const GrImage* s, const GrBitmap* d, const Box& src, const Box& dst,
               const Box& clip, int dir) {
  const std::int64_t sw = src.x1 - src.x0, sh = src.y1 - src.y0;
  const bool turned = dir & 1;
  const Axis ax{turned ? sh : sw, dst.x1 - dst.x0}, ay{turned ? sw : sh, dst.y1 - dst.y0};
  for (std::int64_t ky = 0; ky < ay.pairs(); ++ky) {
    std::int64_t j = 0, v = 0;
    ay.pair(ky, &j, &v);
    const std::int64_t dy = dst.y0 + v;
    if (dy < clip.y0 || dy >= clip.y1) continue;
    std::uint8_t* drow = d->bits + static_cast<std::ptrdiff_t>(dy) * d->stride;
    for (std::int64_t kx = 0; kx < ax.pairs(); ++kx) {
      std::int64_t i = 0, u = 0;
      ax.pair(kx, &i, &u);
      const std::int64_t dx = dst.x0 + u;
      if (dx < clip.x0 || dx >= clip.x1) continue;
      // (i, j) in the turned image back to the source.
      std::int64_t a = i, b = j;
      if (dir == 1) a = j, b = sh - 1 - i;
      else if (dir == 2) a = sw - 1 - i, b = sh - 1 - j;
      else if (dir == 3) a = sw - 1 - j, b = i;
      if (!SourceDot(s, static_cast<std::int32_t>(src.x0 + a), static_cast<std::int32_t>(src.y0 + b)))
        continue;
      if (d->bitsPerPixel == 8) continue;  // not reached: 8-bit goes to the device table
      drow[dx >> 3] |= static_cast<std::uint8_t>(0x80 >> (dx & 7));
    }
  }
}

// The generic form of the upright same-size replace: the destination rectangle cleared
// dot by dot before the dots are set.
void ClearDots(const GrBitmap* d, const Box& dst, const Box& clip) {
  const Box c = grbits::Cut(dst, clip);
  for (std::int32_t y = c.y0; y < c.y1; ++y)
    for (std::int32_t x = c.x0; x < c.x1; ++x)
      d->bits[static_cast<std::ptrdiff_t>(y) * d->stride + (x >> 3)] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
}

bool FitsRect(const Box& b) {
  return b.x0 >= -32768 && b.y0 >= -32768 && b.x1 <= 32767 && b.y1 <= 32767;
}

GofError Transfer(GrContext* gc, const GrImage* s, const GrBitmap* d, const Box& src,
                  const Box& dst, bool orFlag, Box clip) {
  if (src.empty() || dst.empty()) return kGofOk;
  clip = grbits::Cut(clip, Box{0, 0, d->width, d->height});
  if (clip.empty()) return kGofOk;
  if (d->bitsPerPixel == 8) {
    if (!gc->funcs || !gc->funcs->blit || !FitsRect(dst)) return kGofOk;
    GofRect sr = grdraw::ToRect(src), dr = grdraw::ToRect(dst), cr = grdraw::ToRect(clip);
    return gc->funcs->blit(gc, s, d, &sr, &dr, orFlag ? 1 : 0, &cr);
  }
  const int dir = gc->textStyle.direction & 3;
  const std::int32_t sw = src.x1 - src.x0, sh = src.y1 - src.y0;
  const bool upright = dir == 0 && dst.x1 - dst.x0 == sw && dst.y1 - dst.y0 == sh;
  if (grkernels::Generic()) {
    if (upright && !orFlag) ClearDots(d, dst, clip);
    Transform(s, d, src, dst, clip, dir);
  } else if (upright) {
    CopyUpright(s, d, src, dst, clip, orFlag);
  } else if (!GrSpanTransfer(s, d, src, dst, clip, dir)) {
    Transform(s, d, src, dst, clip, dir);
  }
  return kGofOk;
}

std::int32_t IconRowBytes(std::int32_t width) { return ((width - 1) / 16 + 1) * 2; }

}  // namespace

GofError GrContextBitmap(const GrContext* gc, GrBitmap* out) {
  if (!grdraw::ContextOk(gc)) return kGofNoGraphicsContext;
  if (!out) return kGofBadArgument;
  const GofRect& b = gc->device->bounds;
  *out = GrBitmap{gc->bits, gc->stride, static_cast<std::int16_t>(b.x1 - b.x0),
                  static_cast<std::int16_t>(b.y1 - b.y0), gc->bitsPerPixel, gc->device->bitsSize};
  return kGofOk;
}

GofError GrBlit(GrContext* gc, const GrImage* src, const GrBitmap* dst, const GofRect* srcRect,
                const GofRect* dstRect, int orFlag, const GofRect* clip) {
  if (!grdraw::ContextOk(gc)) return kGofNoGraphicsContext;
  if (!srcRect || !dstRect) return kGofBadArgument;
  if (!ImageSound(src) || !BitmapSound(dst)) return kGofBadBitmap;
  const Box s = grbits::ToBox(*srcRect);
  if (s.empty()) return kGofOk;
  if (!Inside(s, src->rect)) return kGofBadBitmap;
  const Box c = clip ? grbits::ToBox(*clip)
                     : grdraw::ToBitmap(gc, grbits::Cut(grbits::ToBox(gc->window),
                                                        grbits::ToBox(gc->clip)));
  return Transfer(gc, src, dst, s, grbits::ToBox(*dstRect), orFlag != 0, c);
}

GofError GrPutImage(GrContext* gc, const GrImage* image, const GofRect* dstRect) {
  if (!grdraw::ContextOk(gc)) return kGofNoGraphicsContext;
  if (!dstRect) return kGofBadArgument;
  if (!ImageSound(image)) return kGofBadBitmap;
  GrBitmap bm{};
  GrContextBitmap(gc, &bm);
  grdraw::DrawScope scope(gc);
  const Box area = grdraw::DrawArea(gc);
  const Box dst = grbits::ToBox(*dstRect);
  GofError err = Transfer(gc, image, &bm, grbits::ToBox(image->rect), grdraw::ToBitmap(gc, dst),
                          gc->draw.rasterMode != kGrReplace, grdraw::ToBitmap(gc, area));
  scope.Touch(grbits::Cut(dst, area));
  return err;
}

GofError GrIconImage(const void* data, std::size_t length, GrImage* image) {
  if (!data || !image) return kGofBadArgument;
  if (length < 4) return kGofBadBitmap;
  const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
  const std::int32_t w = plat::GetBe16(p), h = plat::GetBe16(p + 2);
  if (w > kGrMaxDots || h > kGrMaxDots) return kGofBadBitmap;
  const std::int32_t rowBytes = IconRowBytes(w);
  if (4 + static_cast<std::uint64_t>(h) * rowBytes > length) return kGofBadBitmap;
  *image = GrImage{p + 4, static_cast<std::int16_t>(rowBytes),
                   GofRect{0, 0, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)}, 1,
                   length - 4};
  return kGofOk;
}

GofError GrPutIcon(GrContext* gc, const GofRect* dstRect, GofRscRef logo, std::size_t length) {
  if (!grdraw::ContextOk(gc)) return kGofNoGraphicsContext;
  const void* data = nullptr;
  if (logo.address) {
    if (length == 0) return kGofZeroOrNull;
    data = logo.address;
  } else {
    GofError err = RscResolve(kTagIcon, logo, &data);
    if (err != kGofOk) return err;
    const void* sized = nullptr;
    length = 0;
    RscFindSized(kTagIcon, static_cast<std::uint16_t>(logo.number), &sized, &length);
    if (length == 0) {
      // Registered without a length: the header is all there is to go by.
      const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
      length = 4 + static_cast<std::size_t>(plat::GetBe16(p + 2)) * IconRowBytes(plat::GetBe16(p));
    }
  }
  GrImage image{};
  GofError err = GrIconImage(data, length, &image);
  if (err != kGofOk) return err;
  return GrPutImage(gc, &image, dstRect);
}
