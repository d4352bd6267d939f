#include "engine/gr/GrString.h"

#include <algorithm>
#include <cstring>

#include "engine/font/FontBytes.h"
#include "engine/gr/Bidi.h"
#include "engine/gr/GrBits.h"
#include "engine/gr/GrBlit.h"
#include "engine/gr/GrDraw.h"
#include "engine/gr/GrFill.h"
#include "engine/gr/GrShaping.h"
#include "engine/gr/GrTextStyle.h"
#include "engine/mem/Mem.h"
#include "engine/util/Str.h"
#include "engine/util/Utf8.h"

namespace {

constexpr int kMaxRuns = 25;
constexpr std::uint32_t kBoxGlyph = 0xE023;
constexpr std::uint32_t kThaiPoPla = 0x0E1B, kThaiFoFan = 0x0E1F;
constexpr std::uint32_t kThaiMark = 0x80, kThaiTone = 0x400;
constexpr std::uint32_t kThaiUpperVowels = 0x4000 | 0x8000 | 0x10000;

using grbits::Box;

// The glyph state of one output.
struct TextRun {
  GrContext* gc;
  GrTextStyle st;
  FontInfo info;
  bool measuring;
  std::int32_t width;
  bool rtl;
  int dir;
  std::uint16_t flags;
  // pixel fonts
  const FontPixel* f;
  std::int32_t top, nominal;
  int skipTop, rowLimit;  // rows of the font bitmap that are drawn
  bool sizeScale, hScale;
  std::int32_t boldExtra;
  bool fast;
  // drawing
  Box clip;  // bitmap dots
  GrBitmap bm;
  std::int32_t px, py;
  std::int32_t lastCode;
};

// A rectangle of text space (u along the text from the pen, v down from the base line)
// in context coordinates.
Box Turn(int dir, std::int32_t px, std::int32_t py, std::int32_t u0, std::int32_t v0,
         std::int32_t u1, std::int32_t v1) {
  switch (dir) {
    case 0: return Box{px + u0, py + v0, px + u1, py + v1};
    case 1: return Box{px - v1, py + u0, px - v0, py + u1};
    case 2: return Box{px - u1, py - v1, px - u0, py - v0};
    default: return Box{px + v0, py - u1, px + v1, py - u0};
  }
}

using grdraw::ToRect;

Box ToBitmap(const TextRun& r, const Box& b) { return grdraw::ToBitmap(r.gc, b); }

void FillSolid(TextRun& r, std::int32_t u0, std::int32_t v0, std::int32_t u1, std::int32_t v1) {
  Box b = grbits::Cut(ToBitmap(r, Turn(r.dir, r.px, r.py, u0, v0, u1, v1)), r.clip);
  if (b.empty()) return;
  GofRect rect = ToRect(b);
  GrSolidRect(r.gc, &rect, true);
}

// One rectangle of a pixel glyph in font dots (x from the glyph's first column, y from
// the top row of the font), placed with its left edge at ub along the text.
void DrawFontRect(TextRun& r, std::int32_t ub, std::int32_t x, std::int32_t y, std::int32_t w,
                  std::int32_t h) {
  const std::int32_t y0 = std::max<std::int32_t>(y, r.skipTop);
  const std::int32_t y1 = std::min<std::int32_t>(y + h, r.rowLimit);
  if (y0 >= y1 || w <= 0) return;
  std::int32_t v0 = y0 - r.top, v1 = y1 - r.top;
  if (r.sizeScale) {
    v0 = GrScale16(v0, r.st.size, r.nominal);
    v1 = GrScale16(v1, r.st.size, r.nominal);
  }
  if (v1 <= v0) v1 = v0 + 1;
  std::int32_t u0 = x, u1 = x + w;
  if (r.hScale) {
    u0 = GrScale16(x, r.st.hScaleNum, r.st.hScaleDen);
    u1 = GrScale16(x + w, r.st.hScaleNum, r.st.hScaleDen);
  }
  if (u1 <= u0) u1 = u0 + 1;
  FillSolid(r, ub + u0, v0, ub + u1 + r.boldExtra, v1);
}

bool FontDot(const FontPixel* f, std::int32_t column, std::int32_t row) {
  const std::uint8_t* line = f->bits + static_cast<std::size_t>(row) * f->header.rowBytes;
  return (line[column >> 3] >> (7 - (column & 7))) & 1;
}

// Vertical runs of set dots, joined across columns into at most 25 rectangles at a time.
void DrawRuns(TextRun& r, std::int32_t ub, const FontCell& cell) {
  struct Run {
    std::int32_t x0, x1, y, h;
  } runs[kMaxRuns];
  int count = 0;
  for (std::int32_t x = 0; x < cell.width; ++x) {
    for (std::int32_t y = r.skipTop; y < r.rowLimit;) {
      if (!FontDot(r.f, cell.column + x, y)) {
        ++y;
        continue;
      }
      std::int32_t e = y;
      while (e < r.rowLimit && FontDot(r.f, cell.column + x, e)) ++e;
      bool joined = false;
      for (int i = 0; i < count && !joined; ++i)
        if (runs[i].x1 == x && runs[i].y == y && runs[i].h == e - y) {
          runs[i].x1 = x + 1;
          joined = true;
        }
      if (!joined) {
        if (count == kMaxRuns) {
          for (int i = 0; i < count; ++i) DrawFontRect(r, ub, runs[i].x0, runs[i].y, runs[i].x1 - runs[i].x0, runs[i].h);
          count = 0;
        }
        runs[count++] = Run{x, x + 1, y, e - y};
      }
      y = e;
    }
  }
  for (int i = 0; i < count; ++i) DrawFontRect(r, ub, runs[i].x0, runs[i].y, runs[i].x1 - runs[i].x0, runs[i].h);
}

void DrawVectors(TextRun& r, std::int32_t ub, const FontCell& cell) {
  const FontPixel* f = r.f;
  const bool wide = f->header.flags & kFontFlagVec16;
  const std::uint32_t unit = wide ? 2 : 1, rec = wide ? 8 : 4;
  const std::uint32_t from = f->vecPos[cell.k] * unit, to = f->vecPos[cell.k + 1] * unit;
  for (std::uint32_t at = from; at + rec <= to; at += rec) {
    const std::uint8_t* p = f->vecData + at;
    if (wide)
      DrawFontRect(r, ub, plat::GetBe16(p), plat::GetBe16(p + 2), plat::GetBe16(p + 4), plat::GetBe16(p + 6));
    else
      DrawFontRect(r, ub, p[0], p[1], p[2], p[3]);
  }
}

void BlitFast(TextRun& r, std::int32_t ub, const FontCell& cell) {
  const FontPixel* f = r.f;
  const std::int16_t rowBytes = static_cast<std::int16_t>(f->header.rowBytes);
  GrImage img{f->bits, rowBytes,
              GofRect{0, 0, static_cast<std::int16_t>(rowBytes * 8), static_cast<std::int16_t>(f->header.rows)},
              1, static_cast<std::size_t>(rowBytes) * f->header.rows};
  GofRect src{static_cast<std::int16_t>(cell.column), static_cast<std::int16_t>(r.skipTop),
              static_cast<std::int16_t>(cell.column + cell.width), static_cast<std::int16_t>(r.rowLimit)};
  const std::int32_t v0 = r.skipTop - r.top;
  GofRect dst = ToRect(ToBitmap(r, Turn(0, r.px, r.py, ub, v0, ub + cell.width, v0 + r.rowLimit - r.skipTop)));
  GrBlit(r.gc, &img, &r.bm, &src, &dst, r.st.rasterMode != 0, nullptr);
}

void Advance(TextRun& r, std::int32_t a) {
  const std::int32_t s = r.rtl ? -a : a;
  static constexpr int kAlong[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  r.px += kAlong[r.dir][0] * s;
  r.py += kAlong[r.dir][1] * s;
}

GofError Measure(TextRun& r, std::int32_t a) {
  r.width += a;
  return r.width > 32767 ? kGofWidthOverflow : kGofOk;
}

// form: the glyph index a shaped Arabic letter takes instead of its own (0: none).
GofError PixelChar(TextRun& r, std::int32_t code, std::uint16_t form = 0) {
  if (code == 13) return kGofOk;
  const FontPixel* f = r.f;
  std::uint16_t index = 0;
  // A font without the block of forms keeps drawing the letters as they are.
  if (form > f->Last()) form = 0;
  if (form) index = form;
  else if (r.rtl) index = FontPageIndex(static_cast<std::uint8_t>(code), r.gc->fontPage);
  else FontCharIndex(code, r.gc->fontPage, &index);  // an unmapped code takes the spare cell
  if (r.rtl && (r.flags & kGrTextRtlDigits) && code >= '0' && code <= '9') index += 128;
  if ((r.flags & kGrTextCapitals) && r.st.font == kGrFontCapitals && code >= 'A' && code <= 'Z')
    index += 448;
  const bool blank = index == kFontBlank;
  FontCell cell{};
  if (GofError err = FontPixelCell(f, index, &cell)) return err;
  const std::int32_t w = r.hScale ? GrScale16(cell.width, r.st.hScaleNum, r.st.hScaleDen) : cell.width;
  std::int32_t l = 0, a = 0;
  bool haveCell = false;
  if (r.flags & kGrTextProportional) {
    if (f->wordKerning) l = f->wordKerning[cell.k];
    else if (f->kerning) l = f->kerning[cell.k];
    if (f->wordCell) a = f->wordCell[cell.k], haveCell = true;
    else if (f->cell) a = f->cell[cell.k], haveCell = true;
    l = GrScale16(l, r.st.hScaleNum, r.st.hScaleDen);
    a = GrScale16(a, r.st.hScaleNum, r.st.hScaleDen);
  }
  if (r.flags & kGrTextMono) {
    std::int32_t c = f->header.cellWidth;
    FontCell zero{};
    if ((r.flags & kGrTextMonoDigit) && FontPixelCell(f, kFontDigitZero, &zero) == kGofOk) c = zero.width;
    c = GrScale16(c, r.st.hScaleNum, r.st.hScaleDen);
    a = c;
    l = (c - l - w) / 2;
  } else {
    if (!haveCell) a = l + w;
    a += blank ? r.st.blankExtra : r.st.letterExtra;
  }
  a += r.st.charSpacing + r.boldExtra;
  // Shaped letters touch the letter they join; a mark goes back over the letter before it
  // and takes no room of its own.
  const bool shaping = r.rtl && (r.flags & kGrTextShaping);
  const bool mark = shaping && GrArabicMark(index);
  if (form) a = l + w;
  if (r.measuring) return Measure(r, mark ? 0 : a);
  if (!blank && cell.width) {
    std::int32_t ub = r.rtl ? -(l + w + r.boldExtra) : l;
    if (mark) ub += a;
    if (r.fast) BlitFast(r, ub, cell);
    else if (f->vecPos) DrawVectors(r, ub, cell);
    else if (f->bits) DrawRuns(r, ub, cell);
  }
  if (!mark) Advance(r, a);
  return kGofOk;
}

GofError SetUp(TextRun& r, GrContext* gc, bool measuring);
GofError OutputChar(TextRun& r, std::int32_t code, std::uint16_t form = 0);

GofError UnicodeGlyph(const TextRun& r, std::uint32_t code, FontGlyph* g) {
  if (FontGetGlyph(&r.info, code, g) == kGofOk) return kGofOk;
  if (FontGetGlyph(&r.info, kBoxGlyph, g) == kGofOk) return kGofOk;
  return kGofCharMissing;
}

void BlitGlyph(TextRun& r, const FontGlyph& g, std::int32_t ub, std::int32_t v0, std::int32_t w,
               std::int32_t h) {
  GrImage img{g.bits, static_cast<std::int16_t>(g.stride),
              GofRect{0, 0, static_cast<std::int16_t>(g.width), static_cast<std::int16_t>(g.height)}, 1,
              static_cast<std::size_t>(g.stride) * g.height};
  GofRect src = img.rect;
  GofRect dst = ToRect(ToBitmap(r, Turn(r.dir, r.px, r.py, ub, v0, ub + w, v0 + h)));
  GrBlit(r.gc, &img, &r.bm, &src, &dst, r.st.rasterMode != 0, nullptr);
}

// A character up to U+00FF drawn with the Latin pixel font at size 7, the style kept.
GofError LatinChar(TextRun& r, std::int32_t code) {
  GrTextStyle saved = r.gc->textStyle;
  r.gc->textStyle.font = kGrFontLatin;
  r.gc->textStyle.size = 7;
  r.gc->textStyle.flags = static_cast<std::int16_t>(r.flags & ~kGrTextLatinFont);
  TextRun sub{};
  GofError err = SetUp(sub, r.gc, r.measuring);
  if (!err) {
    sub.px = r.px;
    sub.py = r.py;
    err = PixelChar(sub, code);
    if (!err) {
      r.px = sub.px;
      r.py = sub.py;
      if (r.measuring) err = Measure(r, sub.width);
    }
  }
  r.gc->textStyle = saved;
  r.gc->textChanged |= kGrTextChanged;
  return err;
}

GofError UnicodeChar(TextRun& r, std::int32_t code) {
  if (r.flags & kGrTextLatinFont) {
    if (code == 0x231A) code = 0xAC;
    else if (code == 0x231B) code = 0x90;
    if (code >= 0 && code <= 0xFF) return LatinChar(r, code);
  }
  const bool blank = code == kFontBlank;
  FontGlyph g{};
  if (GofError err = UnicodeGlyph(r, blank ? kFontDigitZero : static_cast<std::uint32_t>(code), &g)) return err;
  std::int32_t advance = g.advance, xo = g.xOffset, yo = g.yOffset;
  const std::uint32_t cls = UtilThaiClass(code);
  if (code >= 0x0E00 && code <= 0x0E5F) {
    if (cls >= kThaiMark) advance = 0;
    if (cls == kThaiTone) {
      if (r.lastCode == static_cast<std::int32_t>(kThaiPoPla) || r.lastCode == static_cast<std::int32_t>(kThaiFoFan))
        xo -= r.info.thaiWidth / 2;
      if (!(UtilThaiClass(r.lastCode) & kThaiUpperVowels)) yo -= r.info.thaiHeight;
    }
  }
  const std::int32_t w = GrScale16(g.width, r.st.hScaleNum, r.st.hScaleDen);
  xo = GrScale16(xo, r.st.hScaleNum, r.st.hScaleDen);
  advance = GrScale16(advance, r.st.hScaleNum, r.st.hScaleDen);
  std::int32_t h = g.height;
  const std::int32_t fontAscent = r.info.tza.words[4];
  if (fontAscent && r.st.size != fontAscent) {
    h = GrScale16(h, r.st.size, fontAscent);
    yo = GrScale16(yo, r.st.size, fontAscent);
  }
  const std::int32_t a = advance + (blank ? r.st.blankExtra : r.st.letterExtra) + r.boldExtra;
  if (r.measuring) return Measure(r, a);
  if (!blank && w > 0 && h > 0 && g.width && g.height) {
    const std::int32_t ub = r.rtl ? -(xo + w) : xo;
    BlitGlyph(r, g, ub, -yo, w, h);
    if (r.boldExtra) BlitGlyph(r, g, ub + r.boldExtra, -yo, w, h);
  }
  Advance(r, a);
  return kGofOk;
}

GofError OutputChar(TextRun& r, std::int32_t code, std::uint16_t form) {
  GofError err = r.info.unicode ? UnicodeChar(r, code) : PixelChar(r, code, form);
  if (!err) r.lastCode = code;
  return err;
}

GofError SetUp(TextRun& r, GrContext* gc, bool measuring) {
  r = TextRun{};
  r.gc = gc;
  if (GofError err = GrFontSelect(gc, &r.info)) return err;
  r.st = gc->textStyle;
  r.measuring = measuring;
  r.flags = static_cast<std::uint16_t>(r.st.flags);
  r.rtl = (r.flags & kGrTextRtl) != 0;
  r.dir = r.st.direction & 3;
  r.hScale = r.st.hScaleDen != 0 && r.st.hScaleNum != r.st.hScaleDen;
  r.px = gc->draw.x;
  r.py = gc->draw.y;
  const bool bold = r.st.bold & 1;
  if (r.info.unicode) {
    const std::int32_t factor = r.st.hScaleDen ? r.st.hScaleNum / r.st.hScaleDen : 1;
    r.boldExtra = bold ? std::max<std::int32_t>(1, factor) : 0;
  } else {
    r.f = r.info.pixel;
    r.top = r.info.top;
    r.nominal = r.info.ascent;
    r.sizeScale = r.nominal != 0 && r.st.size != r.nominal;
    r.skipTop = (r.flags & kGrTextOverlength) ? std::max<std::int32_t>(0, r.top - r.info.ascent) : 0;
    const std::int32_t below = (r.flags & kGrTextNoDescent) == kGrTextNoDescent ? 0 : r.info.descent;
    r.rowLimit = std::min<std::int32_t>(r.info.rows, r.top + below);
    if (bold) {
      const std::int32_t factor = r.f->header.bold ? r.f->header.bold : 1;
      r.boldExtra = GrScale16(factor, r.st.hScaleNum, r.st.hScaleDen);
    }
  }
  if (!measuring) {
    if (GofError err = GrContextBitmap(gc, &r.bm)) return err;
    r.clip = ToBitmap(r, grdraw::DrawArea(gc));
    r.fast = !r.info.unicode && r.f->bits && r.dir == 0 && !r.hScale && !r.sizeScale &&
             r.boldExtra == 0 && gc->bitsPerPixel == 1;
  }
  return kGofOk;
}

void Finish(TextRun& r) {
  if (r.measuring) return;
  r.gc->draw.x = static_cast<std::int16_t>(r.px);
  r.gc->draw.y = static_cast<std::int16_t>(r.py);
}

GofError LeftToRight(TextRun& r, std::uint16_t n, const char* text) {
  const char* p = text;
  for (std::uint16_t i = 0; i < n && *p; ++i) {
    const std::int32_t cp = Utf8Decode(p);
    p = Utf8Next(p);
    if (cp < 0) continue;  // a broken sequence draws nothing
    if (GofError err = OutputChar(r, cp)) return err;
    Finish(r);
  }
  return kGofOk;
}

// The form of the letter at visual position v of a reordered line: the letter before it in
// reading order stands to its right (v + 1), the one after it to its left; marks between
// them are passed over.
std::uint16_t ShapeAt(const std::uint8_t* codes, std::size_t n, std::size_t v) {
  std::size_t b = v + 1;
  while (b < n && GrArabicMark(codes[b])) ++b;
  std::size_t a = v;
  while (a > 0 && GrArabicMark(codes[a - 1])) --a;
  return GrArabicShape(b < n ? codes[b] : 0, codes[v], a > 0 ? codes[a - 1] : 0);
}

// Bytes of device codes, reordered into visual order and output from the last to the first.
GofError RightToLeft(TextRun& r, std::uint16_t n, const char* text) {
  std::size_t len = 0;
  while (len < n && text[len]) ++len;
  if (len == 0) return kGofOk;
  void* block = nullptr;
  // codes, a pad byte for odd lengths so that the 16-bit positions are aligned, positions,
  // classes, levels.
  const std::size_t bytes = len * (1 + 2 + 1 + 1) + (len & 1);
  if (MemAlloc(0, bytes, &block) != kGofOk || !block) return kGofOutOfMemory;
  auto* codes = static_cast<std::uint8_t*>(block);
  auto* positions = reinterpret_cast<std::uint16_t*>(codes + len + (len & 1));
  auto* classes = codes + len + (len & 1) + 2 * len;
  auto* levels = classes + len;
  std::memcpy(codes, text, len);
  if (r.flags & kGrTextRtlDigits)
    for (std::size_t i = 0; i < len; ++i)
      if (codes[i] >= '0' && codes[i] <= '9') codes[i] = static_cast<std::uint8_t>(codes[i] - '0' + 0xB0);
  // The line is the paragraph: what follows its separator is not output.
  const std::size_t end = BidiParagraphEnd(codes, len);
  GofError err = BidiReorder(r.flags, codes, len, positions, len, classes, len, levels, len);
  for (std::size_t v = end; !err && v-- > 0;) {
    if (codes[v] == 0x11 || codes[v] == 0x14) continue;
    const std::uint16_t form = (r.flags & kGrTextShaping) ? ShapeAt(codes, end, v) : 0;
    err = OutputChar(r, codes[v], form);
    if (!err) Finish(r);
  }
  MemFree(0, block);
  return err;
}

GofError Output(GrContext* gc, std::uint16_t n, const char* text, std::int16_t* width) {
  if (!gc) return kGofNoGraphicsContext;
  if (width) *width = 0;
  if (n == 0) return kGofOk;
  if (!text) return kGofNullText;
  TextRun r;
  if (GofError err = SetUp(r, gc, width != nullptr)) return err;
  GofError err = r.rtl ? RightToLeft(r, n, text) : LeftToRight(r, n, text);
  if (width) *width = static_cast<std::int16_t>(std::min<std::int32_t>(r.width, 32767));
  return err;
}

}  // namespace

GofError GrString(GrContext* gc, std::uint16_t n, const char* text, std::int16_t* width) {
  return Output(gc, n, text, width);
}

GofError GrTextWidth(GrContext* gc, std::uint16_t n, const char* text, std::int16_t* width) {
  if (!width) return kGofZeroOrNull;
  GofError err = Output(gc, n, text, width);
  if (err) return err;
  FontInfo info{};
  if (GrFontSelect(gc, &info) == kGofOk && !info.unicode)
    *width = static_cast<std::int16_t>(std::max<std::int32_t>(0, *width - gc->textStyle.charSpacing));
  return kGofOk;
}

GofError GrStringAt(GrContext* gc, std::uint16_t n, const char* text, std::int16_t x,
                    std::int16_t y) {
  if (!gc) return kGofNoGraphicsContext;
  gc->draw.x = x;
  gc->draw.y = y;
  return GrString(gc, n, text, nullptr);
}
