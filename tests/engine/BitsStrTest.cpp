#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "engine/util/Bits.h"
#include "engine/util/Geom.h"
#include "engine/util/Str.h"
#include "engine/util/Utf8.h"

namespace {

TEST(Crc16, PublishedCheckValuesOfTheReflectedCcittVariants) {
  const char* check = "123456789";
  std::uint16_t crc = 0;  // KERMIT: start 0, no final XOR
  ASSERT_EQ(UtilCrc16(check, 9, &crc), kGofOk);
  EXPECT_EQ(crc, 0x2189);
  crc = 0xFFFF;  // X-25: start 0xFFFF, final XOR 0xFFFF
  UtilCrc16(check, 9, &crc);
  EXPECT_EQ(crc ^ 0xFFFF, 0x906E);
  // Split in two calls gives the same.
  std::uint16_t split = 0;
  UtilCrc16(check, 4, &split);
  UtilCrc16(check + 4, 5, &split);
  EXPECT_EQ(split, 0x2189);
}

TEST(Sums, StopAtTheEndOfTheData) {
  const unsigned char data[] = {1, 0, 2, 0, 3, 0, 0xFF};
  std::uint16_t s16 = 0;
  UtilSum16(7, data, &s16);  // odd: the last byte is no word
  EXPECT_EQ(s16, 6);
  UtilSum16(1, data, &s16);
  EXPECT_EQ(s16, 0);
  std::uint32_t s32 = 0;
  UtilSum32(7, data, &s32);
  EXPECT_EQ(s32, 0x00020001u);
  const unsigned char words[] = {0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0};
  UtilSum32(8, words, &s32);
  EXPECT_EQ(s32, 1u);
}

TEST(BitPut, AppendsAcrossCodewords) {
  std::uint8_t buf[4] = {};
  std::uint8_t* cur = buf;
  std::uint8_t pos = 6;
  ASSERT_EQ(UtilBitPut(&cur, &pos, 5, 3, 8), kGofOk);
  EXPECT_EQ(buf[0], 0x02);
  EXPECT_EQ(buf[1], 0x80);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(cur, buf + 1);
  EXPECT_EQ(UtilBitPut(&cur, &pos, 0, 9, 8), kGofTooManyBits);
  // Six-bit codewords.
  std::uint8_t six[3] = {};
  cur = six;
  pos = 0;
  UtilBitPut(&cur, &pos, 0x3F, 6, 6);
  UtilBitPut(&cur, &pos, 0x5, 3, 6);
  EXPECT_EQ(six[0], 0x3F);
  EXPECT_EQ(six[1], 0x28);
  EXPECT_EQ(UtilBitPut(&cur, &pos, 1, 1, 0), kGofTooManyBits);
}

TEST(StrCmp, CharactersWithCaseFolding) {
  struct Case { const char* a; const char* b; std::size_t n; std::uint16_t flags; GofError want; };
  const Case cases[] = {
      {"abc", "ABD", 0, 1, kGofStrSmaller},
      {"abc", "ABC", 0, 1, kGofOk},
      {"abc", "ABC", 0, 0, kGofStrGreater},
      {"abcx", "abcy", 3, 0, kGofOk},
      {"ab", "abc", 0, 0, kGofStrSmaller},
      {"\xC3\x84rger", "\xC3\xA4rger", 0, 1, kGofOk},   // Ä and ä
      {"\xD0\xA5", "\xD1\x85", 0, 1, kGofOk},            // Cyrillic Kha
      {"\xC3\xA4", "z", 0, 0, kGofStrGreater},
  };
  for (const Case& c : cases) EXPECT_EQ(UtilStrCmp(c.a, c.b, c.n, c.flags), c.want) << c.a << " " << c.b;
  EXPECT_EQ(UtilStrCmp(nullptr, "a", 0, 0), kGofNullText);
}

TEST(StrCopy, CountsCharactersAndKeepsToTheBuffer) {
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  ASSERT_EQ(UtilStrNCopy(buf, sizeof buf, "\xC3\xA4xyz", 2), kGofOk);
  EXPECT_EQ(std::string(buf, 4), "\xC3\xA4x#");  // no terminator added
  ASSERT_EQ(UtilStrNCopy(buf, sizeof buf, "ab", 5), kGofOk);
  EXPECT_STREQ(buf, "ab");
  std::memset(buf, '#', sizeof buf);
  UtilStrNCopy(buf, 3, "a\xC3\xA4\xC3\xA4", 9);  // the second ä does not fit
  EXPECT_EQ(std::string(buf, 4), "a\xC3\xA4#");
  EXPECT_EQ(UtilStrNCopy(buf, 8, nullptr, 1), kGofNullText);

  char out[8];
  std::size_t n = 0;
  UtilStrReplaceChar(out, "a\0b\0c", '\0', '|', 5, &n);
  EXPECT_EQ(std::string(out, n), "a|b|c");
  UtilStrReplaceChar(out, "a\0b\0c", '\0', 0, 5, &n);
  EXPECT_EQ(std::string(out, n), "abc");
  EXPECT_EQ(UtilStrEqual("abc", "abc"), 0);
  EXPECT_EQ(UtilStrEqual("abc", "abd"), 0xFFFF);
}

TEST(CaseTable, PairsAndFolding) {
  EXPECT_EQ(UtilCaseTableSize(), 180u);
  struct Case { std::int32_t upper, lower; };
  const Case pairs[] = {{'A', 'a'},     {0xC0, 0xE0},   {0xDE, 0xFE},   {0x17D, 0x17E},
                        {0x130, 0x131}, {0x178, 0xFF},  {0x1CF, 0x1D0}, {0x386, 0x3AC},
                        {0x3A9, 0x3C9}, {0x401, 0x451}, {0x40F, 0x45F}, {0x42F, 0x44F},
                        {0x425, 0x445}, {0x4E8, 0x4E9}};
  for (const Case& c : pairs) {
    std::int32_t ch = c.upper;
    EXPECT_EQ(UtilCaseMap(&ch, 0), kGofOk);
    EXPECT_EQ(ch, c.lower) << std::hex << c.upper;
    EXPECT_EQ(UtilCaseMap(&ch, 1), kGofOk);
    EXPECT_EQ(ch, c.upper);
  }
  for (std::int32_t none : {0xD7, 0x3A2, 0x1F600, 0x31}) {
    std::int32_t ch = none;
    EXPECT_EQ(UtilCaseMap(&ch, 0), kGofNoCasePartner);
    EXPECT_EQ(ch, none);
  }
  char text[] = "\xC3\x9C";  // Ü
  EXPECT_EQ(UtilCaseFold(text), kGofOk);
  EXPECT_STREQ(text, "\xC3\xBC");
}

TEST(ParseTag, NamesValuesAndEnds) {
  struct Case { const char* text; std::uint32_t name; std::int32_t value; std::size_t used; };
  const Case cases[] = {
      {"Pric=-12;x", 0x50726963, -12, 9},
      {"B;rest", 'B', 0, 2},
      {"F+;", ('F' << 8) | '+', 0, 3},
      {"ab-7;", (('a' << 16) | ('b' << 8) | '-'), 7, 5},
      {"Q12x", 'Q', 12, 3},
      {"abcde", 0x61626364, 0, 4},   // a fifth name character is not consumed
      {"Sz=  +3", 0x537A, 3, 7},
      {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::uint32_t name = 1;
    std::int32_t value = 1;
    const char* end = UtilParseTag(c.text, &name, &value);
    EXPECT_EQ(name, c.name) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.used) << c.text;
  }
}

TEST(ThaiClass, TableOfClasses) {
  struct Case { std::int32_t cp; std::uint32_t cls; };
  const Case cases[] = {{'A', 1},         {0xE00, 1},      {0xE01, 2},      {0xE23, 2},
                        {0xE24, 0x20},    {0xE25, 2},      {0xE26, 0x20},   {0xE2F, 1},
                        {0xE30, 8},       {0xE31, 0x8000}, {0xE33, 8},      {0xE34, 0x4000},
                        {0xE35, 0x10000}, {0xE38, 0x80},   {0xE39, 0x100},  {0xE3A, 0x200},
                        {0xE3F, 1},       {0xE44, 4},      {0xE45, 0x10},   {0xE47, 0x1000},
                        {0xE4B, 0x400},   {0xE4D, 0x800},  {0xE4E, 0x2000}, {0xE5E, 1},
                        {0xE5F, 0x40},    {0xE60, 1}};
  for (const Case& c : cases) EXPECT_EQ(UtilThaiClass(c.cp), c.cls) << std::hex << c.cp;
}

TEST(Geometry, SineTableAndRectangles) {
  struct Case { std::uint16_t deg; std::int16_t sin; };
  const Case cases[] = {{0, 0},    {30, 500},  {89, 999},  {90, 1000},  {91, 999},
                        {150, 500}, {180, 0},  {210, -500}, {270, -1000}, {360, 0},
                        {450, 1000}, {65535, 259}};
  for (const Case& c : cases) EXPECT_EQ(UtilSin(c.deg), c.sin) << c.deg;
  EXPECT_EQ(UtilCos(0), 1000);
  EXPECT_EQ(UtilCos(180), -1000);
  EXPECT_EQ(UtilCos(65500), UtilSin(54));  // the sum wraps at 16 bits

  GofRect r{10, 20, 30, 40};
  EXPECT_EQ(UtilPointInRect(&r, GofPoint{10, 20}), kGofOk);
  EXPECT_EQ(UtilPointInRect(&r, GofPoint{29, 39}), kGofOk);
  EXPECT_EQ(UtilPointInRect(&r, GofPoint{30, 25}), kGofPointOutside);
  EXPECT_EQ(UtilPointInRect(&r, GofPoint{15, 40}), kGofPointOutside);
  GofRect empty{5, 5, 5, 9};
  EXPECT_EQ(UtilPointInRect(&empty, GofPoint{5, 6}), kGofPointOutside);

  std::int16_t v[] = {5, -3, 32767, 0, -32768, 5};
  UtilSortShorts(v, 6);
  EXPECT_EQ(v[0], -32768);
  EXPECT_EQ(v[1], -3);
  EXPECT_EQ(v[5], 32767);

  std::uint16_t rec[7] = {1, 2, 3, 4, 5, 6, 7};
  CodePageStore(rec);
  rec[6] = 0;
  EXPECT_EQ(CodePageStored()[6], 7);
}

}  // namespace
