#pragma once
// A minimal TrueType font built in memory, so that tests control the family names, weight,
// style and code-page bits that fontconfig and FreeType read. It holds the capitals A to Z as
// one square each.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/FixtureFonts.h"

namespace qeltest {

struct TtfFixtureSpec {
  std::string family = "Qel Fixture";  // name id 1
  std::string subfamily = "Regular";     // name id 2
  std::string typographicFamily;         // name id 16 when not empty
  std::uint16_t weight = 400;
  bool italic = false;
  bool withOs2 = true;
  std::uint32_t codePages = 1;  // ulCodePageRange1; bit 0 Latin 1
};

namespace ttfdetail {

using Bytes = std::vector<std::uint8_t>;

inline void U16(Bytes& b, std::uint32_t v) { AppendBe16(b, v); }
inline void U32(Bytes& b, std::uint32_t v) { AppendBe32(b, v); }
inline void Zeros(Bytes& b, std::size_t n) { b.insert(b.end(), n, 0); }

inline std::uint32_t CheckSum(const Bytes& t) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < t.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < t.size() ? t[i + k] : 0);
    sum += word;
  }
  return sum;
}

inline Bytes NameTable(const TtfFixtureSpec& s) {
  std::vector<std::pair<std::uint16_t, std::string>> names = {
      {1, s.family}, {2, s.subfamily}, {4, s.family + " " + s.subfamily},
      {6, "QelFixture-" + std::to_string(s.weight)}};
  if (!s.typographicFamily.empty()) names.push_back({16, s.typographicFamily});
  Bytes records, storage;
  for (const auto& [id, text] : names) {
    U16(records, 3);       // Windows
    U16(records, 1);       // Unicode BMP
    U16(records, 0x409);   // US English
    U16(records, id);
    U16(records, static_cast<std::uint32_t>(text.size() * 2));
    U16(records, static_cast<std::uint32_t>(storage.size()));
    for (char c : text) U16(storage, static_cast<std::uint8_t>(c));  // ASCII fixtures only
  }
  Bytes t;
  U16(t, 0);
  U16(t, static_cast<std::uint32_t>(names.size()));
  U16(t, static_cast<std::uint32_t>(6 + records.size()));
  t.insert(t.end(), records.begin(), records.end());
  t.insert(t.end(), storage.begin(), storage.end());
  return t;
}

inline Bytes Os2Table(const TtfFixtureSpec& s) {
  Bytes t;
  U16(t, 1);  // version
  U16(t, 500);
  U16(t, s.weight);
  U16(t, 5);  // medium width
  U16(t, 0);  // fsType: installable
  for (int i = 0; i < 10; ++i) U16(t, 100);  // sub- and superscript, strike-out
  U16(t, 0);  // family class
  Zeros(t, 10);  // panose
  U32(t, 1);  // Unicode ranges: Basic Latin
  Zeros(t, 12);
  t.insert(t.end(), {'Q', 'E', 'L', ' '});
  std::uint16_t selection = s.italic ? 0x01 : 0;
  if (s.weight >= 700) selection |= 0x20;
  if (!s.italic && s.weight < 700) selection |= 0x40;
  U16(t, selection);
  U16(t, 0x41);
  U16(t, 0x5A);
  U16(t, 800);
  U16(t, static_cast<std::uint16_t>(-200));
  U16(t, 0);
  U16(t, 800);
  U16(t, 200);
  U32(t, s.codePages);
  U32(t, 0);
  return t;
}

}  // namespace ttfdetail

inline std::vector<std::uint8_t> BuildTtfFixture(const TtfFixtureSpec& s) {
  using namespace ttfdetail;
  constexpr std::uint16_t kGlyphs = 27;  // .notdef and A to Z
  Bytes square;  // one closed contour of four on-curve points
  U16(square, 1);
  for (std::uint32_t v : {100u, 0u, 600u, 700u}) U16(square, v);
  U16(square, 3);  // last point
  U16(square, 0);  // no instructions
  square.insert(square.end(), 4, 0x01);
  for (int dx : {100, 0, 500, 0}) U16(square, static_cast<std::uint16_t>(dx));
  for (int dy : {0, 700, 0, -700}) U16(square, static_cast<std::uint16_t>(dy));
  if (square.size() % 2) square.push_back(0);

  Bytes glyf, loca;
  U16(loca, 0);  // .notdef is empty
  for (int g = 1; g < kGlyphs; ++g) {
    U16(loca, static_cast<std::uint32_t>(glyf.size() / 2));
    glyf.insert(glyf.end(), square.begin(), square.end());
  }
  U16(loca, static_cast<std::uint32_t>(glyf.size() / 2));

  Bytes head;
  U32(head, 0x00010000);
  U32(head, 0x00010000);
  U32(head, 0);  // checksum adjustment
  U32(head, 0x5F0F3CF5);
  U16(head, 0x000B);
  U16(head, 1000);
  Zeros(head, 16);  // created, modified
  for (std::uint32_t v : {0u, 0u, 600u, 700u}) U16(head, v);
  U16(head, (s.weight >= 700 ? 1 : 0) | (s.italic ? 2 : 0));
  U16(head, 8);
  U16(head, 2);
  U16(head, 0);  // short loca
  U16(head, 0);

  Bytes hhea;
  U32(hhea, 0x00010000);
  U16(hhea, 800);
  U16(hhea, static_cast<std::uint16_t>(-200));
  U16(hhea, 0);
  U16(hhea, 700);
  U16(hhea, 0);
  U16(hhea, 100);
  U16(hhea, 600);
  U16(hhea, 1);
  U16(hhea, 0);
  U16(hhea, 0);
  Zeros(hhea, 8);
  U16(hhea, 0);
  U16(hhea, kGlyphs);

  Bytes hmtx;
  for (int g = 0; g < kGlyphs; ++g) {
    U16(hmtx, 700);
    U16(hmtx, g == 0 ? 0 : 100);
  }

  Bytes maxp;
  U32(maxp, 0x00010000);
  U16(maxp, kGlyphs);
  for (std::uint32_t v : {4u, 1u, 0u, 0u, 2u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u}) U16(maxp, v);

  Bytes cmap;  // format 4: A..Z to glyphs 1..26
  U16(cmap, 0);
  U16(cmap, 1);
  U16(cmap, 3);
  U16(cmap, 1);
  U32(cmap, 12);
  U16(cmap, 4);
  U16(cmap, 32);  // length
  U16(cmap, 0);
  U16(cmap, 4);  // two segments
  U16(cmap, 4);
  U16(cmap, 1);
  U16(cmap, 0);
  U16(cmap, 0x5A);
  U16(cmap, 0xFFFF);
  U16(cmap, 0);
  U16(cmap, 0x41);
  U16(cmap, 0xFFFF);
  U16(cmap, static_cast<std::uint16_t>(1 - 0x41));
  U16(cmap, 1);
  U16(cmap, 0);
  U16(cmap, 0);

  Bytes post;
  U32(post, 0x00030000);
  Zeros(post, 28);

  std::vector<std::pair<std::string, Bytes>> tables = {
      {"cmap", cmap}, {"glyf", glyf}, {"head", head}, {"hhea", hhea}, {"hmtx", hmtx},
      {"loca", loca}, {"maxp", maxp}, {"name", NameTable(s)}, {"post", post}};
  if (s.withOs2) tables.insert(tables.begin(), {"OS/2", Os2Table(s)});  // tags in byte order

  const std::uint16_t n = static_cast<std::uint16_t>(tables.size());
  std::uint16_t power = 1, log = 0;
  while (power * 2 <= n) {
    power *= 2;
    ++log;
  }
  Bytes font;
  U32(font, 0x00010000);
  U16(font, n);
  U16(font, power * 16);
  U16(font, log);
  U16(font, n * 16 - power * 16);
  std::size_t offset = 12 + 16 * n;
  for (const auto& [tag, data] : tables) {
    font.insert(font.end(), tag.begin(), tag.end());
    U32(font, CheckSum(data));
    U32(font, static_cast<std::uint32_t>(offset));
    U32(font, static_cast<std::uint32_t>(data.size()));
    offset += (data.size() + 3) / 4 * 4;
  }
  for (const auto& [tag, data] : tables) {
    font.insert(font.end(), data.begin(), data.end());
    Zeros(font, (4 - data.size() % 4) % 4);
  }
  return font;
}

}  // namespace qeltest
