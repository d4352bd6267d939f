#include "engine/gr/Bidi.h"

#include <fribidi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Reordered {
  std::uint16_t result = 0xFFFF;
  std::string visual;
  std::vector<int> positions;  // logical index of each visual position
  std::vector<int> levels;     // resolved level of each logical position
};

Reordered Reorder(const std::string& logical, std::uint32_t flags = 0) {
  const std::size_t n = logical.size();
  std::vector<std::uint8_t> text(logical.begin(), logical.end());
  std::vector<std::uint16_t> positions(n);
  std::vector<std::uint8_t> classes(n + 1), levels(n + 1);
  Reordered r;
  r.result = BidiReorder(flags, text.data(), n, positions.data(), n, classes.data(),
                         classes.size(), levels.data(), levels.size());
  r.visual.assign(text.begin(), text.end());
  r.positions.assign(positions.begin(), positions.end());
  r.levels.assign(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(n));
  return r;
}

// A character of each of our classes for FriBidi. Other neutrals become '!', never a
// bracket: bracket pairs (N0) are a later addition that the classic form lacks.
FriBidiChar RepresentativeOf(BidiClass c) {
  switch (c) {
    case kBidiL: return 'a';
    case kBidiR: return 0x05D0;
    case kBidiAN: return 0x0660;
    case kBidiEN: return '1';
    case kBidiAL: return 0x0627;
    case kBidiNSM: return 0x0300;
    case kBidiCS: return ',';
    case kBidiES: return '+';
    case kBidiET: return '$';
    case kBidiBN: return 0x200B;
    case kBidiS: return '\t';
    case kBidiWS: return ' ';
    case kBidiB: return 0x2029;
    case kBidiRLO: return 0x202E;
    case kBidiRLE: return 0x202B;
    case kBidiLRO: return 0x202D;
    case kBidiLRE: return 0x202A;
    case kBidiPDF: return 0x202C;
    default: return '!';
  }
}

// Bytes whose class FriBidi removes from the text (X9): their levels and places are
// not compared, only those of the other bytes.
bool RemovedByX9(std::uint8_t code) {
  const BidiClass c = BidiClassOf(code);
  return c == kBidiBN || (c >= kBidiRLO && c <= kBidiPDF);
}

Reordered ReorderWithFribidi(const std::string& logical, bool rtlBase) {
  const int n = static_cast<int>(logical.size());
  std::vector<FriBidiChar> chars(n);
  for (int i = 0; i < n; ++i) {
    chars[i] = RepresentativeOf(BidiClassOf(static_cast<std::uint8_t>(logical[i])));
  }
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  std::vector<FriBidiLevel> levels(n);
  std::vector<FriBidiStrIndex> map(n);
  fribidi_get_bidi_types(chars.data(), n, types.data());
  fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
  FriBidiParType base = rtlBase ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_ON;
  Reordered r;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base,
                                          levels.data()) == 0) {
    return r;
  }
  for (int i = 0; i < n; ++i) map[i] = i;
  if (fribidi_reorder_line(0, types.data(), n, 0, base, levels.data(), nullptr, map.data()) ==
      0) {
    return r;
  }
  r.result = 0;
  r.positions.assign(map.begin(), map.end());
  r.levels.assign(levels.begin(), levels.end());
  return r;
}

std::string Hex(const std::string& s) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
    out += ' ';
  }
  return out;
}

// Compares levels and visual order of every byte that FriBidi keeps.
void ExpectSameAsFribidi(const std::string& logical, std::uint32_t flags) {
  SCOPED_TRACE("input " + Hex(logical) + (flags ? "(level 1)" : ""));
  const Reordered ours = Reorder(logical, flags);
  const Reordered theirs = ReorderWithFribidi(logical, (flags & kBidiStyleRtlBase) != 0);
  ASSERT_EQ(ours.result, 0);
  ASSERT_EQ(theirs.result, 0);
  std::vector<int> ourOrder, theirOrder;
  for (std::size_t v = 0; v < logical.size(); ++v) {
    const int i = ours.positions[v];
    if (!RemovedByX9(static_cast<std::uint8_t>(logical[i]))) ourOrder.push_back(i);
    const int j = theirs.positions[v];
    if (!RemovedByX9(static_cast<std::uint8_t>(logical[j]))) theirOrder.push_back(j);
  }
  EXPECT_EQ(ourOrder, theirOrder);
  for (std::size_t i = 0; i < logical.size(); ++i) {
    if (RemovedByX9(static_cast<std::uint8_t>(logical[i]))) continue;
    EXPECT_EQ(ours.levels[i], theirs.levels[i]) << "level at " << i;
  }
}

TEST(Bidi, ClassTableOfTheDeviceCodes) {
  struct Range {
    int first, last;
    BidiClass cls;
  } ranges[] = {
      {0x00, 0x03, kBidiBN}, {0x04, 0x04, kBidiL},   {0x05, 0x05, kBidiR},
      {0x06, 0x08, kBidiBN}, {0x09, 0x09, kBidiS},   {0x0A, 0x0A, kBidiB},
      {0x0B, 0x0B, kBidiS},  {0x0C, 0x0C, kBidiWS},  {0x0D, 0x0D, kBidiB},
      {0x0E, 0x0F, kBidiBN}, {0x10, 0x10, kBidiLRO}, {0x11, 0x11, kBidiLRE},
      {0x12, 0x12, kBidiPDF}, {0x13, 0x13, kBidiRLO}, {0x14, 0x14, kBidiRLE},
      {0x15, 0x15, kBidiWS}, {0x16, 0x16, kBidiL},   {0x17, 0x17, kBidiR},
      {0x18, 0x1B, kBidiBN}, {0x1C, 0x1D, kBidiB},   {0x1E, 0x1E, kBidiRLE},
      {0x1F, 0x1F, kBidiLRE}, {0x20, 0x20, kBidiWS}, {0x21, 0x21, kBidiRLO},
      {0x22, 0x22, kBidiON}, {0x23, 0x25, kBidiET},  {0x26, 0x2A, kBidiON},
      {0x2B, 0x2B, kBidiET}, {0x2C, 0x2C, kBidiCS},  {0x2D, 0x2D, kBidiEN},
      {0x2E, 0x2E, kBidiCS}, {0x2F, 0x2F, kBidiES},  {0x30, 0x39, kBidiEN},
      {0x3A, 0x3A, kBidiCS}, {0x3B, 0x40, kBidiON},  {0x41, 0x5A, kBidiL},
      {0x5B, 0x5E, kBidiON}, {0x5F, 0x5F, kBidiAN},  {0x60, 0x60, kBidiNSM},
      {0x61, 0x7A, kBidiL},  {0x7B, 0x7B, kBidiON},  {0x7C, 0x7C, kBidiB},
      {0x7D, 0x7D, kBidiON}, {0x7E, 0x7E, kBidiBN},  {0x7F, 0x7F, kBidiON},
      {0x80, 0xAF, kBidiBN}, {0xB0, 0xB9, kBidiAN},  {0xBA, 0xBC, kBidiBN},
      {0xBD, 0xBD, kBidiAN}, {0xBE, 0xBF, kBidiBN},  {0xC0, 0xFF, kBidiAL},
  };
  int next = 0;
  for (const Range& r : ranges) {
    ASSERT_EQ(r.first, next);
    for (int b = r.first; b <= r.last; ++b) EXPECT_EQ(BidiClassOf(b), r.cls) << "byte " << b;
    next = r.last + 1;
  }
  EXPECT_EQ(next, 256);
}

TEST(Bidi, TellingLines) {
  struct Case {
    const char* what;
    std::string logical;
    std::uint32_t flags;
    std::string visual;
    std::vector<int> positions;
  } cases[] = {
      {"Latin only keeps its order", "Hello world", 0, "Hello world",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"digits keep their order in an Arabic line", "\xC1\xC2\xC3 123", 0, "123 \xC3\xC2\xC1",
       {4, 5, 6, 3, 2, 1, 0}},
      {"without the flag a Latin start is left to right", "abc \xC1\xC2", 0, "abc \xC2\xC1",
       {0, 1, 2, 3, 5, 4}},
      {"flag 0x10 makes the line right to left", "abc \xC1\xC2", kBidiStyleRtlBase,
       "\xC2\xC1 abc", {5, 4, 3, 0, 1, 2}},
      {"an opening parenthesis in Arabic text is drawn closing", "\xC1(\xC2", 0, "\xC2)\xC1",
       {2, 1, 0}},
      {"brackets in Latin text stay", "a(b)<c>[d]{e}", 0, "a(b)<c>[d]{e}",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"RLO overrides Latin letters", "ab\x13" "cd\x12", 0, "ab\x13" "dc\x12",
       {0, 1, 2, 4, 3, 5}},
      {"text after the first separator keeps its place", "\xC1\xC2\n\xC3\xC4", 0,
       "\n\xC2\xC1\xC3\xC4", {2, 1, 0, 3, 4}},
      {"the paragraph level ignores strong text after the separator", "1 2|\xC1", 0,
       "1 2|\xC1", {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Reordered r = Reorder(c.logical, c.flags);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(Hex(r.visual), Hex(c.visual));
    EXPECT_EQ(r.positions, c.positions);
  }
}

TEST(Bidi, ExplicitCodesTakePartWithTheirLevels) {
  // 0x14 RLE opens level 1 over Latin letters (which then sit at 2), 0x12 closes it.
  const Reordered r = Reorder("ab\x14" "cd\x12" "ef");
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.levels, (std::vector<int>{0, 0, 0, 2, 2, 2, 0, 0}));
  // 0x11 LRE inside a right-to-left line: Latin at 2, Arabic around at 1.
  const Reordered s = Reorder("\xC1\x11" "ab\x12\xC2");
  EXPECT_EQ(s.levels, (std::vector<int>{1, 1, 2, 2, 2, 1}));
}

TEST(Bidi, EmbeddingsStopAtLevel61) {
  // 30 pairs of LRE RLE climb to 2, 3, ... 61; one push more would pass 61 and is
  // only counted.
  std::string text;
  for (int i = 0; i < 30; ++i) text += "\x11\x14";
  text += "\x11" "a";
  const std::size_t letter = text.size() - 1;
  text += "\x12" "b";  // closes only the push that did not count
  text += "\x12" "c";  // closes level 61
  const Reordered r = Reorder(text);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.levels[letter], 62);      // L at odd level 61
  EXPECT_EQ(r.levels[letter + 2], 62);  // still inside level 61
  EXPECT_EQ(r.levels[letter + 4], 60);  // back at level 60
  int highest = 0;
  for (int l : r.levels) highest = std::max(highest, l);
  EXPECT_EQ(highest, 62);
}

TEST(Bidi, BadBuffersChangeNothing) {
  std::uint8_t text[4] = {0xC1, 'a', 0xC2, 'b'};
  const std::uint8_t original[4] = {0xC1, 'a', 0xC2, 'b'};
  std::uint16_t positions[4] = {7, 7, 7, 7};
  std::uint8_t classes[5] = {}, levels[5] = {};
  struct Case {
    const char* what;
    std::uint8_t* text;
    std::uint16_t* positions;
    std::size_t positionsCount;
    std::uint8_t* classes;
    std::size_t classesSize;
    std::uint8_t* levels;
    std::size_t levelsSize;
  } cases[] = {
      {"no text", nullptr, positions, 4, classes, 5, levels, 5},
      {"no positions", text, nullptr, 4, classes, 5, levels, 5},
      {"positions too short", text, positions, 3, classes, 5, levels, 5},
      {"no class buffer", text, positions, 4, nullptr, 5, levels, 5},
      {"class buffer too short", text, positions, 4, classes, 3, levels, 5},
      {"no level buffer", text, positions, 4, classes, 5, nullptr, 5},
      {"level buffer too short", text, positions, 4, classes, 5, levels, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BidiReorder(0, c.text, 4, c.positions, c.positionsCount, c.classes,
                          c.classesSize, c.levels, c.levelsSize),
              kGofBadArgument);
    EXPECT_EQ(std::memcmp(text, original, 4), 0);
    EXPECT_EQ(positions[0], 7);
  }
  // Positions are 16-bit: a longer line cannot be described.
  std::vector<std::uint8_t> longText(65537, 'a');
  std::vector<std::uint16_t> longPositions(65537);
  std::vector<std::uint8_t> longClasses(65537), longLevels(65537);
  EXPECT_EQ(BidiReorder(0, longText.data(), longText.size(), longPositions.data(),
                        longPositions.size(), longClasses.data(), longClasses.size(),
                        longLevels.data(), longLevels.size()),
            kGofBadArgument);
  // An empty line needs no buffers.
  EXPECT_EQ(BidiReorder(0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0), 0);
}

TEST(Bidi, LongestLineIsReordered) {
  std::string text(65536, '\xC1');
  text[0] = 'a';
  const Reordered r = Reorder(text, kBidiStyleRtlBase);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.positions.front(), 65535);
  EXPECT_EQ(r.positions.back(), 0);
}

TEST(Bidi, MixedLinesAsFribidi) {
  const std::string lines[] = {
      "abc \xC1\xC2\xC3 def",
      "\xC1\xC2 abc 123 \xC3",
      "\xC1 12,5 \xC2",
      "\xC1 12.5% \xC2",
      "$12 \xC1\xC2",
      "\xC1$12+3 abc",
      "\xB1\xB2,\xB3 \xC1",
      "\xC1\xB1\xB2-12",
      "ab`c \xC1`\xC2",
      "\xC1 abc\tdef \xC2  ",
      "abc  \xC1\xC2   ",
      "1/2 \xC1",
      "\xC1 1,\xC2",
      "\x05\x05 ab\x04 \x17\x16",
      "ab\x14" "cd \xC1\x12 ef",
      "\xC1\x11" "ab \xC2 12\x12 \xC3",
      "ab\x13" "cd ef\x12 gh",
      "\xC1\x10" "\xC2\xC3 12\x12\xC4",
      "a\x14" "b\x11" "c\x14" "d\x12\x12\x12" "e",
      "\xC1\x12\x12" "ab",
      "ab\x80\x81" "cd \xC1\x7E\xC2",
      "\x1E" "abc\x12 def",
      "\x1F\xC1\xC2\x12 \xC3",
      "\xC1 a\x15" "b",
  };
  for (const std::string& line : lines) {
    ExpectSameAsFribidi(line, 0);
    ExpectSameAsFribidi(line, kBidiStyleRtlBase);
  }
}

TEST(Bidi, RandomLinesAsFribidi) {
  // Bytes of every class that both forms of the algorithm treat alike, the explicit codes
  // included (the lines are too short to reach level 61, where the later form's limit of
  // 125 differs). Left out: the paragraph separator (it ends our line) and brackets
  // (bracket pairs, N0, are a later addition that the classic form lacks).
  const std::uint8_t alphabet[] = {'*',  'a',  0xC5, 0xB3, '7',  '-',  0x60, ',',  '.',
                                   ':',  '/',  '#',  '+',  ' ',  '\t', 0x05, 0x17, 0x04,
                                   0x80, 0x7E, 0x10, 0x11, 0x12, 0x13, 0x14, 0x21, 0x1E};
  std::mt19937 random(20240517);
  std::uniform_int_distribution<int> pick(0, sizeof alphabet - 1);
  std::uniform_int_distribution<int> length(1, 40);
  for (int k = 0; k < 400; ++k) {
    std::string line;
    for (int i = length(random); i > 0; --i) line += static_cast<char>(alphabet[pick(random)]);
    ExpectSameAsFribidi(line, (k & 1) ? kBidiStyleRtlBase : 0);
  }
}

TEST(Bidi, MirroringOnlyAtOddLevels) {
  const Reordered r = Reorder("\xC1<a>\xC2[\xC3]");
  ASSERT_EQ(r.result, 0);
  for (std::size_t v = 0; v < r.visual.size(); ++v) {
    const int i = r.positions[v];
    const char logical = "\xC1<a>\xC2[\xC3]"[i];
    const bool odd = (r.levels[i] & 1) != 0;
    const std::string pairs = "()<>[]{}";
    const auto at = pairs.find(logical);
    if (at == std::string::npos) {
      EXPECT_EQ(r.visual[v], logical);
    } else {
      EXPECT_EQ(r.visual[v], odd ? pairs[at ^ 1] : logical) << "logical " << i;
    }
  }
}

}  // namespace
