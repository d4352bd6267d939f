#include "engine/gr/GrTextStyle.h"

#include "engine/font/FontRegistry.h"

std::int16_t GrScale16(std::int32_t value, std::int32_t num, std::int32_t den) {
  if (den == 0) return static_cast<std::int16_t>(value);
  return static_cast<std::int16_t>(static_cast<std::int64_t>(value) * num / den);
}

namespace {
void Changed(GrContext* gc) { gc->textChanged |= kGrTextChanged; }
}  // namespace

GofError GrResetTextStyle(GrContext* gc) {
  if (!gc) return kGofNoGraphicsContext;
  gc->textStyle = GrTextStyle{};
  gc->textStyle.page = gc->fontPage;
  Changed(gc);
  return kGofOk;
}

GofError GrGetTextStyle(GrContext* gc, GrTextStyle* style) {
  if (!gc) return kGofNoGraphicsContext;
  if (!style) return kGofZeroOrNull;
  *style = gc->textStyle;
  return kGofOk;
}

GofError GrSetTextStyle(GrContext* gc, const GrTextStyle* style) {
  if (!gc) return kGofNoGraphicsContext;
  if (!style) return kGofZeroOrNull;
  gc->textStyle = *style;
  Changed(gc);
  return kGofOk;
}

GofError GrSetTextDirection(GrContext* gc, std::int16_t direction) {
  if (!gc) return kGofNoGraphicsContext;
  gc->textStyle.direction = static_cast<std::int16_t>(direction & 3);
  Changed(gc);
  return kGofOk;
}

GofError GrSetCharSpacing(GrContext* gc, std::int16_t spacing) {
  if (!gc) return kGofNoGraphicsContext;
  gc->textStyle.charSpacing = spacing;
  Changed(gc);
  return kGofOk;
}

GofError GrSetTextSize(GrContext* gc, std::int16_t size) {
  if (!gc) return kGofNoGraphicsContext;
  gc->textStyle.size = size;
  Changed(gc);
  return kGofOk;
}

GofError GrSetFont(GrContext* gc, std::int16_t font) {
  if (!gc) return kGofNoGraphicsContext;
  gc->textStyle.font = font;
  if (font == kGrFontLine) gc->textStyle.charSpacing = 0;
  Changed(gc);
  return kGofOk;
}

namespace {
GofError Move(GrContext* gc, GofPoint* point, std::int32_t dx, std::int32_t dy) {
  GofPoint p = point ? *point : GofPoint{gc->draw.x, gc->draw.y};
  p.x = static_cast<std::int16_t>(p.x + dx);
  p.y = static_cast<std::int16_t>(p.y + dy);
  if (point) *point = p;
  else {
    gc->draw.x = p.x;
    gc->draw.y = p.y;
  }
  return kGofOk;
}
}  // namespace

GofError GrMoveAlong(GrContext* gc, GofPoint* point, std::int16_t distance) {
  if (!gc) return kGofNoGraphicsContext;
  const std::int32_t a = GrTextRtl(gc->textStyle) ? -distance : distance;
  static constexpr int kAlong[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  const int d = gc->textStyle.direction & 3;
  return Move(gc, point, kAlong[d][0] * a, kAlong[d][1] * a);
}

GofError GrMoveAcross(GrContext* gc, GofPoint* point, std::int16_t distance) {
  if (!gc) return kGofNoGraphicsContext;
  static constexpr int kAcross[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
  const int d = gc->textStyle.direction & 3;
  return Move(gc, point, kAcross[d][0] * distance, kAcross[d][1] * distance);
}

GofError GrFontSelect(GrContext* gc, FontInfo* info) {
  if (!gc) return kGofNoGraphicsContext;
  if (!info) return kGofZeroOrNull;
  const std::uint16_t id = static_cast<std::uint16_t>(gc->textStyle.font);
  GofError err = FontParseHeader(info, id);
  if (err == kGofFontNotRegistered) err = FontParsePixel(info, FontFindConverted(id));
  if (err) {
    gc->fontHeader = nullptr;
    return kGofCharMissing;
  }
  gc->fontHeader = info->data;
  gc->textChanged = static_cast<std::uint16_t>(gc->textChanged & ~kGrTextChanged);
  return kGofOk;
}

GofError GrGetFontMetrics(GrContext* gc, GrFontMetrics* m) {
  if (!gc) return kGofNoGraphicsContext;
  if (!m) return kGofZeroOrNull;
  const GrTextStyle& s = gc->textStyle;
  if (s.font == kGrFontLine) {
    *m = GrFontMetrics{1, 0, 1, 0};
    return kGofOk;
  }
  FontInfo info{};
  if (GofError err = GrFontSelect(gc, &info)) return err;
  const std::uint16_t flags = static_cast<std::uint16_t>(s.flags);
  std::int32_t ascent, descent, widest, nominal;
  if (info.unicode) {
    nominal = info.tza.words[4];
    ascent = info.tza.words[4];
    descent = info.tza.words[5];
    widest = info.tza.words[7];
  } else {
    nominal = info.ascent;
    ascent = (flags & kGrTextOverlength) ? info.ascent : info.top;
    descent = (flags & kGrTextNoDescent) == kGrTextNoDescent ? 0 : info.descent;
    widest = info.pixel->header.widest;
  }
  std::int32_t gap = nominal * 2 / 10;
  if (nominal && s.size != nominal) {
    ascent = GrScale16(ascent, s.size, nominal);
    descent = GrScale16(descent, s.size, nominal);
    gap = GrScale16(gap, s.size, nominal);
  }
  widest = GrScale16(widest, s.hScaleNum, s.hScaleDen);
  *m = GrFontMetrics{static_cast<std::int16_t>(ascent), static_cast<std::int16_t>(descent),
                     static_cast<std::int16_t>(widest), static_cast<std::int16_t>(gap)};
  return kGofOk;
}
