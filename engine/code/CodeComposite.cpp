#include "engine/code/CodeComposite.h"

#include <algorithm>
#include <cstring>

#include "engine/code/CodePdfCc.h"
#include "engine/gr/GrContext.h"
#include "engine/gr/GrDevice.h"
#include "engine/gr/GrFill.h"
#include "engine/mem/Mem.h"

namespace {

constexpr std::uint16_t kCapacity = 1003;
constexpr int kWorkBytes = 308;

CodeModuleDesc g_desc;

// What every call into another module may change, put back afterwards.
class Saved {
 public:
  explicit Saved(CodeRequest* r)
      : r_(r), type_(r->type), data_(r->data), length_(r->dataLength), rect_(r->rect),
        barHeight_(r->barHeight), width_(r->width), height_(r->height), flags_(r->flags) {}
  ~Saved() {
    r_->type = type_, r_->data = data_, r_->dataLength = length_, r_->rect = rect_;
    r_->barHeight = barHeight_, r_->width = width_, r_->height = height_, r_->flags = flags_;
  }
  Saved(const Saved&) = delete;
  Saved& operator=(const Saved&) = delete;

 private:
  CodeRequest* r_;
  std::uint16_t type_;
  char* data_;
  std::uint16_t length_;
  GofRect rect_;
  std::uint16_t barHeight_;
  std::int16_t width_, height_;
  std::uint32_t flags_;
};

bool Supported(int t) {
  return t == kCodeEan13 || t == kCodeEan8 || t == kCodeEan128 || t == kCodeRss14 || t == kCodeRssx;
}
bool IsEan(int t) { return t == kCodeEan13 || t == kCodeEan8; }

// The state of one command, kept where scratch points.
struct State {
  int wc = 0, hc = 0;      // component
  int wl = 0, hl = 0;      // linear as measured
  int s = 0;               // separator height
  int width = 0, height = 0;
  int bar = 0;             // bar height handed to the linear
};

int Separator(const CodeRequest* r) {
  return IsEan(r->linearType) ? 6 * r->moduleWidth : r->moduleWidth;
}

CodeError LinearCall(CodeRequest* r, CodeCommand command) {
  CodeModuleDesc* d = MgrListFind(CodeModuleList(), static_cast<std::uint16_t>(r->linearType));
  if (!d) return kCodeNoModule;
  if (!d->entry) return kCodeUnsupported;
  return d->entry(d, command, r);
}

std::uint32_t LinearFlags(const CodeRequest* r, std::uint32_t flags) {
  if (r->linearType == kCodeEan128 || r->linearType == kCodeRss14 || r->linearType == kCodeRssx)
    flags |= kCodeFlagLinkage;
  if (r->linearType == kCodeRss14 && (flags & kCodeFlagStacked)) flags |= kCodeFlagCompositeStack;
  return flags;
}

std::uint16_t Component(CodeModuleDesc* desc, CodeRequest* r, const GofRect* rect, bool draw) {
  Saved keep(r);
  r->type = kCodePdfCc;
  r->data = const_cast<char*>(r->compositeData);
  r->dataLength = r->compositeLength;
  if (rect) r->rect = *rect;
  // CC-C is a PDF417 whose rows take three modules when the height allows.
  r->barHeight = static_cast<std::uint16_t>((r->orientation & 1) ? r->rect.x1 - r->rect.x0 : r->rect.y1 - r->rect.y0);
  const std::uint16_t e = draw ? PdfCcDraw(desc, r) : PdfCcMeasure(desc, r);
  const int w = r->width, h = r->height;
  State* st = static_cast<State*>(r->scratch);
  if (!draw && !e) st->wc = w, st->hc = h;
  return e;
}

struct Layout;
std::uint16_t Arrange(CodeModuleDesc* linear, const CodeRequest* r, const State& st, Layout* l);
int Extent(const Layout& l, const State& st);
std::uint16_t Widen(const CodeRequest* r, State* st);

std::uint16_t Measure(CodeModuleDesc* desc, CodeRequest* r, State* st) {
  if (!Supported(r->linearType)) return kCodeBadData;
  if (!r->compositeData) return kCodeBadData;
  if (std::uint16_t e = Component(desc, r, nullptr, false)) return e;
  st->s = Separator(r);
  const int m = r->moduleWidth;
  int h = r->barHeight;
  if (h) {
    h -= st->hc + st->s;
    if (h < 0) return kCodeBadData;
  } else {
    h = r->rect.y1 - r->rect.y0 - st->hc - st->s;
    if (r->orientation & 1) h = r->rect.x1 - r->rect.x0 - st->hc - st->s;
    if (h < 0) return kCodeTooSmall;
  }
  const bool rest = r->barHeight == 0;
  for (int pass = 0; pass < 2; ++pass) {
    Saved keep(r);
    r->type = static_cast<std::uint16_t>(r->linearType);
    r->rect.y0 = static_cast<std::int16_t>(r->rect.y0 + st->hc + st->s);
    r->barHeight = static_cast<std::uint16_t>(h);
    r->flags = LinearFlags(r, r->flags);
    if (std::uint16_t e = LinearCall(r, kCodeCmdMeasure)) return e;
    st->wl = r->width;
    st->hl = r->height;
    // The rest of the field holds the whole linear symbol, its text zone included.
    const int room = h;
    if (!rest || st->hl <= room || pass == 1) break;
    h -= st->hl - room;
    if (h < 1) return kCodeTooSmall;
  }
  st->bar = h;
  int wc = st->wc, wl = st->wl;
  if (r->linearType == kCodeEan128) {
    if (r->flags & kCodeFlagQuietLeft) wc += 3 * m;
    wl += 8 * m;
  }
  st->width = std::max(wc, wl);
  if (IsEan(r->linearType)) {
    int least = st->wl;
    if (r->flags & kCodeFlagQuietLeft) least += m;
    if (r->flags & kCodeFlagQuietRight) least += m;
    st->width = std::max(st->width, least);
  }
  st->height = st->hl + st->hc + st->s;
  if (std::uint16_t e = Widen(r, st)) return e;
  r->width = static_cast<std::int16_t>(st->width);
  r->height = static_cast<std::int16_t>(st->height);
  return 0;
}

struct Layout {
  int c = 0, f = 0, d = 0;  // component, separator and linear offsets along the symbol
  int sepWidth = 0;
  int linWidth = 0;
};

std::uint16_t Arrange(CodeModuleDesc* linear, const CodeRequest* r, const State& st, Layout* l) {
  const int m = r->moduleWidth;
  const bool left = r->flags & kCodeFlagQuietLeft, right = r->flags & kCodeFlagQuietRight;
  l->linWidth = st.wl;
  l->sepWidth = st.wl;
  switch (r->linearType) {
    case kCodeEan13:
    case kCodeEan8: {
      const int q = linear ? linear->quietLeft : (r->linearType == kCodeEan13 ? 11 : 7);
      const int wb = st.wl - (left ? 0 : q * m) - (right ? 0 : 7 * m);
      const int a = wb - st.wc;
      const int b = right ? a - 4 * m : a + 3 * m;
      const int a2 = right ? a - 5 * m : a + 2 * m;
      if (!left) l->c = b, l->d = m - b, l->f = -b;
      else l->c = a2, l->d = -a2, l->f = (q - 1) * m - a2;
      if (l->c >= 1) {
        l->d = left ? 0 : m;
        l->f = left ? (q - 1) * m : 0;
      }
      if (l->c < 0) l->c = 0;
      l->sepWidth = st.wl - (q + 5) * m;
      break;
    }
    case kCodeEan128: {
      const bool ccC = (g_desc.reserved & 0xFF) == 1;
      if (ccC) {
        l->c = left ? m : 0;
        l->f = left ? 10 * m : 7 * m;
        l->d = left ? 0 : 7 * m;
        break;
      }
      const int wlp = st.wl - (left ? 0 : 10 * m) - (right ? 0 : 10 * m);
      int n = ((((st.wl - 20 * m) / m) - 2) / 11 - 9) / 2;
      int rr = 0;
      if (n != 0) {
        if (n < 1) return kCodeBadData;
        rr = m * (11 * n + 2);
      }
      l->d = 0;
      l->linWidth = wlp;
      l->f = left ? 10 * m : 0;
      l->sepWidth = st.wl - 20 * m;
      l->c = wlp - rr - (right ? 10 * m : 0) - st.wc;
      if (l->c < 0) l->c = 0;
      break;
    }
    case kCodeRss14:
      if (r->flags & kCodeFlagStacked) {
        l->c = l->d = 0;
      } else {
        l->c = std::max(0, st.wl - st.wc);
        l->d = std::max(0, st.wc - st.wl);
      }
      l->f = l->d;
      break;
    default:  // RSS Expanded
      l->c = m;
      l->f = l->d = 0;
      break;
  }
  return 0;
}

int Extent(const Layout& l, const State& st) {
  return std::max({l.c + st.wc, l.f + l.sepWidth, l.d + l.linWidth});
}

// The symbol holds every part where the layout puts it.
std::uint16_t Widen(const CodeRequest* r, State* st) {
  CodeModuleDesc* linear = MgrListFind(CodeModuleList(), static_cast<std::uint16_t>(r->linearType));
  Layout l;
  if (std::uint16_t e = Arrange(linear, r, *st, &l)) return e;
  st->width = std::max(st->width, Extent(l, *st));
  return 0;
}

bool Inside(const GofRect& a, const GofRect& outer) {
  return a.x0 >= outer.x0 && a.y0 >= outer.y0 && a.x1 <= outer.x1 && a.y1 <= outer.y1;
}

// A dot of the context's bitmap at context coordinates.
bool Dot(const GrContext* gc, int x, int y) {
  const int bx = x - gc->originX, by = y - gc->originY;
  const GofRect& b = gc->device->bounds;
  if (bx < 0 || by < 0 || bx >= b.x1 - b.x0 || by >= b.y1 - b.y0) return false;
  return (gc->bits[by * gc->stride + bx / 8] >> (7 - bx % 8)) & 1;
}

// The separator: the complement of the linear's first bar row, read back from the bitmap
// along the symbol and drawn m high above it. `clearHead` and `clearTail` modules at the
// ends stay light; over RSS-14 finder patterns the light modules alternate, starting dark
// after every bar.
struct SeparatorRule {
  int clearHead = 0, clearTail = 0;
  int finders[2][2] = {{-1, -1}, {-1, -1}};  // first and last module of each finder
  int finderStep = 0;  // when set, finders[0] repeats at this pitch along the row
};

constexpr int kRssxFinderAt = 19;  // guard and first character before the first finder

void ComplementRow(CodeRequest* r, int u0, int modules, const SeparatorRule& rule) {
  const int m = r->moduleWidth;
  bool dark = true;
  for (int i = 0; i < modules; ++i) {
    const int u = u0 + i * m + m / 2;
    const GofRect probe = CodeMapRect(r, u, 0, u + 1, 1);
    const bool bar = Dot(r->gc, probe.x0, probe.y0);
    bool set = !bar;
    bool inFinder = false;
    for (const auto& f : rule.finders)
      if (i >= f[0] && i <= f[1]) inFinder = true;
    if (rule.finderStep > 0 && i >= rule.finders[0][0]) {
      const int k = (i - rule.finders[0][0]) % rule.finderStep;
      inFinder = k <= rule.finders[0][1] - rule.finders[0][0];
    }
    if (inFinder) {
      set = !bar && dark;
      dark = bar ? true : !dark;
    } else {
      dark = true;
    }
    if (i < rule.clearHead || i >= modules - rule.clearTail) set = false;
    if (!set) continue;
    const GofRect sep = CodeMapRect(r, u0 + i * m, -m, u0 + (i + 1) * m, 0);
    GrFillRect(r->gc, &sep);
  }
}

std::uint16_t Draw(CodeModuleDesc* desc, CodeRequest* r, State* st) {
  if (std::uint16_t e = Measure(desc, r, st)) return e;
  CodeModuleDesc* linear = MgrListFind(CodeModuleList(), static_cast<std::uint16_t>(r->linearType));
  Layout l;
  if (std::uint16_t e = Arrange(linear, r, *st, &l)) return e;
  const int m = r->moduleWidth;
  const int top = st->hc + st->s;
  const int fieldDown = (r->orientation & 1) ? r->rect.x1 - r->rect.x0 : r->rect.y1 - r->rect.y0;
  const int linearHeight = st->hl;
  if (fieldDown - top < st->hl && !(r->flags & kCodeFlagClip)) return kCodeTooSmall;
  const GofRect comp = CodeMapRect(r, l.c, 0, l.c + st->wc, st->hc);
  const GofRect sep = CodeMapRect(r, l.f, st->hc, l.f + l.sepWidth, top);
  const GofRect lin = CodeMapRect(r, l.d, top, l.d + l.linWidth, top + linearHeight);
  if (!(r->flags & kCodeFlagClip) &&
      (!Inside(comp, r->rect) || !Inside(sep, r->rect) || !Inside(lin, r->rect)))
    return kCodeTooSmall;
  if (std::uint16_t e = Component(desc, r, &comp, true)) return e;
  GrResetDrawMode(r->gc);
  if (IsEan(r->linearType)) {
    // Two marks, a module wide and two high, a module in from each end of the zone.
    const GofRect a = CodeMapRect(r, l.f + m, top - 2 * m, l.f + 2 * m, top);
    const GofRect b = CodeMapRect(r, l.f + l.sepWidth - 2 * m, top - 2 * m, l.f + l.sepWidth - m, top);
    GrFillRect(r->gc, &a);
    GrFillRect(r->gc, &b);
  }
  const std::uint32_t flags = r->flags;
  {
    Saved keep(r);
    r->type = static_cast<std::uint16_t>(r->linearType);
    r->rect = lin;
    r->barHeight = static_cast<std::uint16_t>(st->bar);
    r->flags = LinearFlags(r, flags) | kCodeFlagNoTestBar;
    if (std::uint16_t e = LinearCall(r, kCodeCmdDraw)) return e;
  }
  if (!IsEan(r->linearType)) {
    // The separator follows the linear's first bar row, read back in its own coordinates.
    const int quiet = (r->linearType == kCodeEan128 && (flags & kCodeFlagQuietLeft)) ? 10 * m : 0;
    SeparatorRule rule;
    int modules = (l.linWidth - quiet) / m;
    if (r->linearType == kCodeRssx) {
      // As over RSS-14: light ends of four modules, alternating modules over the finders
      // of the first row (one after every two characters, 49 modules apart).
      rule.clearHead = rule.clearTail = 4;
      rule.finders[0][0] = kRssxFinderAt, rule.finders[0][1] = kRssxFinderAt + 14;
      rule.finderStep = 49;
    }
    if (r->linearType == kCodeRss14) {
      const bool stacked = flags & kCodeFlagStacked;
      modules = stacked ? 50 : 96;
      rule.clearHead = rule.clearTail = 4;
      rule.finders[0][0] = 17, rule.finders[0][1] = 31;
      if (!stacked) rule.finders[1][0] = 64, rule.finders[1][1] = 78;
    }
    const GofRect field = r->rect;
    r->rect = lin;
    ComplementRow(r, quiet, modules, rule);
    r->rect = field;
  }
  return 0;
}

}  // namespace

std::uint16_t CodeCompositeRegister(CodeModuleDesc*) {
  g_desc = CodeModuleDesc{};
  g_desc.id = kCodeComposite;
  g_desc.mark = kCodeManager + 1;
  g_desc.dataLength = kCapacity;
  g_desc.entry = CodeComposite;
  return CodeRegisterDesc(&g_desc);
}

CodeError CodeComposite(CodeModuleDesc* desc, CodeCommand command, CodeRequest* r) {
  if (command == kCodeRegister) return CodeCompositeRegister(desc);
  if (command == kCodeCmdPriceCheck) return kCodeUnsupported;
  if (command != kCodeCmdMeasure && command != kCodeCmdDraw) return 0;
  if (!r) return kCodeBadData;
  CodeModuleDesc* own = desc ? desc : &g_desc;
  State st;
  void* scratch = r->scratch;
  r->scratch = &st;
  const std::uint32_t flags = r->flags;
  r->flags |= kCodeFlagNoTestBar;
  std::uint16_t e;
  if (command == kCodeCmdMeasure) {
    e = Measure(own, r, &st);
  } else {
    void* work = nullptr;
    e = MemCalloc(0, kWorkBytes, &work);
    std::uint8_t* savedWork = r->work;
    if (!e) {
      r->work = static_cast<std::uint8_t*>(work);
      e = Draw(own, r, &st);
      r->work = savedWork;
      MemFree(0, work);
    }
    // A failed step leaves nothing of the symbol behind.
    if (e && r->gc) GrClearRect(r->gc, &r->rect);
  }
  r->flags = flags;
  r->scratch = scratch;
  return e;
}
