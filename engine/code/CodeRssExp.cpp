#include "engine/code/CodeRss.h"

#include <algorithm>
#include <cstring>

#include "engine/code/RssCommon.h"
#include "engine/gr/GrTextStyle.h"
#include "engine/mem/Mem.h"

namespace {

constexpr int kMaxBits = 252;
constexpr int kWorkBytes = 352;
constexpr int kCapacity = 74;
constexpr std::uint8_t kFnc1 = 0x80;

CodeModuleDesc g_desc;

bool Digit(std::uint8_t c) { return c >= '0' && c <= '9'; }
bool NumericClass(std::uint8_t c) { return Digit(c) || c == kFnc1; }
bool AlphaClass(std::uint8_t c) {
  return NumericClass(c) || (c >= 'A' && c <= 'Z') || std::strchr("*,-./", c) != nullptr;
}
constexpr char kIsoSpecial[] = "!\"%&'()*+,-./:;<=>?_ ";
int IsoSpecial(std::uint8_t c) {
  if (!c) return -1;
  const char* p = std::strchr(kIsoSpecial, c);
  return p ? static_cast<int>(p - kIsoSpecial) : -1;
}
bool IsoClass(std::uint8_t c) {
  return AlphaClass(c) || (c >= 'a' && c <= 'z') || IsoSpecial(c) >= 0;
}

std::uint16_t Put(RssxBits* out, std::uint32_t value, int n) {
  while (n > 8) {
    n -= 8;
    if (std::uint16_t e = RssxBitPut(out, value >> n, 8)) return e;
  }
  return RssxBitPut(out, value, n);
}

int NumericAhead(const std::uint8_t* d, int n, int pos) {
  int k = 0;
  while (pos + k < n && NumericClass(d[pos + k])) ++k;
  return k;
}

// Latch to numeric: six numeric characters ahead, or four or more up to the end.
bool WantNumeric(const std::uint8_t* d, int n, int pos) {
  const int k = NumericAhead(d, n, pos);
  return k >= 6 || (k >= 4 && pos + k == n);
}

int Ceil12(int bits) { return (bits + 11) / 12 * 12; }

std::uint16_t Digits(RssxBits* out, const char* d, int count) {
  // Groups of three digits in 10 bits.
  for (int i = 0; i < count; i += 3) {
    const int v = (d[i] - '0') * 100 + (d[i + 1] - '0') * 10 + (d[i + 2] - '0');
    if (std::uint16_t e = Put(out, static_cast<std::uint32_t>(v), 10)) return e;
  }
  return 0;
}

bool AllDigits(const char* d, int count) {
  for (int i = 0; i < count; ++i)
    if (!Digit(static_cast<std::uint8_t>(d[i]))) return false;
  return true;
}

long Number(const char* d, int count) {
  long v = 0;
  for (int i = 0; i < count; ++i) v = v * 10 + (d[i] - '0');
  return v;
}

struct Geometry {
  int m = 0, chars = 0, rows = 1, perRow = 0, modules = 0, barHeight = 0, textLines = 0;
  int rowHeight = 0, sepHeight = 0, T = 0, height = 0;
};

const char* TextOf(const CodeRequest* r) {
  return (r->flags & kCodeFlagPlainText) && r->plainText ? r->plainText : r->data;
}

std::uint16_t Measure(CodeRequest* r, Geometry* g, RssxBits* bits) {
  if (!r->data || !*r->data || r->columns < 0) return kCodeBadData;
  if (r->moduleWidth < 1) return kCodeTooSmall;
  int used = 0;
  if (std::uint16_t e = RssxEncode(r, bits, &used)) return e;
  const int m = g->m = r->moduleWidth;
  g->chars = bits->bit / 12 + 1;
  int rows = r->columns;
  if (rows <= 1) {
    g->rows = 1;
    g->perRow = g->chars;
  } else {
    rows = std::max(1, std::min(rows, (g->chars + 1) / 2));
    int per = (g->chars + rows - 1) / rows;
    if (per % 2) ++per;
    g->perRow = per;
    g->rows = (g->chars + per - 1) / per;
    if (g->rows < 2) g->perRow = g->chars;
    // The last row of a stacked symbol holds two symbol characters at least: one more
    // character of padding where it would hold one.
    if (g->rows > 1 && g->chars % per == 1) {
      std::memset(bits->bytes, 0, static_cast<std::size_t>(bits->capacity));
      bits->bit = 0;
      if (std::uint16_t e = RssxEncode(r, bits, &used, 12 * g->chars)) return e;
      g->chars = bits->bit / 12 + 1;
    }
  }
  const int per = g->perRow;
  g->modules = 15 * ((per + 1) / 2) + 17 * per + 4;
  const int width = m * g->modules;
  if (width > 32767) return kCodeTooSmall;
  r->width = static_cast<std::int16_t>(width);
  r->rowBytes = static_cast<std::int16_t>((g->modules + 7) / 8);
  g->T = (r->flags & kCodeFlagNoTestBar) ? 0 : 2 * m;
  if (r->flags & kCodeFlagText) {
    const int perLine = width / 9;
    const int len = static_cast<int>(std::strlen(TextOf(r)));
    g->textLines = perLine > 0 ? (len + perLine - 1) / perLine : 1;
    if (g->textLines < 1) g->textLines = 1;
  }
  const int text = g->textLines * (m + 24);
  int H = r->barHeight;
  if (H == 0) {
    const int avail = (r->orientation & 1) ? r->rect.x1 - r->rect.x0 : r->rect.y1 - r->rect.y0;
    H = avail - text - g->T;
    if (H <= 0 || H > 32767) return kCodeTooSmall;
    r->barHeight = static_cast<std::uint16_t>(H);
  }
  g->barHeight = H;
  g->rowHeight = H;
  if (g->rows > 1) {
    const int seps = g->rows - 1;
    if (r->flags & kCodeFlagCompositeStack) {
      g->sepHeight = 3 * m;
      g->rowHeight = (H - 3 * m * seps) / g->rows;
      if (g->rowHeight < 2 * m) return kCodeTooSmall;
    } else {
      if (H < m * (37 * g->rows - 3)) return kCodeTooSmall;
      g->rowHeight = 34 * m;
      g->sepHeight = (H - 34 * m * g->rows) / seps / 3 * 3;
    }
  }
  const long height = static_cast<long>(H) + text + g->T;
  if (height > 32767) return kCodeTooSmall;
  g->height = static_cast<int>(height);
  r->height = static_cast<std::int16_t>(height);
  return 0;
}

// The element widths of the whole one-row symbol, guards included; gives the count.
int Elements(const RssxBits& bits, int chars, std::uint8_t* out) {
  std::uint8_t w[23][8];
  int values[23] = {};
  for (int i = 1; i < chars; ++i) {
    const int b = (i - 1) * 12;
    int v = 0;
    for (int k = 0; k < 12; ++k) v = (v << 1) | RssBit(bits.bytes, b + k);
    values[i] = v;
  }
  const int finders = (chars + 1) / 2;
  const std::int8_t* seq = kRssxSequences[finders - 1];
  int checksum = 0;
  for (int i = 1; i < chars; ++i) {
    RssCharWidths(values[i], kRssxGroups, 5, false, false, w[i]);
    const int f = seq[i / 2];
    const int row = 4 * (f / 2) + (f % 2 ? 2 : 0) + i % 2 - 1;
    for (int k = 0; k < 8; ++k) checksum += w[i][k] * RssWeight(8 * row + k, 211);
  }
  values[0] = 211 * (chars - 4) + checksum % 211;
  RssCharWidths(values[0], kRssxGroups, 5, false, false, w[0]);
  int n = 0;
  out[n++] = 1;
  out[n++] = 1;
  for (int p = 0; p < finders; ++p) {
    for (int k = 0; k < 8; ++k) out[n++] = w[2 * p][k];
    const int f = seq[p];
    for (int k = 0; k < 5; ++k) out[n++] = kRssxFinders[f / 2][f % 2 ? 4 - k : k];
    if (2 * p + 1 < chars)
      for (int k = 0; k < 8; ++k) out[n++] = w[2 * p + 1][7 - k];
  }
  out[n++] = 1;
  out[n++] = 1;
  return n;
}

}  // namespace

std::uint16_t RssxBitPut(RssxBits* out, std::uint32_t value, int n) {
  if (n < 1 || n > 8) return kCodeBadData;
  // What fits goes in, highest bit first, through a window of the two bytes from the
  // current one; the rest is the overflow.
  const int room = out->capacity * 8 - out->bit;
  const int fit = n < room ? n : room;
  if (fit > 0) {
    const int shift = 16 - fit - (out->bit & 7);
    const std::uint32_t mask = ((1u << fit) - 1) << shift;
    const std::uint32_t put = ((value >> (n - fit)) << shift) & mask;
    std::uint8_t* p = out->bytes + (out->bit >> 3);
    p[0] = static_cast<std::uint8_t>((p[0] & ~(mask >> 8)) | (put >> 8));
    if (mask & 0xFF) p[1] = static_cast<std::uint8_t>((p[1] & ~mask) | (put & 0xFF));
    out->bit += fit;
  }
  return fit < n ? kCodeBadLength : 0;
}

// The last digit: four bits when the stream then ends within 4 to 6 bits.
bool RssxShortLastDigit(int at, int minBits) {
  const int end = std::max(Ceil12(at + 4), minBits);
  return end - at >= 4 && end - at <= 6;
}

int RssxPadded(int bits, int minBits) { return std::max(Ceil12(bits), minBits); }

std::uint16_t RssxGpCompact(const std::uint8_t* d, int n, int pos, RssxBits* out, int minBits,
                            RssxMode* mode) {
  out->lastDigit = -1;
  while (n > pos && d[n - 1] == kFnc1) --n;  // a closing FNC1 separates nothing
  while (pos < n) {
    const std::uint8_t c = d[pos];
    std::uint16_t e = 0;
    if (*mode == RssxMode::kNumeric) {
      if (pos + 1 < n && NumericClass(c) && NumericClass(d[pos + 1])) {
        const int a = c == kFnc1 ? 10 : c - '0', b = d[pos + 1] == kFnc1 ? 10 : d[pos + 1] - '0';
        e = Put(out, static_cast<std::uint32_t>(11 * a + b + 8), 7);
        pos += 2;
      } else if (pos + 1 == n && Digit(c)) {
        out->lastDigit = out->bit;
        if (RssxShortLastDigit(out->bit, minBits))
          e = Put(out, static_cast<std::uint32_t>(c - '0' + 1), 4);
        else
          e = Put(out, static_cast<std::uint32_t>(11 * (c - '0') + 10 + 8), 7);
        pos += 1;
      } else {
        e = Put(out, 0, 4);
        *mode = RssxMode::kAlpha;
      }
    } else if (c == kFnc1) {
      e = Put(out, 0x0F, 5);  // FNC1, back to numeric
      *mode = RssxMode::kNumeric;
      ++pos;
    } else if (WantNumeric(d, n, pos)) {
      e = Put(out, 0, 3);
      *mode = RssxMode::kNumeric;
    } else if (*mode == RssxMode::kAlpha) {
      if (Digit(c)) {
        e = Put(out, static_cast<std::uint32_t>(c - '0' + 5), 5);
      } else if (c >= 'A' && c <= 'Z') {
        e = Put(out, static_cast<std::uint32_t>(c - 'A' + 32), 6);
      } else if (AlphaClass(c)) {
        e = Put(out, static_cast<std::uint32_t>(58 + (std::strchr("*,-./", c) - "*,-./")), 6);
      } else if (IsoClass(c)) {
        e = Put(out, 0x04, 5);
        *mode = RssxMode::kIso;
        if (e) return e;
        continue;
      } else {
        return kCodeBadData;
      }
      ++pos;
    } else {  // ISO/IEC 646
      int alphaRun = 0;
      while (pos + alphaRun < n && alphaRun < 10 && AlphaClass(d[pos + alphaRun])) ++alphaRun;
      if (alphaRun >= 10 || (alphaRun > 0 && pos + alphaRun == n && alphaRun >= 5)) {
        e = Put(out, 0x04, 5);
        *mode = RssxMode::kAlpha;
        if (e) return e;
        continue;
      }
      if (Digit(c)) {
        e = Put(out, static_cast<std::uint32_t>(c - '0' + 5), 5);
      } else if (c >= 'A' && c <= 'Z') {
        e = Put(out, static_cast<std::uint32_t>(c - 'A' + 64), 7);
      } else if (c >= 'a' && c <= 'z') {
        e = Put(out, static_cast<std::uint32_t>(c - 'a' + 90), 7);
      } else if (IsoSpecial(c) >= 0) {
        e = Put(out, static_cast<std::uint32_t>(232 + IsoSpecial(c)), 8);
      } else {
        return kCodeBadData;
      }
      ++pos;
    }
    if (e) return e;
  }
  // Padding to whole symbol characters.
  out->unpadded = out->bit;
  const int end = RssxPadded(out->bit, minBits);
  if (*mode == RssxMode::kNumeric && end - out->bit >= 4)
    if (std::uint16_t e = Put(out, 0, 4)) return e;
  while (out->bit < end) {
    const int n5 = std::min(5, end - out->bit);
    if (std::uint16_t e = Put(out, 0x04u >> (5 - n5), n5)) return e;
  }
  return 0;
}

std::uint16_t RssxEncode(const CodeRequest* r, RssxBits* out, int* bits, int minBits) {
  const char* d = r->data;
  if (!d) return kCodeBadData;
  const int n = r->dataLength ? r->dataLength : static_cast<int>(std::strlen(d));
  if (n == 0) return kCodeBadData;
  const auto* u = reinterpret_cast<const std::uint8_t*>(d);
  if (std::uint16_t e = Put(out, (r->flags & kCodeFlagLinkage) ? 1 : 0, 1)) return e;
  RssxMode mode = RssxMode::kNumeric;
  int vls = -1;  // bit of the variable-length field
  int rest = 0;  // where the general-purpose data starts
  const bool gtin = n >= 16 && std::strncmp(d, "01", 2) == 0 && AllDigits(d + 2, 14);
  const bool nine = gtin && d[2] == '9';
  std::uint16_t e = 0;
  if (nine && n == 26 && std::strncmp(d + 16, "3103", 4) == 0 && AllDigits(d + 20, 6) &&
      Number(d + 20, 6) <= 32767) {
    e = Put(out, 0x4, 4);
    if (!e) e = Digits(out, d + 3, 12);
    if (!e) e = Put(out, static_cast<std::uint32_t>(Number(d + 20, 6)), 15);
    rest = n;
  } else if (nine && n == 26 && (std::strncmp(d + 16, "3202", 4) == 0 || std::strncmp(d + 16, "3203", 4) == 0) &&
             AllDigits(d + 20, 6) && Number(d + 20, 6) <= (d[19] == '2' ? 9999 : 22767)) {
    e = Put(out, 0x5, 4);
    if (!e) e = Digits(out, d + 3, 12);
    long w = Number(d + 20, 6);
    if (d[19] == '3') w += 10000;
    if (!e) e = Put(out, static_cast<std::uint32_t>(w), 15);
    rest = n;
  } else if (nine && n == 34 && (std::strncmp(d + 16, "310", 3) == 0 || std::strncmp(d + 16, "320", 3) == 0) &&
             AllDigits(d + 19, 7) && Number(d + 20, 6) <= 99999 && d[26] == '1' &&
             std::strchr("1357", d[27]) && AllDigits(d + 28, 6)) {
    const int method = ((d[27] - '1') / 2) * 2 + (d[17] == '2' ? 1 : 0);
    e = Put(out, static_cast<std::uint32_t>(0x38 | method), 7);
    if (!e) e = Digits(out, d + 3, 12);
    if (!e) e = Put(out, static_cast<std::uint32_t>((d[19] - '0') * 100000 + Number(d + 20, 6)), 20);
    const long date = Number(d + 28, 2) * 384 + (Number(d + 30, 2) - 1) * 32 + Number(d + 32, 2);
    if (!e) e = Put(out, static_cast<std::uint32_t>(date), 16);
    rest = n;
  } else if (nine && n > 20 && std::strncmp(d + 16, "392", 3) == 0 && Digit(u[19]) && d[19] <= '3') {
    e = Put(out, 0x0C, 5);
    vls = out->bit;
    if (!e) e = Put(out, 0, 2);
    if (!e) e = Digits(out, d + 3, 12);
    if (!e) e = Put(out, static_cast<std::uint32_t>(d[19] - '0'), 2);
    rest = 20;
  } else if (nine && n > 23 && std::strncmp(d + 16, "393", 3) == 0 && Digit(u[19]) && d[19] <= '3' &&
             AllDigits(d + 20, 3)) {
    e = Put(out, 0x0D, 5);
    vls = out->bit;
    if (!e) e = Put(out, 0, 2);
    if (!e) e = Digits(out, d + 3, 12);
    if (!e) e = Put(out, static_cast<std::uint32_t>(d[19] - '0'), 2);
    if (!e) e = Put(out, static_cast<std::uint32_t>(Number(d + 20, 3)), 10);
    rest = 23;
  } else if (gtin) {
    e = Put(out, 1, 1);
    vls = out->bit;
    if (!e) e = Put(out, 0, 2);
    if (!e) e = Put(out, static_cast<std::uint32_t>(d[2] - '0'), 4);
    if (!e) e = Digits(out, d + 3, 12);
    rest = 16;
  } else {
    e = Put(out, 0, 2);
    vls = out->bit;
    if (!e) e = Put(out, 0, 2);
  }
  if (e) return e;
  if (std::uint16_t g = RssxGpCompact(u, n, rest, out, minBits, &mode)) return g;
  *bits = out->bit;
  if (out->bit > kMaxBits) return kCodeBadLength;
  if (vls >= 0) {
    const int chars = out->bit / 12 + 1;
    RssSetBit(out->bytes, vls, chars % 2 == 1);
    RssSetBit(out->bytes, vls + 1, chars > 14);
  }
  return 0;
}

namespace {

constexpr int kRowBytes = 40;
constexpr int kGuardModules = 2, kCharModules = 17, kFinderModules = 15, kPairModules = 49;

// One row of Expanded Stacked. The rows are read left to right, but for an even number of
// pairs a row: there every second row is read right to left, except a last row of an odd
// number of finder patterns, which reads left to right, one module further right.
struct StackedRow {
  int first = 0;  // its first symbol character
  int chars = 0;
  int pairs = 0;  // finder patterns
  bool reversed = false;
  int shift = 0;
  int end = 0;  // modules as written
};

StackedRow PlanRow(const Geometry& g, int row) {
  StackedRow p;
  p.first = row * g.perRow;
  p.chars = std::min(g.perRow, g.chars - p.first);
  p.pairs = (p.chars + 1) / 2;
  const bool evenPairs = (g.perRow / 2) % 2 == 0, secondRow = row % 2 == 1;
  const bool special = row == g.rows - 1 && p.chars < g.perRow && secondRow && evenPairs && p.pairs % 2 == 1;
  p.reversed = evenPairs && secondRow && !special;
  p.shift = special ? 1 : 0;
  p.end = p.shift + 2 * kGuardModules + kCharModules * p.chars + kFinderModules * p.pairs;
  return p;
}

// Module i of a row as written goes to M - 1 - i when the row is reversed.
int Mirror(const Geometry& g, const StackedRow& p) { return p.reversed ? g.modules : 0; }

void PutRow(const Geometry& g, const StackedRow& p, const std::uint8_t* el, std::uint8_t* line) {
  std::uint8_t rel[2 + 11 * 21 + 2];
  int n = 0;
  rel[n++] = 1;
  rel[n++] = 1;
  const int from = 2 + 21 * (p.first / 2);
  const int len = 21 * (p.chars / 2) + (p.chars % 2 ? 13 : 0);
  std::memcpy(rel + n, el + from, static_cast<std::size_t>(len));
  n += len;
  rel[n++] = 1;
  rel[n++] = 1;
  // Each pair keeps the colours it has in the one-row symbol.
  const bool startBar = (p.first / 2) % 2 == 1;
  std::uint8_t written[kRowBytes] = {};
  RssPutElements(written, p.shift, rel, n, startBar);
  const int m = Mirror(g, p);
  for (int i = 0; i < p.end; ++i)
    if (RssBit(written, i)) RssSetBit(line, m ? m - 1 - i : i, true);
}

// The separator row next to a row: its complement inside the 4 modules at each end; over its
// finder patterns (but their two narrow elements) the alternating form, taken in the row's
// reading direction.
void SeparatorOf(const Geometry& g, const StackedRow& p, const std::uint8_t* line, std::uint8_t* sep) {
  const int m = Mirror(g, p);
  if (m) RssComplement(line, sep, m - p.end + 4, m - 4 - p.shift);
  else RssComplement(line, sep, 4 + p.shift, p.end - 4);
  for (int k = 0; k < p.pairs; ++k) {
    const int s = p.shift + kGuardModules + kCharModules + kPairModules * k;
    // A finder of an even pair reads forwards and ends with its narrow elements.
    const bool forwards = (p.first / 2 + k) % 2 == 0;
    int from = forwards ? s : s + 2, to = from + kFinderModules - 2;
    if (!m) {
      RssFinderSeparator(line, sep, from, to);
      continue;
    }
    // Reversed: the same rule from the other end, on the mirrored row.
    std::uint8_t back[kRowBytes] = {}, backSep[kRowBytes] = {};
    for (int i = 0; i < m; ++i) RssSetBit(back, i, RssBit(line, m - 1 - i));
    RssFinderSeparator(back, backSep, from, to);
    for (int i = from; i < to; ++i) RssSetBit(sep, m - 1 - i, RssBit(backSep, i));
  }
}

std::uint16_t Draw(CodeRequest* r, const Geometry& g, const RssxBits& bits) {
  GrSetTextDirection(r->gc, r->orientation);
  const int textH = g.textLines * (g.m + 24);
  if (CodeCheckSize(r, g.m * g.modules, g.barHeight + textH, &r->rect) && !(r->flags & kCodeFlagClip))
    return kCodeTooSmall;
  std::uint8_t el[2 + 11 * 21 + 2];
  const int count = Elements(bits, g.chars, el);
  std::uint8_t* work = r->work;
  const int rowBytes = (g.modules + 7) / 8;
  if (g.rows == 1) {
    std::memset(work, 0, kWorkBytes);
    RssPutElements(work, 0, el, count, false);
    return CodeDrawBarRow(r, g.modules, 0, 0, 0);
  }
  std::uint8_t prev[kRowBytes] = {};
  StackedRow prevPlan{};
  int y = 0;
  for (int row = 0; row < g.rows; ++row) {
    const StackedRow plan = PlanRow(g, row);
    std::uint8_t line[kRowBytes] = {};
    PutRow(g, plan, el, line);
    if (row > 0) {
      // Separator: the complement of the row above, the alternating middle row, the
      // complement of the row below; next to finder patterns as the standard sets them.
      const int part = g.sepHeight / 3;
      for (int s = 0; s < 3; ++s) {
        std::uint8_t sep[kRowBytes] = {};
        if (s == 1)
          for (int i = 5; i < g.modules - 4; i += 2) RssSetBit(sep, i, true);
        else if (s == 0)
          SeparatorOf(g, prevPlan, prev, sep);
        else
          SeparatorOf(g, plan, line, sep);
        std::memset(work, 0, kWorkBytes);
        std::memcpy(work, sep, static_cast<std::size_t>(rowBytes));
        if (std::uint16_t e = CodeDrawBarRow(r, g.modules, 0, y, part - g.barHeight)) return e;
        y += part;
      }
    }
    std::memset(work, 0, kWorkBytes);
    std::memcpy(work, line, static_cast<std::size_t>(rowBytes));
    if (std::uint16_t e = CodeDrawBarRow(r, g.modules, 0, y, g.rowHeight - g.barHeight)) return e;
    y += g.rowHeight;
    std::memcpy(prev, line, sizeof prev);
    prevPlan = plan;
  }
  return 0;
}

}  // namespace

CodeError CodeRssX(CodeModuleDesc*, CodeCommand command, CodeRequest* r) {
  if (command == kCodeRegister) {
    g_desc = CodeModuleDesc{};
    g_desc.id = kCodeRssx;
    g_desc.mark = 4701;
    g_desc.dataLength = kCapacity;
    g_desc.entry = CodeRssX;
    return CodeRegisterDesc(&g_desc);
  }
  if (command == kCodeCmdCheck) return 0;
  if (command == kCodeCmdPriceCheck) return kCodeUnsupported;
  if (command != kCodeCmdMeasure && command != kCodeCmdDraw) return 0;
  std::uint8_t stream[40] = {};
  RssxBits bits{stream, sizeof stream};
  Geometry g;
  r->scratch = &g;
  std::uint16_t e = Measure(r, &g, &bits);
  if (!e && command == kCodeCmdDraw) {
    void* work = nullptr;
    e = MemCalloc(0, kWorkBytes, &work);
    if (!e) {
      r->work = static_cast<std::uint8_t*>(work);
      e = Draw(r, g, bits);
      if (!e && (r->flags & kCodeFlagText))
        RssDrawText(r, TextOf(r), g.m * g.modules, 0, g.textLines);
      r->work = nullptr;
      MemFree(0, work);
    }
  }
  r->scratch = nullptr;
  return e;
}
