// Code 128 and GS1-128. The module chooses the code sets: set C for digit runs of four
// and more, set A for control characters, set B otherwise, with Shift for one character.
#include <cstring>

#include "engine/code/Code128Tables.h"
#include "engine/code/CodeModules.h"
#include "engine/code/CodeRow.h"
#include "engine/code/CodeText.h"
#include "engine/mem/Mem.h"
#include "engine/util/Str.h"

namespace {

CodeModuleDesc g_code128{nullptr, kCodeCode128, 0, 0, 127, 0, 10, 10, CodeCode128};
CodeModuleDesc g_ean128{nullptr, kCodeEan128, 0, 0, 48, 0, 10, 10, CodeEan128};

constexpr int kMaxData = 127;
constexpr int kEan128MaxData = 48;
constexpr int kEan128MaxSymbols = 35;
constexpr std::uint8_t kFnc1 = 0x80, kFnc4 = 0x83;

enum Set : std::uint8_t { kSetA, kSetB, kSetC, kNeutral };
enum Class : std::uint8_t { kOnlyA, kBoth, kDigit, kOnlyB };

Class ClassOf(std::uint8_t c) {
  if (c >= '0' && c <= '9') return kDigit;
  if (c < 0x20 || c > kFnc4) return kOnlyA;
  if (c >= 0x60 && c < 0x80) return kOnlyB;
  return kBoth;
}

struct Segment {
  Set set;
  int start, count;
  bool neutral = false;  // took no set from the runs it holds
};

struct Plan {
  Segment seg[kMaxData + 2];
  int n = 0;
  Set start = kSetB;
};

struct Run {
  Class cls;
  int start, count;
};

// Start set as read from the data: C for four leading digits; A when a control character
// comes before the first set-B-only character and one follows.
Set ReadStart(const std::uint8_t* d, int len) {
  if (len >= 4 && ClassOf(d[0]) == kDigit && ClassOf(d[1]) == kDigit && ClassOf(d[2]) == kDigit &&
      ClassOf(d[3]) == kDigit)
    return kSetC;
  bool control = false;
  for (int i = 0; i < len; ++i) {
    const Class c = ClassOf(d[i]);
    if (c == kOnlyA) control = true;
    if (c == kOnlyB) return control ? kSetA : kSetB;
  }
  return kSetB;
}

Set SetOf(Class c) { return c == kOnlyA ? kSetA : kSetB; }

// Runs into segments: digit runs of four and more are set C; a neutral run or a short digit
// run opens a segment that takes further neutral runs and the first run of one set.
void Segments(const std::uint8_t* d, int len, Plan& p) {
  Run runs[kMaxData + 1];
  int nr = 0;
  for (int i = 0; i < len;) {
    const Class c = ClassOf(d[i]);
    int j = i;
    while (j < len && ClassOf(d[j]) == c) ++j;
    runs[nr++] = Run{c, i, j - i};
    i = j;
  }
  for (int i = 0; i < nr;) {
    const Run& r = runs[i];
    if (r.cls == kDigit && r.count >= 4) {
      p.seg[p.n++] = Segment{kSetC, r.start, r.count};
      ++i;
    } else if (r.cls == kOnlyA || r.cls == kOnlyB) {
      p.seg[p.n++] = Segment{SetOf(r.cls), r.start, r.count};
      ++i;
    } else {
      Segment s{kNeutral, r.start, r.count};
      for (++i; i < nr && runs[i].cls != kDigit; ++i) {
        s.count += runs[i].count;
        if (runs[i].cls != kBoth) {
          s.set = SetOf(runs[i].cls);
          ++i;
          break;
        }
      }
      s.neutral = s.set == kNeutral;
      p.seg[p.n++] = s;
    }
  }
}

void Merge(Plan& p) {
  int out = 0;
  for (int i = 0; i < p.n; ++i) {
    if (out > 0 && p.seg[out - 1].set == p.seg[i].set) {
      p.seg[out - 1].count += p.seg[i].count;
      p.seg[out - 1].neutral = p.seg[out - 1].neutral && p.seg[i].neutral;
    } else
      p.seg[out++] = p.seg[i];
  }
  p.n = out;
}

// A segment of set A or B takes the neutral segment before it into its own set, so that
// the neutral characters need no code set of their own.
void Absorb(Plan& p) {
  int out = 0;
  for (int i = 0; i < p.n; ++i) {
    if (out > 0 && p.seg[out - 1].neutral && p.seg[i].set != kSetC) {
      Segment& before = p.seg[out - 1];
      before = Segment{p.seg[i].set, before.start, before.count + p.seg[i].count, p.seg[i].neutral};
    } else {
      p.seg[out++] = p.seg[i];
    }
  }
  p.n = out;
}

// Set C holds pairs: an odd digit goes to a neighbour (the next one after a first
// segment, else the one before); an odd C segment alone gives its last digit to set B.
void EvenC(Plan& p) {
  for (int i = 0; i < p.n; ++i) {
    Segment& s = p.seg[i];
    if (s.set != kSetC || s.count % 2 == 0) continue;
    if (i == 0 && p.n > 1) {
      --s.count;
      --p.seg[1].start;
      ++p.seg[1].count;
    } else if (i > 0) {
      ++p.seg[i - 1].count;
      ++s.start;
      --s.count;
    } else {
      --s.count;
      p.seg[p.n++] = Segment{kSetB, s.start + s.count, 1};
    }
  }
}

void Choose(const std::uint8_t* d, int len, Plan& p) {
  p = Plan{};
  const Set read = ReadStart(d, len);
  Segments(d, len, p);
  for (int i = 0; i < p.n; ++i)
    if (p.seg[i].set == kNeutral)
      p.seg[i].set = (i == 0 && read == kSetA) || (i > 0 && p.seg[i - 1].set == kSetA) ? kSetA : kSetB;
  Merge(p);
  Absorb(p);
  EvenC(p);
  p.start = p.n > 0 ? p.seg[0].set : kSetB;
  // A lone FNC1 changes no set, so the set after it decides the start.
  if (p.n > 1 && p.seg[0].count == 1 && d[p.seg[0].start] == kFnc1) p.start = p.seg[1].set;
}

// The symbol value of a character in a set, or -1 when the set cannot take it.
int ValueOf(std::uint8_t c, Set set) {
  switch (c) {
    case 0x80: return c128::kFnc1;
    case 0x81: return set == kSetC ? -1 : c128::kFnc2;
    case 0x82: return set == kSetC ? -1 : c128::kFnc3;
    case 0x83: return set == kSetA ? c128::kCodeA : set == kSetB ? c128::kCodeB : -1;
    default: break;
  }
  if (set == kSetA) return c < 0x20 ? c + 64 : c < 0x60 ? c - 32 : -1;
  if (set == kSetB) return c >= 0x20 && c < 0x80 ? c - 32 : -1;
  return -1;
}

int ChangeTo(Set set) { return set == kSetA ? c128::kCodeA : set == kSetB ? c128::kCodeB : c128::kCodeC; }

struct Symbol {
  std::uint8_t v[2 * kMaxData + 8];
  int n = 0;
  int dataChars = 0;  // data characters, FNC1 not counted
  bool bad = false;   // a character no set can take
  void Put(int value) {
    if (value < 0) {
      bad = true;
      value = 0;
    }
    v[n++] = static_cast<std::uint8_t>(value);
  }
};

// The linkage character of a composite: by the set in force and the component kind.
int Linkage(Set set) {
  const CodeModuleDesc* composite = MgrListFind(CodeModuleList(), kCodeComposite);
  const bool ccC = composite && (composite->reserved & 0xFF) == 1;
  if (ccC) return set == kSetA ? c128::kCodeC : set == kSetB ? c128::kCodeA : c128::kCodeB;
  return set == kSetA ? c128::kCodeB : set == kSetB ? c128::kCodeC : c128::kCodeA;
}

void Build(const CodeRequest* r, const std::uint8_t* d, int len, bool check, Symbol& s) {
  Plan p;
  Choose(d, len, p);
  const bool gs1 = r->type == kCodeEan128;
  s.Put(p.start == kSetA ? c128::kStartA : p.start == kSetB ? c128::kStartB : c128::kStartC);
  if (gs1) s.Put(c128::kFnc1);
  Set cur = p.start;
  for (int i = 0; i < p.n; ++i) {
    const Segment& g = p.seg[i];
    const bool loneFnc1 = g.count == 1 && d[g.start] == kFnc1;
    Set set = loneFnc1 ? cur : g.set;
    // One character between two of the other set of A and B goes as a Shift.
    const bool shift = !loneFnc1 && g.count == 1 && set != cur && set != kSetC && cur != kSetC &&
                       i > 0 && (i + 1 == p.n || p.seg[i + 1].set != set);
    if (shift)
      s.Put(c128::kShift);
    else if (set != cur)
      s.Put(ChangeTo(set));
    if (!shift) cur = set;
    for (int k = g.start; k < g.start + g.count;) {
      if (set == kSetC && d[k] != kFnc1) {
        const bool pair = k + 1 < g.start + g.count && ClassOf(d[k]) == kDigit && ClassOf(d[k + 1]) == kDigit;
        s.Put(pair ? (d[k] - '0') * 10 + (d[k + 1] - '0') : -1);
        s.dataChars += 2;
        k += 2;
        continue;
      }
      s.Put(ValueOf(d[k], set));
      if (d[k] != kFnc1) ++s.dataChars;
      ++k;
    }
  }
  if (gs1 && (r->flags & kCodeFlagLinkage)) s.Put(Linkage(cur));
  if (check) {
    std::uint32_t sum = s.v[0];
    for (int i = 1; i < s.n; ++i) sum += static_cast<std::uint32_t>(s.v[i]) * i;
    s.Put(static_cast<int>(sum % 103));
  }
  s.Put(c128::kStop);
}

int DataLength(const CodeRequest* r) {
  if (!r->data) return 0;
  return r->dataLength >= 1 ? r->dataLength : static_cast<int>(std::strlen(r->data));
}

// Measures and leaves the symbol characters in s.
std::uint16_t MeasureInto(CodeRequest* r, Symbol& s) {
  const int len = DataLength(r);
  if (len == 0) return kCodeBadData;
  if (len > kMaxData) return kCodeBadLength;
  const bool gs1 = r->type == kCodeEan128;
  Build(r, reinterpret_cast<const std::uint8_t*>(r->data), len, gs1 || (r->flags & kCodeFlagCheckDigit), s);
  if (gs1 && (s.n > kEan128MaxSymbols || s.dataChars > kEan128MaxData)) return kCodeBadLength;
  const std::int32_t modules = 11 * s.n + 2, m = r->moduleWidth;
  r->width = static_cast<std::int16_t>((10 + 10 + modules) * m);
  r->rowBytes = static_cast<std::int16_t>((modules + 7) / 8 + 1);
  r->height = static_cast<std::int16_t>((r->flags & kCodeFlagText) ? r->barHeight + m + 24 : r->barHeight);
  return kGofOk;
}

std::uint16_t Measure(CodeRequest* r) {
  Symbol s;
  return MeasureInto(r, s);
}

// The human-readable line: plainText, or the data with its zero bytes shown as printLinear.
void DrawText(CodeRequest* r, std::int32_t L, std::int32_t barsWidth) {
  const std::int32_t m = r->moduleWidth;
  char* copy = nullptr;
  const char* text = r->plainText;
  if (!(r->flags & kCodeFlagPlainText)) {
    const int len = DataLength(r);
    if (MemAlloc(0, static_cast<std::size_t>(len) + 1, reinterpret_cast<void**>(&copy)) != kGofOk) return;
    std::size_t count = 0;
    UtilStrReplaceChar(copy, r->data, '\0', static_cast<char>(r->printLinear), static_cast<std::size_t>(len), &count);
    copy[count] = '\0';
    text = copy;
  }
  if (text) {
    std::int16_t scale = CodeTextScale(m);
    CodeSetTextStyle(r, 0x20, kCodeTextFont, kCodeTextSize, scale, static_cast<std::int16_t>(m));
    if (scale != 1 && CodeTextWidth(r, 255, text) > barsWidth)
      CodeSetTextStyle(r, 0x20, kCodeTextFont, kCodeTextSize, 1, static_cast<std::int16_t>(m));
    CodeTextItem item{0, static_cast<std::int16_t>(L), static_cast<std::int16_t>(m + 20), 255, text};
    CodeDrawText(r, &item);
  }
  MemFree(0, copy);
}

std::uint16_t Draw(CodeModuleDesc* desc, CodeRequest* r) {
  Symbol s;
  std::uint16_t err = MeasureInto(r, s);
  if (err != kGofOk) return err;
  const std::int32_t m = r->moduleWidth, modules = 11 * s.n + 2;
  const std::int32_t L = (r->flags & kCodeFlagQuietLeft) ? desc->quietLeft * m : 0;
  const std::int32_t R = (r->flags & kCodeFlagQuietRight) ? desc->quietRight * m : 0;
  const std::int32_t H = r->barHeight;
  const GofError size = CodeCheckSize(r, modules * m + L + R, (r->flags & kCodeFlagText) ? H + m + 24 : H, &r->rect);
  if (size != kGofOk && !(r->flags & kCodeFlagClip)) return size;
  if (s.bad) return kCodeBadData;
  const std::size_t bytes = 2 * static_cast<std::size_t>(r->rowBytes) + 1;
  void* work = nullptr;
  err = MemCalloc(0, bytes, &work);
  if (err != kGofOk) return err;
  coderow::Writer w(static_cast<std::uint8_t*>(work), static_cast<std::size_t>(r->rowBytes));
  for (int i = 0; i < s.n; ++i) w.Widths(c128::Pattern(s.v[i]));
  r->work = static_cast<std::uint8_t*>(work);
  CodeDrawBarRow(r, modules, L, 0, 0);
  r->work = nullptr;
  MemFree(0, work);
  if (r->flags & kCodeFlagText) DrawText(r, L, modules * m);
  return size;
}

}  // namespace

CodeError CodeCode128(CodeModuleDesc* desc, CodeCommand command, CodeRequest* r) {
  switch (command) {
    case kCodeRegister: return CodeRegisterDesc(&g_code128);
    case kCodeCmdDraw: return Draw(desc ? desc : &g_code128, r);
    case kCodeCmdCheck:
    case kCodeCmdPriceCheck: return kCodeUnsupported;
    case kCodeCmdMeasure: return Measure(r);
    default: return kGofOk;
  }
}

CodeError CodeEan128(CodeModuleDesc* desc, CodeCommand command, CodeRequest* r) {
  if (command == kCodeRegister) return CodeRegisterDesc(&g_ean128);
  return CodeCode128(desc ? desc : &g_ean128, command, r);
}
