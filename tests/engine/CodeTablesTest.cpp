#include "engine/font/CodeTables.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace {

struct PageRef {
  int table;
  int page;
  const char* charset;  // the published page it was filled from, as iconv names it
};

const PageRef kPages[] = {
    {0, 0, "CP1252"},     {0, 1, "CP1251"},     {0, 2, "CP1257"},      {0, 3, "CP1253"},
    {0, 4, "CP1254"},     {0, 5, "ISO-8859-6"}, {0, 6, "IBM864"},      {0, 7, "ISO-8859-15"},
    {1, 0, "CP1252"},     {1, 1, "CP1251"},     {1, 2, "CP1250"},      {1, 3, "CP1253"},
    {1, 4, "CP1254"},     {1, 5, "ISO-8859-1"}, {1, 6, "ISO-8859-1"},  {1, 7, "ISO-8859-1"},
    {1, 8, "ISO-8859-1"}, {1, 9, "ISO-8859-5"}, {3, 0, "IBM850"},      {3, 1, "IBM855"},
    {3, 2, "IBM852"},     {3, 3, "CP737"},
};

std::uint16_t Entry(int table, int page, int byte) {
  std::uint16_t code = 0xFFFF;
  EXPECT_EQ(DeviceToCode(static_cast<std::uint8_t>(byte), table, page, &code), 0);
  return code;
}

// The UTF-16 code iconv gives for one byte of a charset, 0 when it has none.
std::uint16_t IconvCode(const char* charset, int byte) {
  iconv_t cd = iconv_open("UTF-16LE", charset);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << charset;
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[8] = {};
  char* inp = in;
  char* outp = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1, outLeft = sizeof out;
  const std::size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1) || sizeof out - outLeft != 2) return 0;
  return static_cast<std::uint16_t>(out[0] | (out[1] << 8));
}

const std::uint16_t kCyrillicRow[][2] = {
    {0x41, 0x0410}, {0x42, 0x0412}, {0x43, 0x0421}, {0x45, 0x0415}, {0x48, 0x041D},
    {0x4B, 0x041A}, {0x4D, 0x041C}, {0x4F, 0x041E}, {0x50, 0x0420}, {0x54, 0x0422},
    {0x58, 0x0425}, {0x61, 0x0430}, {0x63, 0x0441}, {0x65, 0x0435}, {0x6F, 0x043E},
    {0x70, 0x0440}, {0x78, 0x0445},
};
const std::uint16_t kGreekRow[][2] = {
    {'A', 0x0391}, {'B', 0x0392}, {'E', 0x0395}, {'H', 0x0397}, {'I', 0x0399},
    {'K', 0x039A}, {'M', 0x039C}, {'N', 0x039D}, {'O', 0x039F}, {'P', 0x03A1},
    {'T', 0x03A4}, {'X', 0x03A7}, {'Y', 0x03A5}, {'Z', 0x0396}, {'o', 0x03BF},
};

// The Ry family's device codes on each of its DOS pages.
const std::map<int, std::uint16_t> kRyCodes = {
    {0xB0, 0xE013}, {0xB3, 0xE001}, {0xB9, 0x2500}, {0xBA, 0xE00B}, {0xBB, 0xE014},
    {0xBC, 0xE015}, {0xBF, 0xE016}, {0xC0, 0xE017}, {0xC1, 0x20AC}};

bool IsCyrillicPage(int table, int page) {
  return (table == 0 && page == 1) || (table == 1 && (page == 1 || page == 9)) ||
         (table == 3 && page == 1);
}

TEST(CodeTables, TellingEntries) {
  struct Case {
    const char* what;
    std::uint32_t code;
    int table, page;
    std::uint8_t byte;
  } cases[] = {
      {"Cyrillic capital A shares the Latin A", 0x0410, 0, 1, 0x41},
      {"A umlaut on the West European page of table 1", 0x00C4, 1, 0, 0xC4},
      {"euro sign of the Qo family", 0x20AC, 0, 0, 0x93},
      {"euro sign of the Vy family", 0x20AC, 1, 0, 0x80},
      {"Cyrillic capital BE of the Qo family", 0x0411, 0, 1, 0xC0},
      {"Cyrillic small BE of the Qo family", 0x0431, 0, 1, 0xE0},
      {"Cyrillic capital YA of the Qo family", 0x042F, 0, 1, 0xD4},
      {"Cyrillic small YA of the Qo family", 0x044F, 0, 1, 0xF9},
      {"euro sign on the Qo Cyrillic page", 0x20AC, 0, 1, 0x93},
      {"Cyrillic capital BE of the Vy family", 0x0411, 1, 1, 0xC1},
      {"euro sign of the Ry family", 0x20AC, 3, 2, 0xC1},
      {"a Ry frame symbol", 0xE013, 3, 3, 0xB0},
      {"look-alike on the ISO 8859-5 page", 0x0410, 1, 9, 0x41},
      {"ISO 8859-5 layout", 0x0411, 1, 9, 0xB1},
      {"Greek capital ALPHA on table 1", 0x0391, 1, 3, 0x41},
      {"Greek small omicron on table 1", 0x03BF, 1, 3, 0x6F},
      {"Greek capital ALPHA on table 0 keeps its own byte", 0x0391, 0, 3, 0xC1},
      {"Cyrillic on the DOS page", 0x0436, 3, 1, 0xE9},
      {"box drawing on the DOS page", 0x2550, 3, 0, 0xCD},
      {"the Ry line comes first at its device code", 0x2500, 3, 1, 0xB9},
      {"Arabic letter BEH", 0x0628, 0, 5, 0xC8},
      {"Arabic-Indic digit three", 0x0663, 0, 5, 0xB3},
      {"C cedilla on Latin-1", 0x00C7, 1, 8, 0xC7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint8_t byte = 0;
    EXPECT_EQ(CodeToDevice(c.code, c.table, c.page, &byte), 0);
    EXPECT_EQ(byte, c.byte);
  }
}

TEST(CodeTables, CodesBelow128AreTheirOwnByteOnEveryPage) {
  for (const PageRef& p : kPages) {
    for (std::uint32_t code = 0; code < 128; ++code) {
      std::uint8_t byte = 0xFF;
      ASSERT_EQ(CodeToDevice(code, p.table, p.page, &byte), 0);
      EXPECT_EQ(byte, code) << "table " << p.table << " page " << p.page;
    }
  }
}

TEST(CodeTables, BadTableOrPage) {
  const int bad[][2] = {{2, 0}, {4, 0}, {-1, 0}, {0, 8}, {1, 10}, {3, 4}, {3, 7}, {0, -1}};
  for (const auto& b : bad) {
    SCOPED_TRACE("table " + std::to_string(b[0]) + " page " + std::to_string(b[1]));
    std::uint8_t byte = 0x55;
    EXPECT_EQ(CodeToDevice('A', b[0], b[1], &byte), kGofBadCodePage);
    EXPECT_EQ(CodeToDevice(0x00C4, b[0], b[1], &byte), kGofBadCodePage);
    EXPECT_EQ(byte, 0x55);
    std::uint16_t code = 0x5555;
    EXPECT_EQ(DeviceToCode(0x41, b[0], b[1], &code), kGofBadCodePage);
    EXPECT_EQ(code, 0x5555);
  }
  // Table 1 has ten pages: its pages 8 and 9 are there.
  std::uint8_t byte = 0;
  EXPECT_EQ(CodeToDevice(0x00E9, 1, 8, &byte), 0);
  EXPECT_EQ(CodeToDevice(0x0451, 1, 9, &byte), 0);
  EXPECT_EQ(byte, 0xF1);
}

TEST(CodeTables, MissingCharacter) {
  struct Case {
    std::uint32_t code;
    int table, page;
  } cases[] = {
      {0x4E00, 0, 0},   // CJK on the West European page
      {0x0410, 0, 0},   // Cyrillic on the West European page
      {0x20AC, 1, 5},   // no euro sign in Latin-1
      {0x00C4, 3, 3},   // no A umlaut on the DOS Greek page
      {0x10041, 0, 0},  // beyond 16 bits: never matched by its low bits
      {0x10410, 0, 1},
      {0xFFFF, 0, 0},
  };
  for (const Case& c : cases) {
    std::uint8_t byte = 0x55;
    EXPECT_EQ(CodeToDevice(c.code, c.table, c.page, &byte), kGofNotInCodePage) << c.code;
    EXPECT_EQ(byte, 0x55);
  }
}

TEST(CodeTables, NoOutputGivesBadArgument) {
  EXPECT_EQ(CodeToDevice('A', 0, 0, nullptr), 18);
  EXPECT_EQ(DeviceToCode('A', 0, 0, nullptr), 18);
}

TEST(CodeTables, LowerHalvesMapToThemselvesButForTheLookAlikes) {
  for (const PageRef& p : kPages) {
    SCOPED_TRACE("table " + std::to_string(p.table) + " page " + std::to_string(p.page));
    std::uint16_t expected[128];
    for (int b = 0; b < 128; ++b) expected[b] = static_cast<std::uint16_t>(b);
    if (IsCyrillicPage(p.table, p.page)) {
      for (const auto& row : kCyrillicRow) expected[row[0]] = row[1];
    }
    if (p.table == 1 && p.page == 3) {
      for (const auto& row : kGreekRow) expected[row[0]] = row[1];
    }
    for (int b = 0; b < 128; ++b) EXPECT_EQ(Entry(p.table, p.page, b), expected[b]) << b;
  }
}

TEST(CodeTables, UpperHalvesAsIconvReadsThePublishedPages) {
  for (const PageRef& p : kPages) {
    SCOPED_TRACE(std::string(p.charset) + " as table " + std::to_string(p.table) + " page " +
                 std::to_string(p.page));
    for (int b = 0x80; b < 0x100; ++b) {
      std::uint16_t expected = IconvCode(p.charset, b);
      // The device's Arabic page adds its Arabic-Indic digits where ISO 8859-6 has none.
      if (p.table == 0 && p.page == 5 && b >= 0xB0 && b <= 0xB9) {
        ASSERT_EQ(expected, 0);
        expected = static_cast<std::uint16_t>(0x0660 + (b - 0xB0));
      }
      // The Qo family's West European page: nothing at 0x80-0x8F, the euro sign at 0x93, a
      // device symbol in place of the currency sign.
      if (p.table == 0 && p.page == 0) {
        if (b <= 0x8F) expected = 0;
        if (b == 0x93) expected = 0x20AC;
        if (b == 0xA4) expected = 0xE004;
      }
      // The Qo Cyrillic page keeps Windows 1251 up to 0xBF with the same changes; its
      // letters are another layout (QoCyrillicLetters).
      if (p.table == 0 && p.page == 1) {
        if (b >= 0xC0) continue;
        if (b <= 0x8F) expected = 0;
        if (b == 0x93) expected = 0x20AC;
      }
      if (p.table == 3) {
        const auto change = kRyCodes.find(b);
        if (change != kRyCodes.end()) expected = change->second;
      }
      EXPECT_EQ(Entry(p.table, p.page, b), expected) << "byte " << b;
    }
  }
}

// The Qo family's Cyrillic letters: those that look like Latin ones are the Latin codes, the
// others follow one another in alphabet order, capitals from 0xC0 and small letters from 0xE0.
TEST(CodeTables, QoCyrillicLetters) {
  std::map<std::uint16_t, int> lookAlike;
  for (const auto& row : kCyrillicRow) lookAlike[row[1]] = row[0];
  int capital = 0xC0, small = 0xE0;
  for (std::uint16_t letter = 0x0410; letter < 0x0450; ++letter) {
    std::uint8_t byte = 0;
    ASSERT_EQ(CodeToDevice(letter, 0, 1, &byte), 0) << std::hex << letter;
    const auto latin = lookAlike.find(letter);
    const int expected = latin != lookAlike.end() ? latin->second : letter < 0x0430 ? capital++ : small++;
    EXPECT_EQ(byte, expected) << std::hex << letter;
  }
  EXPECT_EQ(capital, 0xD5);
  EXPECT_EQ(small, 0xFA);
  for (int b = 0xD5; b <= 0xDF; ++b) EXPECT_EQ(Entry(0, 1, b), 0) << b;
  for (int b = 0xFA; b <= 0xFF; ++b) EXPECT_EQ(Entry(0, 1, b), 0) << b;
  std::uint8_t byte = 0;
  EXPECT_EQ(CodeToDevice(0x0401, 0, 1, &byte), 0);  // YO stays where Windows 1251 has it
  EXPECT_EQ(byte, 0xA8);
}

TEST(CodeTables, RoundTripOverEveryFilledPosition) {
  for (const PageRef& p : kPages) {
    SCOPED_TRACE("table " + std::to_string(p.table) + " page " + std::to_string(p.page));
    std::set<std::uint16_t> seenInUpperHalf;
    for (int b = 1; b < 256; ++b) {
      const std::uint16_t code = Entry(p.table, p.page, b);
      if (code == 0) continue;
      std::uint8_t back = 0;
      ASSERT_EQ(CodeToDevice(code, p.table, p.page, &back), 0) << "byte " << b;
      // The Ry line at its device code 0xB9 is also the published one further up.
      const bool ryLine = p.table == 3 && code == 0x2500;
      if (code < 128) {
        EXPECT_EQ(back, code);
      } else if (back != b) {
        // Only a look-alike letter of the lower half, or the Ry line, may come first.
        EXPECT_TRUE(back < 128 || (ryLine && back == 0xB9)) << "byte " << b;
        EXPECT_EQ(Entry(p.table, p.page, back), code);
      }
      if (b >= 128 && !ryLine) {
        EXPECT_TRUE(seenInUpperHalf.insert(code).second) << "twice: " << code;
      }
    }
  }
}

}  // namespace
