#include "engine/code/RssCommon.h"

#include <cstring>
#include <vector>

#include "engine/code/CodeMgr.h"
#include "engine/code/CodeText.h"
#include "engine/gr/GrRow.h"

namespace {

// Binomial coefficients up to n = 32 (the widths never go beyond 17 modules), from Pascal's
// triangle; beyond that computed term by term.
constexpr int kPascalRows = 33;
struct Pascal {
  int c[kPascalRows][kPascalRows];
};

constexpr Pascal MakePascal() {
  Pascal p{};
  for (int n = 0; n < kPascalRows; ++n) {
    p.c[n][0] = 1;
    for (int r = 1; r <= n; ++r) p.c[n][r] = p.c[n - 1][r - 1] + (r < n ? p.c[n - 1][r] : 0);
  }
  return p;
}
constexpr Pascal kPascal = MakePascal();

int Combins(int n, int r) {
  if (r < 0 || n < r) return 0;
  if (n < kPascalRows) return kPascal.c[n][r];
  long long c = 1;
  for (int i = 1; i <= r; ++i) c = c * (n - r + i) / i;
  return static_cast<int>(c);
}

constexpr std::uint16_t kRssTextFlags = 0x20;

}  // namespace

void RssWidths(int value, int modules, int elements, int widest, bool noNarrow,
               std::uint8_t* widths) {
  int n = modules;
  bool allWide = true;  // every element so far wider than one module
  for (int e = 0; e < elements - 1; ++e) {
    const int left = elements - e - 1;  // elements after this one
    int w = 1;
    int sub = 0;
    for (;;) {
      // Combinations of the rest when this element is w wide.
      sub = Combins(n - w - 1, left - 1);
      if (!noNarrow && allWide && w > 1 && n - w - left >= left)
        sub -= Combins(n - w - left - 1, left - 1);  // the rest would hold no narrow one
      if (left > 1) {
        int tooWide = 0;
        for (int big = n - w - (left - 1); big > widest; --big)
          tooWide += Combins(n - w - big - 1, left - 2);
        sub -= tooWide * left;
      } else if (n - w > widest) {
        --sub;
      }
      value -= sub;
      if (value < 0) break;
      ++w;
    }
    value += sub;
    if (w == 1) allWide = false;
    n -= w;
    widths[e] = static_cast<std::uint8_t>(w);
  }
  widths[elements - 1] = static_cast<std::uint8_t>(n);
}

namespace {

void CharWidthsOf(int value, const RssGroup* groups, int count, bool oddFastest, bool oddNoNarrow,
                  std::uint8_t widths[8]);

// The widths of every value of one of the three character sets, worked out at its first use:
// the same for every symbol.
struct CharTable {
  const RssGroup* groups;
  int values;  // the set's character values, 0 to values - 1
  bool oddFastest, oddNoNarrow;  // as the symbology reads the set
  std::vector<std::uint8_t> widths;
};

CharTable g_tables[] = {{kRss14Outside, 2841, false, true, {}},
                        {kRss14Inside, 1597, true, false, {}},
                        {kRssxGroups, 4096, false, false, {}}};

const std::uint8_t* TableWidths(int value, const RssGroup* groups, int count, bool oddFastest, bool oddNoNarrow) {
  for (CharTable& t : g_tables) {
    if (t.groups != groups || t.oddFastest != oddFastest || t.oddNoNarrow != oddNoNarrow) continue;
    if (value < 0 || value >= t.values) return nullptr;
    if (t.widths.empty()) {
      t.widths.resize(static_cast<std::size_t>(t.values) * 8);
      for (int v = 0; v < t.values; ++v)
        CharWidthsOf(v, groups, count, oddFastest, oddNoNarrow, t.widths.data() + static_cast<std::size_t>(v) * 8);
    }
    return t.widths.data() + static_cast<std::size_t>(value) * 8;
  }
  return nullptr;
}

}  // namespace

void RssCharWidths(int value, const RssGroup* groups, int count, bool oddFastest,
                   bool oddNoNarrow, std::uint8_t widths[8]) {
  if (const std::uint8_t* w = TableWidths(value, groups, count, oddFastest, oddNoNarrow)) {
    std::memcpy(widths, w, 8);
    return;
  }
  CharWidthsOf(value, groups, count, oddFastest, oddNoNarrow, widths);
}

namespace {

void CharWidthsOf(int value, const RssGroup* groups, int count, bool oddFastest,
                  bool oddNoNarrow, std::uint8_t widths[8]) {
  int g = count - 1;
  while (g > 0 && value < groups[g].first) --g;
  const RssGroup& grp = groups[g];
  const int v = value - grp.first;
  const int odd = oddFastest ? v % grp.combinations : v / grp.combinations;
  const int even = oddFastest ? v / grp.combinations : v % grp.combinations;
  std::uint8_t o[4], e[4];
  RssWidths(odd, grp.oddModules, 4, grp.oddWidest, oddNoNarrow, o);
  RssWidths(even, grp.evenModules, 4, grp.evenWidest, !oddNoNarrow, e);
  for (int i = 0; i < 4; ++i) {
    widths[2 * i] = o[i];
    widths[2 * i + 1] = e[i];
  }
}

}  // namespace

namespace {

// 3^k mod m for the two moduli of the checksums (79: RSS-14, 211: RSS Expanded).
constexpr int kWeightCount = 256;
struct Weights {
  int mod79[kWeightCount], mod211[kWeightCount];
};

constexpr Weights MakeWeights() {
  Weights w{};
  int a = 1, b = 1;
  for (int k = 0; k < kWeightCount; ++k, a = a * 3 % 79, b = b * 3 % 211) w.mod79[k] = a, w.mod211[k] = b;
  return w;
}
constexpr Weights kWeights = MakeWeights();

}  // namespace

int RssWeight(int k, int modulus) {
  if (k >= 0 && k < kWeightCount && modulus == 79) return kWeights.mod79[k];
  if (k >= 0 && k < kWeightCount && modulus == 211) return kWeights.mod211[k];
  // 3^k by squaring; every step reduced as the plain product would be.
  long long w = 1, p = 3 % modulus;
  for (; k > 0; k >>= 1, p = p * p % modulus)
    if (k & 1) w = w * p % modulus;
  return static_cast<int>(w);
}

bool RssBit(const std::uint8_t* row, int i) { return (row[i >> 3] >> (7 - (i & 7))) & 1; }

void RssSetBit(std::uint8_t* row, int i, bool bar) {
  const auto mask = static_cast<std::uint8_t>(0x80 >> (i & 7));
  row[i >> 3] = static_cast<std::uint8_t>(bar ? (row[i >> 3] | mask) : (row[i >> 3] & ~mask));
}

int RssPutElements(std::uint8_t* row, int at, const std::uint8_t* widths, int count, bool firstBar) {
  // The whole stretch cleared at once, then the bars set.
  int total = 0;
  for (int i = 0; i < count; ++i) total += widths[i];
  if (total) grrow::ClearSpan(row, at, at + total);
  int pos = at;
  for (int i = firstBar ? 0 : 1; i < count; i += 2) {
    if (i > 0) pos += widths[i - 1];
    if (widths[i]) grrow::SetSpan(row, pos, pos + widths[i]);
    pos += widths[i];
  }
  return total;
}

void RssComplement(const std::uint8_t* row, std::uint8_t* sep, int from, int to) {
  for (int i = from; i < to; ++i) RssSetBit(sep, i, !RssBit(row, i));
}

void RssFinderSeparator(const std::uint8_t* row, std::uint8_t* sep, int from, int to) {
  bool next = true;
  for (int i = from; i < to; ++i) {
    if (RssBit(row, i)) {
      RssSetBit(sep, i, false);
      next = true;
    } else {
      RssSetBit(sep, i, next);
      next = !next;
    }
  }
}

void RssDrawText(CodeRequest* r, const char* text, int width, int top, int lines) {
  if (!text) return;
  const int m = r->moduleWidth;
  CodeSetTextStyle(r, kRssTextFlags, kCodeTextFont, kCodeTextSize, CodeTextScale(m),
                   static_cast<std::int16_t>(m));
  const int len = static_cast<int>(std::strlen(text));
  int perLine = len;
  if (CodeTextWidth(r, 255, text) > width) {
    CodeSetTextStyle(r, kRssTextFlags, kCodeTextFont, kCodeTextSize, 1,
                     static_cast<std::int16_t>(m));
    if (CodeTextWidth(r, 255, text) > width && lines > 1) perLine = (len + lines - 1) / lines;
  }
  if (perLine < 1) return;
  for (int i = 0, at = 0; at < len && i < lines; ++i, at += perLine) {
    const int count = len - at < perLine ? len - at : perLine;
    CodeTextItem item{static_cast<std::int16_t>(m + 20 + i * (m + 24)), 0,
                      static_cast<std::int16_t>(top), static_cast<std::uint16_t>(count), text + at};
    CodeDrawText(r, &item);
  }
}
