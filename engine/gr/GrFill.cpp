#include "engine/gr/GrFill.h"

#include <cstring>

#include "engine/gr/GrDraw.h"
#include "engine/gr/GrKernels.h"
#include "engine/gr/GrRow.h"

namespace {

using grbits::Box;

constexpr std::uint16_t kSolid = 0xFFFF;

bool PatternBit(std::uint16_t word, std::int32_t x) { return (word >> (15 - (x & 15))) & 1; }

// The raster operation fixed at compile time, so that the row loops below carry no call
// and no switch per byte.
template <int Op>
inline void ApplyOp(std::uint8_t& b, std::uint8_t mask, std::uint8_t p) {
  if constexpr (Op == kGrReplace) b = static_cast<std::uint8_t>((b & ~mask) | (p & mask));
  else if constexpr (Op == kGrOr) b |= p & mask;
  else if constexpr (Op == kGrXor) b ^= p & mask;
  else b &= static_cast<std::uint8_t>(~(p & mask));
}

void ApplyByte(std::uint8_t& b, std::uint8_t mask, std::uint8_t p, int op) {
  switch (op) {
    case kGrReplace: ApplyOp<kGrReplace>(b, mask, p); break;
    case kGrOr: ApplyOp<kGrOr>(b, mask, p); break;
    case kGrXor: ApplyOp<kGrXor>(b, mask, p); break;
    default: ApplyOp<kGrAndNot>(b, mask, p); break;
  }
}

// Whole bytes k0..k1-1 with the pattern bytes hi (even bytes) and lo (odd bytes).
template <int Op>
inline void ApplyInner(std::uint8_t* row, std::int32_t k0, std::int32_t k1, std::uint8_t hi, std::uint8_t lo) {
  if (k0 >= k1) return;
  const auto n = static_cast<std::size_t>(k1 - k0);
  if (hi == lo && (Op == kGrReplace || (hi == 0xFF && Op != kGrXor))) {
    // One byte value for the whole run: replace it, or OR / AND-NOT with every dot.
    std::memset(row + k0, Op == kGrAndNot ? 0 : hi, n);
    return;
  }
  if (hi == 0 && lo == 0) return;  // OR, XOR and AND-NOT with no dots change nothing
  for (std::int32_t k = k0; k < k1; ++k) ApplyOp<Op>(row[k], 0xFF, (k & 1) ? lo : hi);
}

// The bytes of dots x0..x1-1 of a row and the masks of its two end bytes.
struct RowSpan {
  std::int32_t first, last;
  std::uint8_t left, right;
};

RowSpan SpanOf(std::int32_t x0, std::int32_t x1) {
  return RowSpan{x0 / 8, (x1 - 1) / 8, grrow::LeftMask(x0), grrow::RightMask(x1)};
}

// The span of a 1-bit row; the word is anchored to column 0, so even bytes take its high
// half.
template <int Op>
inline void FillSpan1(std::uint8_t* row, const RowSpan& s, std::uint16_t word, bool invert) {
  if (invert) word = static_cast<std::uint16_t>(~word);
  const auto hi = static_cast<std::uint8_t>(word >> 8), lo = static_cast<std::uint8_t>(word);
  auto pat = [hi, lo](std::int32_t k) { return (k & 1) ? lo : hi; };
  if (s.first == s.last) {
    ApplyOp<Op>(row[s.first], static_cast<std::uint8_t>(s.left & s.right), pat(s.first));
    return;
  }
  ApplyOp<Op>(row[s.first], s.left, pat(s.first));
  ApplyInner<Op>(row, s.first + 1, s.last, hi, lo);
  ApplyOp<Op>(row[s.last], s.right, pat(s.last));
}

// Rows y0..y1-1 of a 1-bit bitmap with one operation.
template <int Op>
void FillRows1(std::uint8_t* bits, std::int32_t stride, const Box& b, const std::uint16_t* pattern, bool invert) {
  const RowSpan span = SpanOf(b.x0, b.x1);
  for (std::int32_t y = b.y0; y < b.y1; ++y)
    FillSpan1<Op>(bits + static_cast<std::ptrdiff_t>(y) * stride, span, pattern ? pattern[y & 15] : kSolid, invert);
}

// The generic form: dot by dot, a byte mask and a pattern mask walking from x0.
void FillRow1Dots(std::uint8_t* row, std::int32_t x0, std::int32_t x1, std::uint16_t word, int mode) {
  if (mode & kGrInvertPattern) word = static_cast<std::uint16_t>(~word);
  const int op = mode & 3;
  for (std::int32_t x = x0; x < x1; ++x) {
    const auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
    ApplyByte(row[x >> 3], mask, PatternBit(word, x) ? 0xFF : 0, op);
  }
}

// 8-bit rows hold colour indexes: a set pattern dot takes the colour, a clear one the
// background colour.
void FillRow8(std::uint8_t* row, std::int32_t x0, std::int32_t x1, std::uint16_t word, int mode,
              std::uint8_t color, std::uint8_t back) {
  if (mode & kGrInvertPattern) word = static_cast<std::uint16_t>(~word);
  const int op = mode & 3;
  for (std::int32_t x = x0; x < x1; ++x) {
    bool p = PatternBit(word, x);
    if (op == kGrReplace) row[x] = p ? color : back;
    else if (!p) continue;
    else if (op == kGrOr) row[x] = color;
    else if (op == kGrXor) row[x] = row[x] == color ? back : color;
    else row[x] = back;
  }
}

Box BitmapBox(const GrContext* gc) {
  const GofRect& b = gc->device->bounds;
  return Box{0, 0, b.x1 - b.x0, b.y1 - b.y0};
}

// Rows y0..y1-1, dots x0..x1-1 of the bitmap (already cut to it); row y takes its pattern
// word from pattern[y & 15], or 0xFFFF without a pattern. A 1-bit bitmap works out the
// span's bytes and masks once for all rows.
void FillRows(GrContext* gc, const Box& b, const std::uint16_t* pattern, int mode) {
  if (gc->bitsPerPixel != 8 && !grkernels::Generic()) {
    const bool invert = (mode & kGrInvertPattern) != 0;
    switch (mode & 3) {
      case kGrReplace: return FillRows1<kGrReplace>(gc->bits, gc->stride, b, pattern, invert);
      case kGrOr: return FillRows1<kGrOr>(gc->bits, gc->stride, b, pattern, invert);
      case kGrXor: return FillRows1<kGrXor>(gc->bits, gc->stride, b, pattern, invert);
      default: return FillRows1<kGrAndNot>(gc->bits, gc->stride, b, pattern, invert);
    }
  }
  for (std::int32_t y = b.y0; y < b.y1; ++y) {
    std::uint8_t* row = gc->bits + static_cast<std::ptrdiff_t>(y) * gc->stride;
    const std::uint16_t word = pattern ? pattern[y & 15] : kSolid;
    if (gc->bitsPerPixel == 8)
      FillRow8(row, b.x0, b.x1, word, mode, static_cast<std::uint8_t>(gc->color), static_cast<std::uint8_t>(gc->backColor));
    else
      FillRow1Dots(row, b.x0, b.x1, word, mode);
  }
}

// Fills what of a context rectangle lies in the drawing area.
void FillBox(GrContext* gc, grdraw::DrawScope& scope, const Box& box, const std::uint16_t* pattern,
             std::int16_t mode) {
  Box c = grbits::Cut(box, grdraw::DrawArea(gc));
  if (c.empty()) return;
  GofRect r = grdraw::ToRect(grdraw::ToBitmap(gc, c));
  if (gc->funcs && gc->funcs->patternRect)
    gc->funcs->patternRect(gc, &r, pattern, mode);
  else
    GrPatternRect(gc, &r, pattern, mode);
  scope.Touch(c);
}

void FillFrame(GrContext* gc, grdraw::DrawScope& scope, const Box& b, const std::uint16_t* pattern,
               std::int16_t mode) {
  const std::int32_t wx = gc->draw.lineWidthH, wy = gc->draw.lineWidthV;
  if (b.x1 - wx < b.x0 + wx || b.y1 - wy < b.y0 + wy) {
    FillBox(gc, scope, b, pattern, mode);
    return;
  }
  FillBox(gc, scope, Box{b.x0, b.y0, b.x1, b.y0 + wy}, pattern, mode);
  FillBox(gc, scope, Box{b.x0, b.y1 - wy, b.x1, b.y1}, pattern, mode);
  FillBox(gc, scope, Box{b.x0, b.y0 + wy, b.x0 + wx, b.y1 - wy}, pattern, mode);
  FillBox(gc, scope, Box{b.x1 - wx, b.y0 + wy, b.x1, b.y1 - wy}, pattern, mode);
}

}  // namespace

GofError GrPatternRect(GrContext* gc, const GofRect* bitmapRect, const std::uint16_t* pattern,
                       std::int16_t mode) {
  if (!grdraw::ContextOk(gc)) return kGofNoGraphicsContext;
  if (!bitmapRect) return kGofBadArgument;
  Box b = grbits::Cut(grbits::ToBox(*bitmapRect), BitmapBox(gc));
  if (b.empty()) return kGofPointOutside;
  if (!pattern) pattern = GrBuiltinPattern(kGrPatternBlack);
  FillRows(gc, b, pattern, mode);
  return kGofOk;
}

GofError GrSolidRect(GrContext* gc, const GofRect* bitmapRect, bool set) {
  if (!grdraw::ContextOk(gc)) return kGofNoGraphicsContext;
  if (!bitmapRect) return kGofBadArgument;
  Box b = grbits::Cut(grbits::ToBox(*bitmapRect), BitmapBox(gc));
  if (b.empty()) return kGofPointOutside;
  // 8-bit devices: the colour, or the background colour for clearing.
  const std::int16_t mode = set ? kGrOr : kGrAndNot;
  FillRows(gc, b, nullptr, mode);
  return kGofOk;
}

GofError GrSpanFill(GrContext* gc, std::int16_t row, std::int16_t x0, std::int16_t x1,
                    std::uint16_t word, std::int16_t mode) {
  if (!grdraw::ContextOk(gc)) return kGofNoGraphicsContext;
  Box b = grbits::Cut(Box{x0, row, x1, row + 1}, BitmapBox(gc));
  if (b.empty()) return kGofPointOutside;
  const std::uint16_t words[16] = {word, word, word, word, word, word, word, word,
                                   word, word, word, word, word, word, word, word};
  FillRows(gc, b, words, mode);
  return kGofOk;
}

GofError GrFill(GrContext* gc, const GofRect* r, std::int16_t type) {
  if (!grdraw::ContextOk(gc)) return kGofNoGraphicsContext;
  if (!r || type < kGrFillFrame || type > kGrFillPatternN) return kGofBadArgument;
  if (gc->draw.suppressed < 0) return kGofOk;
  const std::uint16_t* pattern = gc->draw.fillPattern;
  std::int16_t mode = gc->draw.rasterMode;
  if (type == kGrFillErase) {
    pattern = gc->backPattern;
    mode = kGrReplace;
  } else if (type == kGrFillInvert) {
    pattern = GrBuiltinPattern(kGrPatternBlack);
    mode = kGrXor;
  } else if (type == kGrFillPatternN) {
    pattern = gc->fillPatternType4;
    mode = kGrReplace;
  }
  grdraw::DrawScope scope(gc);
  if (type == kGrFillFrame)
    FillFrame(gc, scope, grbits::ToBox(*r), pattern, mode);
  else
    FillBox(gc, scope, grbits::ToBox(*r), pattern, mode);
  return kGofOk;
}

GofError GrFrameRect(GrContext* gc, const GofRect* r) { return GrFill(gc, r, kGrFillFrame); }
GofError GrFillRect(GrContext* gc, const GofRect* r) { return GrFill(gc, r, kGrFillSolid); }
GofError GrInvertRect(GrContext* gc, const GofRect* r) { return GrFill(gc, r, kGrFillInvert); }

GofError GrFillPattern(GrContext* gc, const GofRect* r, GofRscRef n) {
  if (!grdraw::ContextOk(gc)) return kGofNoGraphicsContext;
  const std::uint16_t* p = GrPatternFind(n);
  gc->fillPatternType4 = p ? p : GrBuiltinPattern(kGrPatternBlack);
  return GrFill(gc, r, kGrFillPatternN);
}

GofError GrClearRect(GrContext* gc, const GofRect* r) {
  if (!grdraw::ContextOk(gc)) return kGofNoGraphicsContext;
  if (!r) return kGofBadArgument;
  if (gc->bitsPerPixel == 8) return GrFill(gc, r, kGrFillErase);
  grdraw::DrawScope scope(gc);
  Box c = grbits::Cut(grbits::ToBox(*r), grdraw::DrawArea(gc));
  if (c.empty()) return kGofOk;
  GofRect b = grdraw::ToRect(grdraw::ToBitmap(gc, c));
  GrSolidRect(gc, &b, false);
  scope.Touch(c);
  return kGofOk;
}

GofError GrClearAll(GrContext* gc) {
  if (!grdraw::ContextOk(gc)) return kGofNoGraphicsContext;
  GofRect w = gc->window;
  return GrClearRect(gc, &w);
}

GofError GrPlot(GrContext* gc, std::int16_t x, std::int16_t y) {
  // At 32767 the far edge wraps and the rectangle is empty: nothing lies there.
  GofRect r{x, y, static_cast<std::int16_t>(x + 1), static_cast<std::int16_t>(y + 1)};
  return GrFillRect(gc, &r);
}
