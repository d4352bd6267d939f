#include "engine/code/CodePdf417.h"

#include <algorithm>
#include <cstring>

#include "engine/code/Pdf417Tables.h"
#include "engine/gr/GrBlit.h"
#include "engine/gr/GrContext.h"
#include "engine/gr/GrFill.h"
#include "engine/gr/GrTextStyle.h"
#include "engine/mem/Mem.h"

namespace {

constexpr std::uint16_t kLatchText = 900;
constexpr std::uint16_t kLatchByte = 901;
constexpr std::uint16_t kLatchNumeric = 902;
constexpr std::uint16_t kShiftByte = 913;
constexpr std::uint16_t kCcOpen = 920;
constexpr std::uint16_t kLatchByte6 = 924;
constexpr std::uint16_t kPad = 900;

// Text latch and shift values by the sub-mode they are written in.
constexpr std::uint8_t kLL = 27, kML = 28, kAL = 28, kALFromPunct = 29, kPL = 25, kAS = 27,
                       kPS = 29;

constexpr std::uint32_t kStart = 0x1FEA8;  // 17 modules
constexpr std::uint32_t kStop = 0x3FA29;   // 18 modules
constexpr int kQuietModules = 2;
constexpr int kMaxRowBits = 17 * kPdf417MaxColumns + 69;
constexpr int kPrime = 929;
constexpr int kPairFill = 29;  // completes an open pair

CodeModuleDesc g_desc;

enum class Mode { kText, kNumeric, kByte };

// The codeword list while encoding; list[0] always holds the count.
struct List {
  std::uint16_t* cw;
  int count;
  int capacity;
  Mode mode = Mode::kText;
  std::uint8_t sub = kPdfAlpha;
  bool open = false;

  std::uint16_t Append(std::uint16_t v) {
    if (count >= capacity) return kCodeBadLength;
    cw[count++] = v;
    cw[0] = static_cast<std::uint16_t>(count);
    return 0;
  }
  // One text value: a new pair, or the second half of the open one.
  std::uint16_t Value(int v) {
    if (open) {
      cw[count - 1] = static_cast<std::uint16_t>(cw[count - 1] + v);
      open = false;
      return 0;
    }
    open = true;
    return Append(static_cast<std::uint16_t>(30 * v));
  }
  // The filler is a punctuation shift in alpha, lower and mixed (a following byte shift
  // takes it up), but in punctuation it latches to alpha, and the reader goes with it.
  std::uint16_t ClosePair() {
    if (!open) return 0;
    if (sub == kPdfPunct) sub = kPdfAlpha;
    return Value(kPairFill);
  }
};

struct Data {
  const std::uint8_t* p;
  int n;

  bool Digit(int i) const { return i < n && p[i] >= '0' && p[i] <= '9'; }
  std::uint8_t Modes(int i) const { return i < n ? Pdf417Text(p[i]).modes : 0; }
  int Digits(int i, int limit) const {
    int d = 0;
    while (d < limit && Digit(i + d)) ++d;
    return d;
  }
  // Text characters from i, ending before a run of 14 or more digits; at most limit.
  int TextRun(int i, int limit) const {
    int t = 0;
    while (t < limit && i + t < n && Modes(i + t) != 0) {
      if (Digit(i + t) && Digits(i + t, 14) >= 14) break;
      ++t;
    }
    return t;
  }
};

bool Only(std::uint8_t modes, std::uint8_t m) { return modes == m; }
bool Has(std::uint8_t modes, std::uint8_t m) { return (modes & m) != 0; }
bool Upper(std::uint8_t modes) { return modes == kPdfAlpha; }

// Values for the text character at i in the current sub-mode; *used characters consumed.
std::uint16_t TextChar(List& l, const Data& d, int i, int* used) {
  const std::uint8_t c = d.Modes(i);
  const std::uint8_t n1 = d.Modes(i + 1), n2 = d.Modes(i + 2);
  const bool has1 = i + 1 < d.n, has2 = i + 2 < d.n;
  const int v = Pdf417Text(d.p[i]).value;
  auto val = [&](int k) { return static_cast<int>(Pdf417Text(d.p[i + k]).value); };
  std::uint16_t e = 0;
  auto put = [&](std::initializer_list<int> vs) {
    for (int x : vs)
      if (!e) e = l.Value(x);
  };
  *used = 1;
  switch (l.sub) {
    case kPdfAlpha:
    case kPdfLower:
      if (l.sub == kPdfAlpha && Has(c, kPdfAlpha)) {
        put({v});
      } else if (l.sub == kPdfLower && Has(c, kPdfLower)) {
        put({v});
      } else if (l.sub == kPdfAlpha && Only(c, kPdfLower)) {
        put({kLL, v});
        l.sub = kPdfLower;
      } else if (l.sub == kPdfLower && Upper(c)) {
        if (has1 && has2 && Upper(n1) && Upper(n2)) {
          put({kML, kAL, v, val(1), val(2)});
          l.sub = kPdfAlpha;
          *used = 3;
        } else {
          put({kAS, v});
        }
      } else if (Only(c, kPdfMixed)) {
        put({kML, v});
        l.sub = kPdfMixed;
      } else if (c == (kPdfMixed | kPdfPunct)) {
        if (has1 && Has(n1, kPdfMixed | kPdfPunct)) {
          put({kML, v});
          l.sub = kPdfMixed;
        } else {
          put({kPS, v});
        }
      } else {  // punctuation only
        if (has1 && has2 && Has(n1, kPdfPunct) && Has(n2, kPdfPunct)) {
          put({kML, kPL, v, val(1), val(2)});
          l.sub = kPdfPunct;
          *used = 3;
        } else if (has1 && has2 && n1 && n2 && Has(n1, kPdfPunct)) {
          put({kPS, v, kPS, val(1)});
          *used = 2;
        } else {
          put({kPS, v});
        }
      }
      break;
    case kPdfMixed:
      if (Upper(c)) {
        put({kAL, v});
        l.sub = kPdfAlpha;
      } else if (Only(c, kPdfLower)) {
        put({kLL, v});
        l.sub = kPdfLower;
      } else if (Has(c, kPdfMixed)) {
        put({v});
      } else if (has1 && has2 && Only(n1, kPdfPunct) && !Has(n2, kPdfMixed)) {
        put({kPL, v, val(1)});
        l.sub = kPdfPunct;
        *used = 2;
      } else {
        put({kPS, v});
      }
      break;
    default:  // punctuation
      if (Has(c, kPdfPunct)) {
        put({v});
      } else if (Has(c, kPdfAlpha)) {
        put({kALFromPunct, v});
        l.sub = kPdfAlpha;
      } else if (Only(c, kPdfLower)) {
        put({kALFromPunct, kLL, v});
        l.sub = kPdfLower;
      } else {
        put({kALFromPunct, kML, v});
        l.sub = kPdfMixed;
      }
      break;
  }
  return e;
}

std::uint16_t Text(List& l, const Data& d, int pos, int count) {
  if (l.mode != Mode::kText) {
    if (std::uint16_t e = l.Append(kLatchText)) return e;
    l.mode = Mode::kText;
    l.sub = kPdfAlpha;
    l.open = false;
  }
  const int end = pos + count;
  while (pos < end) {
    if (l.capacity - l.count < 2) return kCodeCodewordOverflow;
    int used = 1;
    if (std::uint16_t e = TextChar(l, d, pos, &used)) return e;
    pos += used;
  }
  return 0;
}

// "1" and the digits in base 900, most significant first.
std::uint16_t Numeric(List& l, const Data& d, int pos, int count) {
  if (l.mode == Mode::kText)
    if (std::uint16_t e = l.ClosePair()) return e;
  if (l.mode != Mode::kNumeric) {
    if (std::uint16_t e = l.Append(kLatchNumeric)) return e;
    l.mode = Mode::kNumeric;
  }
  l.sub = kPdfAlpha;
  std::uint8_t dec[45];
  int len = 0;
  dec[len++] = 1;
  for (int i = 0; i < count; ++i) dec[len++] = static_cast<std::uint8_t>(d.p[pos + i] - '0');
  std::uint16_t out[16];
  int n = 0;
  int first = 0;
  while (first < len) {
    int rem = 0;
    for (int i = first; i < len; ++i) {
      const int cur = rem * 10 + dec[i];
      dec[i] = static_cast<std::uint8_t>(cur / 900);
      rem = cur % 900;
    }
    out[n++] = static_cast<std::uint16_t>(rem);
    while (first < len && dec[first] == 0) ++first;
  }
  if (l.capacity - l.count < n) return kCodeBadLength;
  for (int i = n - 1; i >= 0; --i) l.Append(out[i]);
  return 0;
}

std::uint16_t Bytes(List& l, const Data& d, int pos, int count) {
  if (l.mode != Mode::kByte) {
    if (l.mode == Mode::kText)
      if (std::uint16_t e = l.ClosePair()) return e;
    std::uint16_t latch = kLatchByte;
    if (count % 6 == 0)
      latch = kLatchByte6;
    else if (count == 1 && l.mode == Mode::kText)
      latch = kShiftByte;
    if (std::uint16_t e = l.Append(latch)) return e;
    if (latch != kShiftByte) l.mode = Mode::kByte;
  }
  if (count > 1) l.sub = kPdfAlpha;
  for (int i = 0; i < count;) {
    const int group = count - i >= 6 ? 6 : 1;
    std::uint16_t cws[5];
    int written = 0;
    if (std::uint16_t e = Pdf417BytesToCodewords(group, d.p + pos + i, cws, &written)) return e;
    if (l.capacity - l.count < written) return kCodeBadLength;
    for (int j = 0; j < written; ++j) l.Append(cws[j]);
    i += group;
  }
  return 0;
}

std::uint16_t DataOf(const CodeRequest* r, Data* d) {
  if (!r->data) return kCodeBadData;
  const auto* p = reinterpret_cast<const std::uint8_t*>(r->data);
  d->p = p;
  d->n = r->dataLength >= 1 ? r->dataLength : static_cast<int>(std::strlen(r->data));
  return d->n == 0 ? kCodeBadData : 0;
}

std::uint16_t Encode(const CodeRequest* r, List& l) {
  Data d{};
  if (std::uint16_t e = DataOf(r, &d)) return e;
  l.count = 0;
  if (std::uint16_t e = l.Append(1)) return e;
  if (r->type == kCodePdfCc)
    if (std::uint16_t e = l.Append(kCcOpen)) return e;
  int pos = 0;
  while (pos < d.n) {
    std::uint16_t e = 0;
    const int digits = d.Digits(pos, 44);
    if (digits >= 13 && r->ratio == 2) {
      e = Numeric(l, d, pos, digits);
      pos += digits;
    } else if (const int n = digits + d.TextRun(pos + digits, d.n); n >= 5) {
      e = Text(l, d, pos, n);
      pos += n;
    } else {
      int b = 1;
      while (pos + b < d.n && d.TextRun(pos + b, 5) < 5 && d.Digits(pos + b, 13) < 13) ++b;
      e = Bytes(l, d, pos, b);
      pos += b;
    }
    if (e) return e;
  }
  if (l.mode == Mode::kText)
    if (std::uint16_t e = l.ClosePair()) return e;
  if (r->type == kCodePdfCc)
    if (std::uint16_t e = l.Append(kLatchByte6)) return e;
  return 0;
}

// What measure and draw share: the encoded list and the symbol's layout.
struct Layout {
  std::uint16_t* list = nullptr;
  int count = 0;  // codewords before padding
  int level = 0;
  int k = 0;
  int columns = 0;
  int rows = 0;
  int pad = 0;
  int rowHeight = 0;
  int width = 0;
  int height = 0;
  ~Layout() { MemFree(0, list); }
};

std::uint16_t Prepare(CodeRequest* r, Layout* lay) {
  const int x = r->moduleWidth;
  if (x < 1) return kCodeTooSmall;
  if (std::uint16_t e = MemCalloc(0, kPdf417Capacity * sizeof(std::uint16_t),
                                  reinterpret_cast<void**>(&lay->list)))
    return e;
  List l{lay->list, 0, kPdf417Capacity};
  if (std::uint16_t e = Encode(r, l)) return e;
  lay->count = l.count;

  // One level, clamped, for the check codewords and the row indicators.
  lay->level = std::clamp<int>(r->eccLevel, 0, kPdf417MaxLevel);
  lay->k = 2 << lay->level;

  if (r->columns < 0 || r->columns > kPdf417MaxColumns) return kCodeCodewordOverflow;
  const int ql = (r->flags & kCodeFlagQuietLeft) ? kQuietModules * x : 0;
  const int qr = (r->flags & kCodeFlagQuietRight) ? kQuietModules * x : 0;
  const int qt = (r->flags & kCodeFlagQuietTop) ? kQuietModules * x : 0;
  const int qb = (r->flags & kCodeFlagQuietBottom) ? kQuietModules * x : 0;
  int c;
  if (r->flags & kCodeFlagFixedColumns) {
    c = r->columns ? r->columns : kPdf417MaxColumns;
  } else {
    const int avail = (r->orientation & 1) ? r->rect.y1 - r->rect.y0 : r->rect.x1 - r->rect.x0;
    c = (avail - 69 * x - ql - qr) / (17 * x);
    if (c < 1) return kCodeTooSmall;
    if (r->columns && r->columns < c) c = r->columns;
    c = std::min(c, kPdf417MaxColumns);
  }

  const int n = lay->count + lay->k;
  int rows = n / c;
  int pad;
  if (rows < 3) {
    rows = 3;
    if (r->columns == 0) c = (n + 2) / 3;
    pad = c * rows - n;
  } else {
    pad = n % c;
    if (pad > 0) {
      ++rows;
      pad = c - pad;
    }
    if (r->columns == 0)
      while (pad >= rows && c > 1) {
        --c;
        pad -= rows;
      }
  }
  if (rows > kPdf417MaxRows) return kCodeBadLength;
  // The whole symbol must fit the list and stay below 929 codewords.
  if (lay->count + pad + lay->k >= kPdf417Capacity) return kCodeBadLength;
  lay->columns = c;
  lay->rows = rows;
  lay->pad = pad;

  int h = (r->barHeight + qt + qb) / rows;
  // Rows of three modules at least, for measure and draw alike.
  if (h < 3 * x) return kCodeTooSmall;
  if (r->flags & kCodeFlagThreeModuleRows) h = 3 * x;
  const long width = static_cast<long>(x) * (17 * c + 69) + ql + qr;
  const long height = static_cast<long>(rows) * h + qt + qb;
  if (width > 32767 || height > 32767) return kCodeTooSmall;
  lay->rowHeight = h;
  lay->width = static_cast<int>(width);
  lay->height = static_cast<int>(height);
  r->rowHeight = static_cast<std::int16_t>(h);
  r->width = static_cast<std::int16_t>(width);
  r->height = static_cast<std::int16_t>(height);
  return 0;
}

// One row as bits, most significant first: start, indicators, codewords, stop.
int BuildRow(const Layout& lay, int i, std::uint8_t* row, int bytes) {
  std::memset(row, 0, static_cast<std::size_t>(bytes));
  int pos = 0;
  // The n (<= 18) low bits of v from bit pos on, a byte at a time.
  auto put = [&](std::uint32_t v, int n) {
    const int shift = 32 - n - (pos & 7);
    const std::uint32_t w = (v & ((1u << n) - 1)) << shift;
    for (int b = pos >> 3, k = 24; b <= (pos + n - 1) >> 3; ++b, k -= 8)
      row[b] = static_cast<std::uint8_t>(row[b] | (w >> k));
    pos += n;
  };
  const int cluster = i % 3;
  const int base = 30 * (i / 3);
  const int r = lay.rows, c = lay.columns, lv = lay.level;
  const int byCluster[3] = {base + (r - 1) / 3, base + 3 * lv + (r - 1) % 3, base + c - 1};
  const int left = byCluster[cluster];
  const int right = byCluster[(cluster + 2) % 3];
  auto word = [&](int cw) { put(static_cast<std::uint32_t>(kPdf417Patterns[cluster][cw]) << 1, 17); };
  put(kStart, 17);
  word(left);
  for (int j = 0; j < c; ++j) word(lay.list[i * c + j]);
  word(right);
  put(kStop, 18);
  return pos;
}

bool Bit(const std::uint8_t* row, int i) { return (row[i >> 3] >> (7 - (i & 7))) & 1; }

std::uint16_t DrawUpright(CodeRequest* r, const Layout& lay, int ox, int oy) {
  std::uint8_t row[(kMaxRowBits + 7) / 8];
  std::uint8_t turned[sizeof row];
  const int x = r->moduleWidth;
  const int bits = 17 * lay.columns + 69;
  const int bytes = (bits + 7) / 8;
  for (int i = 0; i < lay.rows; ++i) {
    BuildRow(lay, i, row, sizeof row);
    const std::uint8_t* img = row;
    int y = r->rect.y0 + oy + i * lay.rowHeight;
    if (r->orientation == 2) {
      std::memset(turned, 0, sizeof turned);
      for (int b = 0; b < bits; ++b)
        if (Bit(row, bits - 1 - b)) turned[b >> 3] = static_cast<std::uint8_t>(turned[b >> 3] | (0x80 >> (b & 7)));
      img = turned;
      y = r->rect.y0 + oy + (lay.rows - 1 - i) * lay.rowHeight;
    }
    r->work = const_cast<std::uint8_t*>(img);
    GrImage image{img, static_cast<std::int16_t>(bytes), GofRect{0, 0, static_cast<std::int16_t>(bits), 1},
                  1, static_cast<std::size_t>(bytes)};
    const int x0 = r->rect.x0 + ox;
    GofRect dst{static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y),
                static_cast<std::int16_t>(x0 + bits * x),
                static_cast<std::int16_t>(y + lay.rowHeight)};
    const std::uint16_t e = GrPutImage(r->gc, &image, &dst);
    r->work = nullptr;
    if (e) return e;
  }
  return 0;
}

// Bars of the pattern bits (n of them, the first at module position at) in symbol
// coordinates, v0..v1 down the symbol.
std::uint16_t Bars(CodeRequest* r, std::uint32_t bits, int n, int at, int ox, int v0, int v1) {
  const int x = r->moduleWidth;
  for (int b = 0; b < n;) {
    if (!((bits >> (n - 1 - b)) & 1)) {
      ++b;
      continue;
    }
    int e = b;
    while (e < n && ((bits >> (n - 1 - e)) & 1)) ++e;
    GofRect m = CodeMapRect(r, ox + x * (at + b), v0, ox + x * (at + e), v1);
    if (std::uint16_t err = GrFillPattern(r->gc, &m, RscRefNumber(kGrPatternBlack))) return err;
    b = e;
  }
  return 0;
}

std::uint16_t DrawTurned(CodeRequest* r, const Layout& lay, int ox, int oy) {
  const int c = lay.columns;
  const int full = oy + lay.rows * lay.rowHeight;
  if (std::uint16_t e = Bars(r, kStart, 17, 0, ox, oy, full)) return e;
  if (std::uint16_t e = Bars(r, kStop, 18, 17 * c + 51, ox, oy, full)) return e;
  std::uint8_t row[(kMaxRowBits + 7) / 8];
  for (int i = 0; i < lay.rows; ++i) {
    BuildRow(lay, i, row, sizeof row);
    const int v0 = oy + i * lay.rowHeight;
    for (int w = 0; w < c + 2; ++w) {
      const int at = 17 + 17 * w;
      std::uint32_t pattern = 0;
      for (int b = 0; b < 17; ++b) pattern = (pattern << 1) | (Bit(row, at + b) ? 1u : 0u);
      if (std::uint16_t e = Bars(r, pattern, 17, at, ox, v0, v0 + lay.rowHeight)) return e;
    }
  }
  return 0;
}

}  // namespace

std::uint16_t Pdf417BytesToCodewords(int count, const std::uint8_t* bytes, std::uint16_t* out,
                                     int* written) {
  if (count < 1 || count > 6 || !bytes || !out) return kCodeCodewordOverflow;
  if (count < 6) {
    for (int i = 0; i < count; ++i) out[i] = bytes[i];
    *written = count;
    return 0;
  }
  std::uint64_t v = 0;
  for (int i = 0; i < 6; ++i) v = (v << 8) | bytes[i];
  for (int i = 4; i >= 0; --i) {
    out[i] = static_cast<std::uint16_t>(v % 900);
    v /= 900;
  }
  *written = 5;
  return 0;
}

namespace {

// The generator of k check codewords: the product of (x - 3^j), j = 1..k; g[i] is the
// coefficient of x^i (the leading 1 left out).
constexpr void Generator(int k, int* g) {
  for (int i = 0; i <= k; ++i) g[i] = i == 0;
  int power = 1;
  for (int j = 1; j <= k; ++j) {
    power = power * 3 % kPrime;
    for (int i = j; i >= 0; --i) {
      const int below = i > 0 ? g[i - 1] : 0;
      g[i] = (below + (kPrime - power) * g[i]) % kPrime;
    }
  }
}

// The generators of the nine levels (k = 2, 4, ... 512), one after the other.
constexpr int kLevelCoefficients = (2 << kPdf417MaxLevel) * 2 - 2;
struct LevelGenerators {
  std::uint16_t g[kLevelCoefficients];
};

constexpr LevelGenerators MakeLevelGenerators() {
  LevelGenerators t{};
  int at = 0;
  for (int level = 0; level <= kPdf417MaxLevel; ++level) {
    const int k = 2 << level;
    int g[(2 << kPdf417MaxLevel) + 1] = {};
    Generator(k, g);
    for (int i = 0; i < k; ++i) t.g[at + i] = static_cast<std::uint16_t>(g[i]);
    at += k;
  }
  return t;
}
constexpr LevelGenerators kLevelGenerators = MakeLevelGenerators();

// The level generator of k check codewords, or null when k is no level's.
const std::uint16_t* LevelGenerator(int k) {
  for (int level = 0, at = 0; level <= kPdf417MaxLevel; at += 2 << level, ++level)
    if (k == 2 << level) return kLevelGenerators.g + at;
  return nullptr;
}

}  // namespace

std::uint16_t Pdf417ErrorCorrection(int n, int k, std::uint16_t* list) {
  if (n < 1 || k < 1 || n + k > kPdf417Capacity || !list) return kCodeBadLength;
  int g[kPdf417Capacity + 1];
  if (const std::uint16_t* level = LevelGenerator(k))
    std::copy(level, level + k, g);
  else
    Generator(k, g);
  // Remainder of data x^k by the generator, r[k - 1] highest. Each step subtracts
  // f g[j] modulo 929 by adding 929^2 - f g[j] (never negative); the terms are reduced only
  // where they are used, and even 929 steps stay below 2^31.
  constexpr std::uint32_t kSquare = static_cast<std::uint32_t>(kPrime) * kPrime;
  std::uint32_t rem[kPdf417Capacity];
  std::fill(rem, rem + k, 0u);
  for (int i = 0; i < n; ++i) {
    const std::uint32_t f = (list[i] + rem[k - 1]) % kPrime;
    for (int j = k - 1; j > 0; --j) rem[j] = rem[j - 1] + kSquare - f * static_cast<std::uint32_t>(g[j]);
    rem[0] = kSquare - f * static_cast<std::uint32_t>(g[0]);
  }
  for (int i = 0; i < k; ++i) list[n + i] = static_cast<std::uint16_t>((kPrime - rem[k - 1 - i] % kPrime) % kPrime);
  return 0;
}

std::uint16_t Pdf417HighLevel(const CodeRequest* request, std::uint16_t* list, int capacity,
                              int* count) {
  List l{list, 0, capacity};
  const std::uint16_t e = Encode(request, l);
  *count = l.count;
  return e;
}

std::uint16_t Pdf417Measure(CodeModuleDesc*, CodeRequest* request) {
  Layout lay;
  // Fixed columns are sized too: the field handler anchors the symbol by what measure gives,
  // on a request of its own each time, so nothing of an earlier draw is left in it.
  return Prepare(request, &lay);
}

std::uint16_t Pdf417Draw(CodeModuleDesc*, CodeRequest* request) {
  Layout lay;
  if (std::uint16_t e = Prepare(request, &lay)) return e;
  GrSetTextDirection(request->gc, 0);
  if (std::uint16_t e = CodeCheckSize(request, lay.width, lay.height, &request->rect)) return e;
  for (int i = 0; i < lay.pad; ++i) lay.list[lay.count + i] = kPad;
  const int n = lay.count + lay.pad;
  lay.list[0] = static_cast<std::uint16_t>(n);
  if (std::uint16_t e = Pdf417ErrorCorrection(n, lay.k, lay.list)) return e;
  const int x = request->moduleWidth;
  const int ox = (request->flags & kCodeFlagQuietLeft) ? kQuietModules * x : 0;
  const int oy = (request->flags & kCodeFlagQuietTop) ? kQuietModules * x : 0;
  if (request->orientation & 1) return DrawTurned(request, lay, ox, oy);
  return DrawUpright(request, lay, ox, oy);
}

int Pdf417ColumnsOfWidth(int width, int moduleWidth, CodeFlags flags) {
  if (moduleWidth < 1) return 0;
  const int quiet = ((flags & kCodeFlagQuietLeft) ? kQuietModules : 0) + ((flags & kCodeFlagQuietRight) ? kQuietModules : 0);
  if (width % moduleWidth) return 0;
  const int modules = width / moduleWidth - quiet - 69;
  if (modules < 17 || modules % 17) return 0;
  const int c = modules / 17;
  return c <= kPdf417MaxColumns ? c : 0;
}

std::uint16_t CodePdf417Register(CodeModuleDesc*) {
  g_desc = CodeModuleDesc{};
  g_desc.id = kCodePdf417;
  g_desc.mark = 4701;
  g_desc.dataLength = kPdf417Capacity;
  g_desc.quietLeft = kQuietModules;
  g_desc.quietRight = kQuietModules;
  g_desc.entry = CodePdf417;
  return CodeRegisterDesc(&g_desc);
}

CodeError CodePdf417(CodeModuleDesc* desc, CodeCommand command, CodeRequest* request) {
  switch (command) {
    case kCodeRegister:
      return CodePdf417Register(desc);
    case kCodeCmdDraw:
      return request ? Pdf417Draw(desc, request) : kCodeBadData;
    case kCodeCmdCheck:
    case kCodeCmdPriceCheck:
      return 0;
    case kCodeCmdMeasure:
      return request ? Pdf417Measure(desc, request) : kCodeBadData;
    default:
      return kCodeUnsupported;
  }
}
