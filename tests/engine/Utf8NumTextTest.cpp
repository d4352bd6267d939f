#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "engine/init/Rsc.h"
#include "engine/util/NatNames.h"
#include "engine/util/NumText.h"
#include "engine/util/Utf8.h"

namespace {

TEST(Utf8, RoundTripsUpToSixBytes) {
  struct Case { std::int32_t cp; int len; };
  const Case cases[] = {{0x41, 1},       {0x7F, 1},        {0x80, 2},        {0x7FF, 2},
                        {0x800, 3},      {0xFFFF, 3},      {0x10000, 4},     {0x10FFFF, 4},
                        {0x1FFFFF, 4},   {0x200000, 5},    {0x3FFFFFF, 5},   {0x4000000, 6},
                        {0x7FFFFFFF, 6}};
  for (const Case& c : cases) {
    char buf[8];
    EXPECT_EQ(Utf8Length(c.cp), c.len) << std::hex << c.cp;
    EXPECT_EQ(Utf8Encode(nullptr, c.cp), c.len);
    ASSERT_EQ(Utf8PutChar(buf, c.cp), c.len);
    EXPECT_EQ(std::strlen(buf), static_cast<std::size_t>(c.len));
    EXPECT_EQ(Utf8Decode(buf), c.cp) << std::hex << c.cp;
    EXPECT_EQ(Utf8CharSize(buf), c.len);
    EXPECT_EQ(Utf8Next(buf), buf + c.len);
  }
  char six[8];
  Utf8PutChar(six, 0x7FFFFFFF);
  EXPECT_EQ(std::string(six), "\xFD\xBF\xBF\xBF\xBF\xBF");
  EXPECT_EQ(Utf8Encode(six, -5), 0);
}

TEST(Utf8, BrokenSequences) {
  EXPECT_EQ(Utf8Decode("\xC3\xA4"), 0xE4);
  EXPECT_EQ(Utf8Decode("\xC3\x41"), -1);
  EXPECT_EQ(Utf8Decode("\xA4"), -1);   // a following byte as lead
  EXPECT_EQ(Utf8Decode("\xFE"), -1);
  EXPECT_EQ(Utf8Decode("\xE2\x82"), -1);  // cut short by the terminator
  // Walking never passes the terminator of a text cut inside a character.
  const char cut[] = "a\xF0\x9F";
  EXPECT_EQ(Utf8Next(cut + 1), cut + 3);
  std::size_t n = 0;
  EXPECT_EQ(Utf8Count(cut, &n), kGofOk);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(Utf8Count("\xC3\xA4\xE2\x82\xAC!", &n), kGofOk);
  EXPECT_EQ(n, 3u);
  const char ff[] = "\xFF" "a";
  EXPECT_EQ(Utf8Next(ff), ff + 1);
  EXPECT_EQ(Utf8Count(nullptr, &n), kGofNullText);
}

std::string Hex(std::uint32_t flags, std::uint32_t v) {
  char b[40];
  HexToText(flags, v, b, sizeof b);
  return b;
}

TEST(NumText, Hexadecimal) {
  EXPECT_EQ(Hex(0x8000000, 255), "0XFF");
  EXPECT_EQ(Hex(0x10000 | 0x8000000, 255), "0xff");
  EXPECT_EQ(Hex(0, 0), "0");
  EXPECT_EQ(Hex(4, 0x12345), "2345");
  EXPECT_EQ(Hex(0x20000 | 0x40000, 0xAB), "$ABH");
  EXPECT_EQ(Hex(0x10000 | 0x40000, 0xAB), "abh");
  EXPECT_EQ(Hex(0x8000000 | (6 << 8) | (2u << 28), 0xA), "0X000A");
  EXPECT_EQ(Hex(0x8000000 | (6 << 8) | (1u << 28), 0xA), "   0XA");
  EXPECT_EQ(Hex((6 << 8), 0xA), "A");  // no pad character: no padding
}

TEST(NumText, DecimalGroupingAnd64Bit) {
  char b[48];
  IntToDec(-2147483647 - 1, b, sizeof b);
  EXPECT_STREQ(b, "-2147483648");
  IntToDec(0, b, sizeof b);
  EXPECT_STREQ(b, "0");
  std::int16_t v = 0;
  EXPECT_EQ(DecToInt16("40000", &v), kGofDecOverflow);
  EXPECT_EQ(DecToInt16("-32768x", &v), kGofOk);
  EXPECT_EQ(v, -32768);
  EXPECT_EQ(DecToInt16("+123abc", &v), kGofOk);
  EXPECT_EQ(v, 123);
  EXPECT_EQ(DecToInt16("32768", &v), kGofDecOverflow);
  EXPECT_EQ(DecToInt16("abc", &v), kGofOk);
  EXPECT_EQ(v, 0);
  GroupDigits(b, sizeof b, 0, ',', '.', 2, "1234567");
  EXPECT_STREQ(b, "12.345,67");
  GroupDigits(b, sizeof b, 0, 0, 0, 2, "5");
  EXPECT_STREQ(b, "0,05");
  GroupDigits(b, sizeof b, 1, ',', '.', 0, "1234");
  EXPECT_STREQ(b, "+1.234");
  IntToGrouped(b, sizeof b, 1, ',', '.', 3, -1234567);
  EXPECT_STREQ(b, "-1.234,567");
  Int64ToDec(Int64Make(INT64_MIN), b, sizeof b);
  EXPECT_STREQ(b, "-9223372036854775808");
  Int64ToDec(Int64Make(INT64_MAX), b, sizeof b);
  EXPECT_STREQ(b, "9223372036854775807");
  Int64ToDec(Int64Make(-40), b, sizeof b);
  EXPECT_STREQ(b, "-40");
  Int64ToGrouped(b, sizeof b, 0, ',', '.', 2, Int64Make(123456789012345LL));
  EXPECT_STREQ(b, "1.234.567.890.123,45");
  // Bounded: a short buffer gets a cut, terminated text.
  std::memset(b, '#', sizeof b);
  GroupDigits(b, 5, 0, ',', '.', 2, "1234567");
  EXPECT_STREQ(b, "12.3");
  EXPECT_EQ(b[5], '#');
  EXPECT_EQ(SignChar(0x4000000, 3), ' ');
  EXPECT_EQ(SignChar(0x1000000, 3), '+');
  EXPECT_EQ(SignChar(0x1000000, -3), '-');
  EXPECT_EQ(SignChar(0, 3), 0);
  EXPECT_STREQ(PadOut(b, sizeof b, '0', '-', 3) - 4, "-000");
  EXPECT_STREQ(PadOut(b, sizeof b, '_', '+', 2) - 3, "__+");
}

std::string Weight(int letter, std::uint32_t flags, std::int32_t v) {
  char b[48];
  WeightToText(letter, flags, v, b, sizeof b);
  return b;
}

TEST(NumText, WeightsInPoundsOuncesAndEighths) {
  // 1 lb 2 oz 4/8: 128 + 16 + 4.
  EXPECT_EQ(Weight(0, 0x10000 | 0x800000, 148), "1 021/2");
  EXPECT_EQ(Weight(0, 0x20000, 148), "1 24");
  EXPECT_EQ(Weight(0, 0x10000, 128 + 10 * 8), "1 10 / ");
  EXPECT_EQ(Weight(0, 0x40000 | 0x400000, 3), "0  0\xB3");
  EXPECT_EQ(Weight(0, 0, 5 * 128 + 3), "5 0\xB3");
  EXPECT_EQ(Weight(0, 0, 5 * 128), "5 0 ");
  EXPECT_EQ(Weight(0, 0x200000 | 0x100000 | 0x20000, 130), "1 lb 02 oz");
  EXPECT_EQ(Weight(17, 0x200000 | 0x100000 | 0x20000, 130), "1 LB 02 OZ");
  EXPECT_EQ(Weight(0, 0x14810900, 148), "  1 021/2");
  EXPECT_EQ(Weight(0, 0x14810900, -148), " -1 021/2");
  EXPECT_EQ(Weight(0, 0x20000 | (7 << 8) | (2u << 28), -148), "-001 24");
}

TEST(NationalNames, GroupsAndOverrun) {
  GofTextRec rec{nullptr, 0, nullptr, 0};
  ASSERT_EQ(NameLookup(GofTag("mona"), 2, &rec), kGofOk);
  EXPECT_STREQ(rec.text, "Mae");
  EXPECT_EQ(rec.length, 3);
  ASSERT_EQ(NameLookup(GofTag("WONA"), 7, &rec), kGofOk);  // reads into the next group
  EXPECT_STREQ(rec.text, "So");
  char buf[5];
  GofTextRec copy{buf, sizeof buf, nullptr, 0};
  ASSERT_EQ(NameLookup(GofTag("WONA"), 4, &copy), kGofOk);
  EXPECT_STREQ(buf, "Donn");
  EXPECT_EQ(copy.length, 4);
  EXPECT_STREQ(NameText(GofTag("mona"), 12), "%02t.%02m.%Y");
  EXPECT_STREQ(NameText(GofTag("mona"), 13), "%2H:%02M");
  EXPECT_STREQ(NameText(GofTag("SEPD"), 0), ",");
  EXPECT_STREQ(NameText(GofTag("SEPD"), 3), "");
  EXPECT_EQ(NameLookup(GofTag("SEPD"), 4, &rec), kGofRscNotFound);  // past the table
  EXPECT_EQ(NameLookup(GofTag("XXXX"), 0, &rec), kGofRscNotFound);
}

}  // namespace
