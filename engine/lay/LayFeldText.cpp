// Paragraph text: a text of several paragraphs laid out line by line inside the field, with
// word wrap, soft hyphens (carriage returns inside a word), tab stops, inline tags and a price
// set flush at the line's end. Each line is measured, then drawn, so that right and centred
// lines and prices come out exactly.
#include <algorithm>
#include <cstring>

#include "engine/gr/GrFill.h"
#include "engine/gr/GrString.h"
#include "engine/gr/GrTextStyle.h"
#include "engine/lay/LayContextSaver.h"
#include "engine/lay/LayKinds.h"
#include "engine/lay/LayLabel.h"
#include "engine/lay/LayParagraph.h"
#include "engine/util/Str.h"
#include "engine/util/Utf8.h"

using namespace laypara;

namespace {

constexpr char kDecorLetters[] = "fgiuxh";
constexpr char kHyphen[] = "-";
constexpr int kAlong[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
constexpr int kAcross[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
constexpr std::uint16_t kUnclippedDevice = 1;  // the one device where a negative width passes

using S = TextLayoutState;

bool Drawing(const S& s) { return s.pass == kPassDraw; }

// A point u along the line (from its start) and v across (down from the base line).
GofPoint At(const S& s, int u, int v) {
  const int a = s.rtl ? -u : u;
  const int c = s.acc + s.m.ascent + v;
  return GofPoint{static_cast<std::int16_t>(s.corner.x + kAlong[s.r][0] * a + kAcross[s.r][0] * c),
                  static_cast<std::int16_t>(s.corner.y + kAlong[s.r][1] * a + kAcross[s.r][1] * c)};
}

GofRect Box(const S& s, int u0, int v0, int u1, int v1) {
  const GofPoint a = At(s, u0, v0), b = At(s, u1, v1);
  return GofRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool AtLineStart(const S& s, Align a) { return s.rtl ? a == kAlignRight : a == kAlignLeft; }

int Spacing(const S& s) { return std::max<int>(1, s.cur.style.charSpacing); }

// The trailing character spacing that a pixel font's measured width loses.
int Trail(S& s) {
  if (s.trail < 0) {
    FontInfo info{};
    s.trail = GrFontSelect(s.gc, &info) == kGofOk && !info.unicode ? std::max<int>(0, s.cur.style.charSpacing) : 0;
  }
  return s.trail;
}

const char* NextChar(const S& s, const char* p, const char* e) {
  if (p[0] == '^' && p + 1 < e && p[1] == '^') return p + 2;
  const char* n = s.rtl ? p + 1 : Utf8Next(p);
  return n > e || n == p ? e : n;
}

// Runs of drawable text in [b, e): carriage returns and line feeds are left out, "^^" is one
// "^". out(run, characters) for each.
template <typename Out>
GofError Pieces(const S& s, const char* b, const char* e, Out out) {
  const char* run = b;
  int n = 0;
  for (const char* p = b; p < e;) {
    const bool caretPair = p[0] == '^' && p + 1 < e && p[1] == '^';
    if (*p == '\r' || *p == '\n' || caretPair) {
      if (caretPair) ++n;  // the first caret ends the run
      if (n)
        if (GofError err = out(run, n)) return err;
      p += caretPair ? 2 : 1;
      run = p;
      n = 0;
      continue;
    }
    p = NextChar(s, p, e);
    ++n;
  }
  return n ? out(run, n) : kGofOk;
}

GofError Width(S& s, const char* b, const char* e, int* width) {
  *width = 0;
  return Pieces(s, b, e, [&](const char* run, int n) {
    std::int16_t w = 0;
    GofError err = GrString(s.gc, static_cast<std::uint16_t>(n), run, &w);
    *width += w;
    return err;
  });
}

// Draws [b, e) from the pen at the used width.
GofError Output(S& s, const char* b, const char* e) {
  const GofPoint p = At(s, s.offset + s.used, 0);
  GrMoveTo(s.gc, p.x, p.y);
  return Pieces(s, b, e, [&](const char* run, int n) { return GrString(s.gc, static_cast<std::uint16_t>(n), run, nullptr); });
}

GofError Blank(S& s, int* width) {
  if (s.blank < 0) {
    std::int16_t w = 0;
    if (GofError err = GrString(s.gc, 1, " ", &w)) return err;
    s.blank = w;
  }
  *width = s.blank;
  return kGofOk;
}

// The style of the following text; on the measuring pass the line's metrics grow with it.
GofError SetStyle(S& s, GrTextStyle st) {
  st.direction = static_cast<std::int16_t>(s.r);
  GrSetTextStyle(s.gc, &st);
  s.cur.style = s.gc->textStyle;
  s.blank = s.trail = -1;
  if (s.pass != kPassMeasure) return kGofOk;
  GrFontMetrics fm{};
  if (GofError err = GrGetFontMetrics(s.gc, &fm)) return err;
  s.m.ascent = std::max<int>(s.m.ascent, fm.ascent);
  s.m.descent = std::max<int>(s.m.descent, fm.descent);
  s.m.leading = std::max<int>(s.m.leading, st.leading);
  return kGofOk;
}

// Character-size record n with the field's leading and style bits.
GofError UseRecord(S& s, int n) {
  GrTextStyle st{};
  if (GofError err = LayFieldTextStyle(s.f, n, &st)) return err;
  st.leading = static_cast<std::int16_t>(s.fieldLeading);
  s.cur.sizeIndex = n;
  return SetStyle(s, st);
}

bool RecordExists(const S& s, int n) { return n >= 1 && n <= s.f->label->zgrCount; }

}  // namespace

bool laypara::LayDecorBox(const TextLayoutState& s, int bit, int u0, int u1, GofRect* box) {
  if (u1 - u0 <= 1 || !box) return false;
  int v0 = -s.m.ascent, v1 = s.m.descent;
  if (bit == kDecorUnderline) v0 = 1, v1 = std::max(s.m.descent / 2, 1) + 1;
  *box = Box(s, u0, v0, u1, v1);
  return true;
}

namespace {

void DrawDecor(S& s, int bit, int u0, int u1) {
  GofRect box{};
  if (!LayDecorBox(s, bit, u0, u1, &box)) return;
  GrContext* gc = s.gc;
  GrResetDrawMode(gc);
  switch (bit) {
    case kDecorFrame: GrFrameRect(gc, &box); break;
    case kDecorGrey:
      GrSetPattern(gc, RscRefNumber(2));
      GrSetRasterMode(gc, kGrAndNot);
      GrFillRect(gc, &box);
      break;
    case kDecorInverse: GrInvertRect(gc, &box); break;
    case kDecorUnderline: GrFillRect(gc, &box); break;
    case kDecorCross:
      GrMoveTo(gc, box.x0, box.y0);
      GrLineTo(gc, static_cast<std::int16_t>(box.x1 - 1), static_cast<std::int16_t>(box.y1 - 1));
      GrMoveTo(gc, box.x0, static_cast<std::int16_t>(box.y1 - 1));
      GrLineTo(gc, static_cast<std::int16_t>(box.x1 - 1), box.y0);
      break;
    case kDecorShade:
      GrSetPattern(gc, RscRefNumber(3));
      GrSetRasterMode(gc, kGrOr);
      GrFillRect(gc, &box);
      break;
    default:
      if (bit > 63) {
        GrSetPattern(gc, RscRefNumber(static_cast<std::uint16_t>(bit - 64)));
        GrSetRasterMode(gc, kGrOr);
        GrFillRect(gc, &box);
      }
      break;
  }
  GrResetDrawMode(gc);
}

void DrawOpenDecor(S& s) {
  for (int i = 0; i < kDecorKinds; ++i)
    if (s.cur.decor & (1 << i)) DrawDecor(s, 1 << i, s.decorStart[i], s.offset + s.used);
}

// A word that does not fit into the rest of the line: at a soft hyphen, at characters, or
// before it.
GofError Break(S& s, const char* b, const char* e, int textWidth) {
  s.flow = kFlowLineEnd;
  if (std::memchr(b, '\r', static_cast<std::size_t>(e - b))) {
    std::int16_t hyphen = 0;
    if (GofError err = GrString(s.gc, 1, kHyphen, &hyphen)) return err;
    const int hyphenText = std::max(0, hyphen - Trail(s));
    const char* cut = nullptr;
    int cutWidth = 0;
    if (s.W - s.used >= hyphenText) {
      int acc = 0;
      for (const char* q = b;;) {
        const char* c = static_cast<const char*>(std::memchr(q, '\r', static_cast<std::size_t>(e - q)));
        if (!c) break;  // the last syllable has no hyphen after it
        int w = 0;
        if (GofError err = Width(s, q, c, &w)) return err;
        acc += w;
        if (s.used + acc + hyphenText > s.W) break;
        cut = c, cutWidth = acc;
        q = c + 1;
      }
    }
    if (cut) {
      if (Drawing(s))
        if (GofError err = Output(s, b, cut)) return err;
      s.used += cutWidth;
      if (Drawing(s))
        if (GofError err = Output(s, kHyphen, kHyphen + 1)) return err;
      s.used += hyphen;
      s.cur.pos = cut + 1;
      s.content = true;
      return kGofOk;
    }
  }
  if (textWidth <= s.W && s.content) return kGofOk;  // the word starts the next line
  // Wider than the line: as many characters as fit, at least one on an empty line.
  const int trail = Trail(s);
  const char* cut = b;
  int acc = 0;
  for (const char* q = b; q < e;) {
    if (*q == '\r') {
      ++q;
      continue;
    }
    std::int16_t w = 0;
    if (GofError err = GrString(s.gc, 1, q, &w)) return err;
    if (s.used + acc + w - trail > s.W && (cut != b || s.content)) break;
    acc += w;
    q = NextChar(s, q, e);
    cut = q;
  }
  if (Drawing(s))
    if (GofError err = Output(s, b, cut)) return err;
  s.used += acc;
  s.cur.pos = cut;
  s.content = true;
  return kGofOk;
}

// Places the word after a tab by the stop's type.
GofError PlaceAtTab(S& s, const char* b, const char* e, int textWidth) {
  const TabType t = s.tab;
  s.tab = kTabNone;
  if (t == kTabRight) s.used -= textWidth;
  else if (t == kTabCentre) s.used -= textWidth / 2;
  else if (t == kTabDecimal) {
    const char* d = b;
    while (d < e && *d != ',' && *d != '.' && !(*d == '^' && !(d + 1 < e && d[1] == '^'))) d = NextChar(s, d, e);
    int w = textWidth;
    if (d < e)
      if (GofError err = Width(s, b, d, &w)) return err;
    s.used -= w;
  }
  s.used = std::max(0, s.used);
  return kGofOk;
}

// A word (or a tag printed as text) [b, e).
GofError Word(S& s, const char* b, const char* e) {
  int width = 0;
  if (GofError err = Width(s, b, e, &width)) return err;
  if (width < 0 && s.f->label->deviceId != kUnclippedDevice) return kGofTextTooWide;
  const int textWidth = std::max(0, width - Trail(s));
  if (s.tab != kTabNone)
    if (GofError err = PlaceAtTab(s, b, e, textWidth)) return err;
  if (s.cur.autoLine && s.used + textWidth > s.W) return Break(s, b, e, textWidth);
  if (Drawing(s))
    if (GofError err = Output(s, b, e)) return err;
  s.used += width;
  s.cur.pos = e;
  s.content = true;
  return kGofOk;
}

void Restart(S& s) {
  s.cur.line = s.cur.para = 0;
  s.lmax = s.pmax = -1;
  s.grading = kGradeNone;
  s.cur.decor = 0;
  s.restart = false;
}

// "^Pric": the rest of the text flush at the line's end, or on a line of its own.
GofError Price(S& s, const char* caret) {
  const char* p = caret + 5;
  if (*p == ';') ++p;
  if (s.cur.align != kAlignLeft && s.content) {
    s.restart = true;
    s.flow = kFlowLineEnd;
    return kGofOk;
  }
  const LineState before = s.cur;
  const LineMetrics metrics = s.m;
  auto undo = [&] {
    GrSetTextStyle(s.gc, &before.style);
    s.cur = before;
    s.m = metrics;
    s.blank = s.trail = -1;
  };
  if (p[0] == '^' && p[1] >= '0' && p[1] <= '9') {
    std::uint32_t name = 0;
    std::int32_t n = 0;
    const char* q = UtilParseTag(p + 1, &name, &n);
    if (name == 0 && RecordExists(s, n)) {
      if (GofError err = UseRecord(s, n)) return err;
      p = q;
    }
  }
  const char* end = p + std::strlen(p);
  int width = 0;
  if (GofError err = Width(s, p, end, &width)) return err;
  const int textWidth = std::max(0, width - Trail(s));
  if (s.used + textWidth <= s.W) {
    s.used = s.W - textWidth;
    if (Drawing(s))
      if (GofError err = Output(s, p, end)) return err;
    s.used += width;
    s.cur.pos = end;
    s.cur.done = true;
    s.content = true;
    s.flow = kFlowTextEnd;
    return kGofOk;
  }
  undo();
  if (textWidth <= s.W) {
    s.restart = true;
    s.flow = kFlowLineEnd;
    return kGofOk;
  }
  return Word(s, caret, caret + 5);
}

// A decoration's start or end; false for a name that is none.
bool Decoration(S& s, std::uint32_t name) {
  const char letter = static_cast<char>(name >> 8), sign = static_cast<char>(name & 0xFF);
  const char* at = name > 0xFFFF ? nullptr : std::strchr(kDecorLetters, letter);
  if (!at || !letter || (sign != '+' && sign != '-')) return false;
  const int i = static_cast<int>(at - kDecorLetters);
  const std::uint8_t bit = static_cast<std::uint8_t>(1 << i);
  if (sign == '+') {
    s.cur.decor |= bit;
    s.decorStart[i] = s.offset + s.used;
    s.used += Spacing(s);
  } else if (s.cur.decor & bit) {
    if (Drawing(s)) DrawDecor(s, bit, s.decorStart[i], s.offset + s.used);
    s.cur.decor &= static_cast<std::uint8_t>(~bit);
    s.used += Spacing(s);
  }
  return true;
}

// A tag in the line; one outside the table, or with a number it cannot take, prints as text.
GofError Tag(S& s) {
  const char* caret = s.cur.pos;
  std::uint32_t name = 0;
  std::int32_t n = 0;
  const char* after = UtilParseTag(caret + 1, &name, &n);
  GrTextStyle st = s.cur.style;
  GofError err = kGofOk;
  bool taken = true;
  if (name == 0) {
    taken = RecordExists(s, n);
    if (taken && s.grading == kGradeNone && n != s.cur.sizeIndex) err = UseRecord(s, n);
  } else if (name == TagName("L")) {
    const int leading = n > 127 ? n - 256 : n;
    if (s.pass == kPassMeasure) s.m.leading = s.content ? std::max(s.m.leading, leading) : leading;
  } else if (name == TagName("O")) {
    taken = n >= 0;
    st.charSpacing = static_cast<std::int16_t>(n);
    if (taken) err = SetStyle(s, st);
  } else if (name == TagName("A+") || name == TagName("A-")) {
    s.cur.autoLine = name == TagName("A+");
  } else if (name == TagName("Al") || name == TagName("Ar") || name == TagName("Ac")) {
    if (!s.content) {
      s.cur.align = name == TagName("Al") ? kAlignLeft : name == TagName("Ar") ? kAlignRight : kAlignCentre;
      if (s.pass == kPassMeasure) s.m.align = s.cur.align;
    }
  } else if (name == TagName("b+") || name == TagName("b-")) {
    st.bold = name == TagName("b+") ? 1 : 0;
    err = SetStyle(s, st);
  } else if (name == TagName("Pric")) {
    return Price(s, caret);
  } else if (name == TagName("lsg") || name == TagName("psg")) {
    after = SkipGradingPairs(after);  // only at the beginning of the text
  } else if (name == TagName("lmax") || name == TagName("pmax")) {
    // only at the beginning of the text
  } else if (s.pass == kPassMeasure ? TakeTabTag(s, name, n, true) : IsTabTag(name)) {
    // tab stops are taken while measuring
  } else {
    taken = Decoration(s, name);
  }
  if (!taken) return Word(s, caret, after);
  s.cur.pos = after;
  return err;
}

void Tab(S& s) {
  ++s.cur.pos;
  if (!AtLineStart(s, s.cur.align)) return;
  for (int i = 0; i < s.tabCount; ++i)
    if (s.tabs[i].pos > s.used) {
      s.used = s.tabs[i].pos;
      s.tab = s.tabs[i].type;
      s.content = true;
      return;
    }
}

GofError Item(S& s) {
  const char* p = s.cur.pos;
  switch (*p) {
    case 0:
      s.cur.done = true;
      s.flow = kFlowTextEnd;
      return kGofOk;
    case '\n':
      ++s.cur.pos;
      ++s.cur.para;
      s.cur.align = s.fieldAlign;
      s.flow = kFlowLineEnd;
      return kGofOk;
    case '\t':
      Tab(s);
      return kGofOk;
    case ' ': {
      const char* q = p;
      while (*q == ' ') ++q;
      int blank = 0;
      if (GofError err = Blank(s, &blank)) return err;
      if (Drawing(s))
        if (GofError err = Output(s, p, q)) return err;
      s.used += static_cast<int>(q - p) * blank;
      s.cur.pos = q;
      s.content = true;
      return kGofOk;
    }
    default:
      break;
  }
  if (p[0] == '^' && p[1] != '^') return Tag(s);
  const char* q = p;
  while (*q && *q != ' ' && *q != '\t' && *q != '\n' && !(q[0] == '^' && q[1] != '^')) q += *q == '^' ? 2 : 1;
  return Word(s, p, q);
}

int LineHeight(const LineMetrics& m) { return m.ascent + m.descent + m.leading; }

GofError Line(S& s) {
  const bool draw = Drawing(s);
  if (draw && (s.f->attr & kLayAttrTClip) && s.acc + LineHeight(s.m) > s.H) return kGofTextTooWide;
  if (s.grading != kGradeNone) {
    const int number = s.grading == kGradeLine ? s.cur.line : s.cur.para;
    int index = 0;
    for (int i = 0; i < s.gradeCount; ++i)
      if (s.grades[i].threshold <= number) index = s.grades[i].index;
    if (RecordExists(s, index))
      if (GofError err = UseRecord(s, index)) return err;
  }
  if (!draw) {
    GrFontMetrics fm{};
    if (GofError err = GrGetFontMetrics(s.gc, &fm)) return err;
    s.m = LineMetrics{fm.ascent, fm.descent, s.cur.style.leading, 0, s.cur.align};
  }
  s.used = 0;
  s.offset = 0;
  s.content = false;
  s.tab = kTabNone;
  s.flow = kFlowGo;
  if (draw && !AtLineStart(s, s.m.align)) {
    const int free = std::max(0, s.W - s.m.width);
    s.offset = s.m.align == kAlignCentre ? free / 2 : free;
  }
  if (s.cur.decor) {
    for (int& start : s.decorStart) start = s.offset;
    s.used += Spacing(s);
  }
  while (s.flow == kFlowGo)
    if (GofError err = Item(s)) return err;
  if (!draw) {
    const int trail = s.m.align != kAlignRight ? Trail(s) : 0;
    s.m.width = std::max(0, s.used - trail);
  } else {
    DrawOpenDecor(s);
    s.end = At(s, s.offset + s.used, s.m.descent + s.m.leading);
    s.acc += LineHeight(s.m);
    if (s.acc > s.H) s.cur.done = true;
  }
  ++s.cur.line;
  return kGofOk;
}

// Lines until the text, a limit or the field is done; then a price in the rest of the text
// starts again with counters 0.
GofError Layout(S& s) {
  for (;;) {
    while (!s.cur.done) {
      if (s.restart) Restart(s);
      if (s.cur.line == s.lmax || s.cur.para == s.pmax) break;
      const LineState start = s.cur;
      s.pass = kPassMeasure;
      if (GofError err = Line(s)) return err;
      const LineMetrics measured = s.m;
      s.cur = start;
      GrSetTextStyle(s.gc, &start.style);
      s.blank = s.trail = -1;
      s.restart = false;
      s.pass = kPassDraw;
      s.m = measured;
      if (GofError err = Line(s)) return err;
      // A line that takes nothing would come again for ever.
      if (s.cur.pos == start.pos && !s.restart) s.cur.done = true;
    }
    const char* price = FindPrice(s.cur.pos);
    if (!price) return kGofOk;
    s.cur.pos = price;
    s.cur.done = false;
    Restart(s);
  }
}

GofError Init(S& s, LayField* f, const char* text) {
  s = S{};
  s.f = f;
  s.gc = &f->label->gc;
  GrTextStyle st{};
  if (GofError err = LayFieldTextStyle(f, 0, &st)) return err;
  LayFieldGeometry g{};
  LayFieldGetGeometry(f, &g);
  s.r = g.rotation & 3;
  s.W = g.width;
  s.H = g.height;
  s.rtl = GrTextRtl(st);
  s.corner = LayStartCorner(g.inner, s.rtl ? (s.r + 1) & 3 : s.r);
  s.fieldAlign = (f->attr & kLayAttrRight) ? kAlignRight : (f->attr & kLayAttrCentreH) ? kAlignCentre : kAlignLeft;
  s.fieldLeading = st.leading;
  s.lmax = s.pmax = -1;
  s.blank = s.trail = -1;
  s.end = s.corner;
  s.cur.align = s.fieldAlign;
  s.cur.autoLine = (f->attr & kLayAttrAutoLine) != 0;
  s.cur.sizeIndex = f->size == -1 ? f->font : 0;
  if (GofError err = SetStyle(s, st)) return err;
  GrFontMetrics fm{};
  if (GofError err = GrGetFontMetrics(s.gc, &fm)) return err;
  if (f->ext && f->ext->extraText) ReadTabTags(s, f->ext->extraText, false);
  s.cur.pos = ReadHeadTags(s, text);
  return kGofOk;
}

}  // namespace

GofError LayFeldText(LayField* f, int, void*) {
  if (!f || !f->label) return kGofBadHandle;
  const char* text = static_cast<const char*>(f->content.address);
  if (!text) return kGofNoContent;
  GrContext* gc = &f->label->gc;
  S s;
  GofError err = kGofOk;
  {
    LayContextSaver saver(gc);
    err = Init(s, f, text);
    if (err != kGofOk) return err;
    err = Layout(s);
  }
  const GofRect& fr = gc->frame;
  GofPoint end{std::clamp(s.end.x, fr.x0, fr.x1), std::clamp(s.end.y, fr.y0, fr.y1)};
  gc->draw.x = end.x;
  gc->draw.y = end.y;
  f->label->textEnd = end;
  return err;
}
