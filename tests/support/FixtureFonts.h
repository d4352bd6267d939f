#pragma once
// Hand-made device fonts for tests: a pixel font in the big-endian strike format and a
// Unicode font of the Tza format, both built from glyphs drawn as text ('#' printed).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace qeltest {

using Bytes = std::vector<std::uint8_t>;

inline void PutBe16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v >> 8);
  b[at + 1] = static_cast<std::uint8_t>(v);
}
inline void PutBe32(Bytes& b, std::size_t at, std::uint32_t v) {
  PutBe16(b, at, v >> 16);
  PutBe16(b, at + 2, v & 0xFFFF);
}
inline void AppendBe16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v));
}
inline void AppendBe32(Bytes& b, std::uint32_t v) {
  AppendBe16(b, v >> 16);
  AppendBe16(b, v & 0xFFFF);
}

// One glyph of a pixel font: its rows from the top of the cell (all of the font's rows).
struct PixelGlyph {
  std::uint16_t code;  // last + 1 for the spare cell
  std::vector<std::string> rows;
  int kerning = 0;
  int cell = -1;  // -1: kerning + width
};

struct PixelFontSpec {
  std::string name = "fixture";
  std::uint16_t number = 0x2005;
  std::uint16_t flags = 0;  // 0x100 vectors, 0x80 32-bit vector positions, 0x1000, 0x200
  std::uint16_t first = 0x30;
  std::uint16_t last = 0x39;
  std::uint16_t rows = 7;
  std::uint16_t top = 5;  // rows above the base line
  std::uint16_t ascent = 5;
  std::uint16_t descent = 2;
  std::uint16_t cellWidth = 0;  // 0: the widest glyph
  std::uint16_t bold = 0;
  std::vector<PixelGlyph> glyphs;
  std::vector<std::uint8_t> classes;  // with flag 0x200, one per entry
};

inline int GlyphWidth(const PixelGlyph* g) { return g && !g->rows.empty() ? static_cast<int>(g->rows[0].size()) : 0; }

// The font file. Entries without a glyph have no columns.
inline Bytes BuildPixelFont(const PixelFontSpec& s) {
  const int n = s.last - s.first + 2;
  std::vector<const PixelGlyph*> at(n, nullptr);
  for (const PixelGlyph& g : s.glyphs)
    if (g.code >= s.first && g.code <= s.last + 1) at[g.code - s.first] = &g;
  std::vector<int> pos(n + 1, 0);
  int widest = 0;
  for (int k = 0; k < n; ++k) {
    pos[k + 1] = pos[k] + GlyphWidth(at[k]);
    widest = std::max(widest, GlyphWidth(at[k]));
  }
  const int rowBytes = (pos[n] + 15) / 16 * 2;
  Bytes f(76, 0);
  for (std::size_t i = 0; i < s.name.size() && i < 15; ++i) f[i] = static_cast<std::uint8_t>(s.name[i]);
  const std::uint16_t words[22] = {
      s.number, s.flags, s.first, s.last, static_cast<std::uint16_t>(widest),
      static_cast<std::uint16_t>(s.cellWidth ? s.cellWidth : widest), s.rows, s.top, s.ascent,
      0, s.descent, 0, 0, 0, 0, 0, s.bold, 1, 0xFFFF, 0xFFFF, s.rows,
      static_cast<std::uint16_t>(rowBytes)};
  for (int i = 0; i < 22; ++i) PutBe16(f, 16 + 2 * i, words[i]);
  const std::size_t bitsAt = 76;
  f.resize(bitsAt + static_cast<std::size_t>(s.rows) * rowBytes, 0);
  for (int k = 0; k < n; ++k)
    if (at[k])
      for (int y = 0; y < s.rows && y < static_cast<int>(at[k]->rows.size()); ++y)
        for (int x = 0; x < GlyphWidth(at[k]); ++x)
          if (at[k]->rows[y][x] == '#') {
            const int col = pos[k] + x;
            f[bitsAt + y * rowBytes + col / 8] |= static_cast<std::uint8_t>(0x80 >> (col % 8));
          }
  const std::size_t posAt = f.size();
  for (int v : pos) AppendBe16(f, v);
  const std::size_t kernAt = f.size();
  for (int k = 0; k < n; ++k) f.push_back(static_cast<std::uint8_t>(at[k] ? at[k]->kerning : 0));
  const std::size_t cellAt = f.size();
  auto cellOf = [&](int k) { return at[k] ? (at[k]->cell >= 0 ? at[k]->cell : at[k]->kerning + GlyphWidth(at[k])) : 0; };
  for (int k = 0; k < n; ++k) f.push_back(static_cast<std::uint8_t>(cellOf(k)));
  PutBe32(f, 60, bitsAt);
  PutBe32(f, 64, posAt);
  PutBe32(f, 68, kernAt);
  PutBe32(f, 72, cellAt);
  if (s.flags & 0x100) {  // one 4-byte record per horizontal run of each row
    Bytes recs;
    std::vector<std::uint32_t> vpos{0};
    for (int k = 0; k < n; ++k) {
      if (at[k])
        for (int y = 0; y < static_cast<int>(at[k]->rows.size()); ++y) {
          const std::string& r = at[k]->rows[y];
          for (int x = 0; x < static_cast<int>(r.size());) {
            if (r[x] != '#') { ++x; continue; }
            int e = x;
            while (e < static_cast<int>(r.size()) && r[e] == '#') ++e;
            for (int v : {x, y, e - x, 1}) recs.push_back(static_cast<std::uint8_t>(v));
            x = e;
          }
        }
      vpos.push_back(static_cast<std::uint32_t>(recs.size()));
    }
    for (std::uint32_t v : vpos) (s.flags & 0x80) ? AppendBe32(f, v) : AppendBe16(f, v);
    f.insert(f.end(), recs.begin(), recs.end());
  }
  if (s.flags & 0x1000) {
    for (int k = 0; k < n; ++k) AppendBe16(f, at[k] ? at[k]->kerning : 0);
    for (int k = 0; k < n; ++k) AppendBe16(f, cellOf(k));
  }
  if (s.flags & 0x200)
    for (int k = 0; k < n; ++k) f.push_back(k < static_cast<int>(s.classes.size()) ? s.classes[k] : 0);
  return f;
}

// Font 0x2005: digits 0, 1, 8 (kerning 1) and the letters A, B; 5 rows above the base line
// and 2 below; with a box as the spare cell unless asked not to.
inline PixelFontSpec DigitLetterSpec(bool spareBox = true) {
  PixelFontSpec s;
  s.first = 0x30;
  s.last = 0x42;
  s.glyphs = {
      {0x30, {"###", "#.#", "#.#", "#.#", "###", "...", "..."}, 1},
      {0x31, {".#", "##", ".#", ".#", ".#", "..", ".."}, 1},
      {0x38, {"###", "#.#", "###", "#.#", "###", "...", "..."}, 1},
      {0x41, {".#.", "#.#", "###", "#.#", "#.#", "...", "..."}, 0},
      {0x42, {"##.", "#.#", "##.", "#.#", "##.", "...", "..."}, 0},
  };
  if (spareBox) s.glyphs.push_back({0x43, {"####", "#..#", "#..#", "#..#", "####", "....", "...."}, 0});
  return s;
}

// One glyph of a Unicode font: rows from its top, which lies yOffset above the base line.
struct TzaGlyph {
  std::uint16_t code;
  std::vector<std::string> rows;
  std::int16_t xOffset = 0;
  std::int16_t yOffset = 0;
  std::uint16_t advance = 0;
};

struct TzaFontSpec {
  std::string name = "tza";
  std::uint16_t number = 0x0C0A;
  std::uint16_t ascent = 5, descent = 2;
  bool dense = false;  // dense index from the lowest code; missing codes 0xFFFFFFFF
  std::vector<TzaGlyph> glyphs;  // ascending codes
};

inline Bytes BuildTzaFont(const TzaFontSpec& s) {
  Bytes f(100, 0);
  for (std::size_t i = 0; i < s.name.size() && i < 15; ++i) f[i] = static_cast<std::uint8_t>(s.name[i]);
  const std::uint16_t lo = s.glyphs.empty() ? 0 : s.glyphs.front().code;
  const std::uint16_t hi = s.glyphs.empty() ? 0 : s.glyphs.back().code;
  std::uint16_t height = 0, width = 0;
  for (const TzaGlyph& g : s.glyphs) {
    height = std::max<std::uint16_t>(height, static_cast<std::uint16_t>(g.rows.size()));
    width = std::max<std::uint16_t>(width, static_cast<std::uint16_t>(g.rows.empty() ? 0 : g.rows[0].size()));
  }
  const std::uint16_t words[8] = {s.number, 2, lo, hi, s.ascent, s.descent, height, width};
  for (int i = 0; i < 8; ++i) PutBe16(f, 16 + 2 * i, words[i]);
  f[32] = 'T'; f[33] = 'o'; f[34] = 'v'; f[35] = 'k';
  Bytes glyphs;
  std::vector<std::uint32_t> offsets;
  for (const TzaGlyph& g : s.glyphs) {
    offsets.push_back(static_cast<std::uint32_t>(glyphs.size()));
    const int w = g.rows.empty() ? 0 : static_cast<int>(g.rows[0].size());
    const int stride = (w + 15) / 16 * 2;
    for (std::uint32_t v : {0u, static_cast<std::uint32_t>(g.code), static_cast<std::uint32_t>(w),
                            static_cast<std::uint32_t>(g.rows.size()),
                            static_cast<std::uint32_t>(static_cast<std::uint16_t>(g.xOffset)),
                            static_cast<std::uint32_t>(static_cast<std::uint16_t>(g.yOffset)),
                            static_cast<std::uint32_t>(g.advance), static_cast<std::uint32_t>(stride),
                            static_cast<std::uint32_t>(stride * g.rows.size())})
      AppendBe16(glyphs, v);
    for (const std::string& r : g.rows) {
      Bytes row(stride, 0);
      for (int x = 0; x < w; ++x)
        if (r[x] == '#') row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      glyphs.insert(glyphs.end(), row.begin(), row.end());
    }
  }
  Bytes entries;
  std::uint32_t count = 0;
  if (s.dense) {
    count = s.glyphs.empty() ? 0 : hi - lo + 1u;
    std::vector<std::uint32_t> table(count, 0xFFFFFFFF);
    for (std::size_t i = 0; i < s.glyphs.size(); ++i) table[s.glyphs[i].code - lo] = offsets[i];
    for (std::uint32_t v : table) AppendBe32(entries, v);
  } else {
    count = static_cast<std::uint32_t>(s.glyphs.size());
    for (std::size_t i = 0; i < s.glyphs.size(); ++i) {
      AppendBe16(entries, s.glyphs[i].code);
      AppendBe32(entries, offsets[i]);
    }
  }
  // directory: two entries, index table and glyph area
  PutBe32(f, 48, 2);
  const std::uint32_t indexSize = 16 + static_cast<std::uint32_t>(entries.size());
  const std::uint32_t dir[8] = {1, 36, indexSize, 0, 2, 36 + indexSize, static_cast<std::uint32_t>(glyphs.size()), 0};
  for (int i = 0; i < 8; ++i) PutBe32(f, 52 + 4 * i, dir[i]);
  PutBe32(f, 84, s.dense ? 0 : 1);
  PutBe32(f, 88, lo);
  PutBe32(f, 92, hi);
  PutBe32(f, 96, count);
  f.insert(f.end(), entries.begin(), entries.end());
  f.insert(f.end(), glyphs.begin(), glyphs.end());
  f.push_back(0);
  f.push_back(0);
  return f;
}

}  // namespace qeltest
