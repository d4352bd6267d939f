#include "engine/fmt/GofFormat.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "engine/util/Ari.h"

namespace {

std::string Fmt1(const char* format, std::int32_t v) {
  char out[128];
  EXPECT_EQ(GofFormat(out, sizeof out, format, v), kGofOk) << format;
  return out;
}

std::string FmtS(const char* format, const char* a, const char* b = "") {
  char out[128];
  EXPECT_EQ(GofFormat(out, sizeof out, format, a, b), kGofOk) << format;
  return out;
}

TEST(GofFormat, NumberAndTextDirectives) {
  struct Case { const char* format; std::int32_t value; const char* want; };
  const Case cases[] = {
      {"dev=%04.4x", 4097, "dev=1001"},
      {"dev=%04.4x", 7, "dev=0007"},
      {"%_4d", 7, "___7"},
      {"%d", -42, "-42"},
      {"%+d", 5, "+5"},
      {"%+d", -5, "-5"},
      {"%5d|", 42, "   42|"},
      {"%-5d|", 42, "42   |"},
      {"%X", 0xBEEF, "BEEF"},
      {"%#x", 255, "0xff"},
      {"%#X", 255, "0XFF"},
      {"%$X", 255, "$FF"},
      {"%c", 0xE4, "\xC3\xA4"},
      {"%.2f", 123456, "1234,56"},
      {"%#.2f", 123456, "1.234,56"},
      {"%,3f", -1234, "-1,234"},
      {"%+:1f", 55, "+5:5"},
      {"%f", 1234567, "1234567"},
      {"%#f", 1234567, "1.234.567"},
      {"%o", 148, "1 024"},
      {"%O", 148, "  1 021/2"},
      {"%08Z", 148, "0001 02\xB4"},
      {"%6Z", 148, " 1 02\xB4"},
      {"%qS", 0x434241, "ABC"},
      {"100%%", 0, "100%"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fmt1(c.format, c.value), c.want) << c.format;
}

TEST(GofFormat, TextsWidthsAndDigitTexts) {
  EXPECT_EQ(FmtS("%5s|%-5s|", "ab", "cd"), "   ab|cd   |");
  EXPECT_EQ(FmtS("%.3s", "abcdef"), "abc");
  EXPECT_EQ(FmtS("%.2s|%4s|", "\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\xA4"), "\xC3\xA4\xC3\xB6|   \xC3\xA4|");
  EXPECT_EQ(FmtS("%U", "1234567"), "1234 567");
  EXPECT_EQ(FmtS("%U", "7"), " 0 007");
  // 1 lb 2 oz 4/8 as digit text: p=1, o=02, e=4.
  EXPECT_EQ(FmtS("%V", "1024"), "1 02\xBA");
  char out[32];
  EXPECT_EQ(GofFormat(out, sizeof out, "%*d|%-*d|", 4, 7, 3, 8), kGofOk);
  EXPECT_STREQ(out, "   7|8  |");
  EXPECT_EQ(GofFormat(out, sizeof out, "%.*s", 2, "abc"), kGofOk);
  EXPECT_STREQ(out, "ab");
  Int64Pair big = Int64Make(123456789012345LL);
  EXPECT_EQ(GofFormat(out, sizeof out, "%#,2F", &big), kGofOk);
  EXPECT_STREQ(out, "1.234.567.890.123,45");
  EXPECT_EQ(GofFormat(out, sizeof out, "%#;2F", &big), kGofOk);
  EXPECT_STREQ(out, "1234567890123;45");
}

TEST(GofFormat, DateAndTimeDirectives) {
  // 2024-03-05 07:08:09, a Tuesday.
  const std::uint32_t t = 1709622489;
  struct Case { const char* format; const char* want; };
  const Case cases[] = {
      {"%D", "05.03.2024"},  {"%T", " 7:08"},        {"%t", "5"},        {"%02t", "05"},
      {"%m", "03"},          {"%Y", "2024"},         {"%y", "24"},       {"%H", "7"},
      {"%M", "8"},           {"%S", "9"},            {"%w", "2"},        {"%A", "Dienstag"},
      {"%.3A", "Die"},       {"%a", "Di"},           {"%B", "Maerz"},    {"%b", "Mae"},
      {"%-10B|", "Maerz     |"},
  };
  for (const Case& c : cases) {
    char out[64];
    EXPECT_EQ(GofFormat(out, sizeof out, c.format, t), kGofOk) << c.format;
    EXPECT_STREQ(out, c.want) << c.format;
  }
  char out[64];
  EXPECT_EQ(GofFormat(out, sizeof out, "%A %D", 0u, 0u), kGofOk);
  EXPECT_STREQ(out, "Donnerstag 01.01.1970");
}

TEST(GofFormat, BadDirectivesKeepTheOutputSoFar) {
  char out[32];
  EXPECT_EQ(GofFormat(out, sizeof out, "ab%k", 1), kGofBadDirective);
  EXPECT_STREQ(out, "ab");
  EXPECT_EQ(GofFormat(out, sizeof out, "x%05"), kGofBadDirective);
  EXPECT_STREQ(out, "x");
  EXPECT_EQ(GofFormat(out, sizeof out, "%qX", 1), kGofBadDirective);
  EXPECT_EQ(GofFormat(out, sizeof out, "%s|%d", static_cast<const char*>(nullptr), 5), kGofNullText);
  EXPECT_STREQ(out, "|5");
}

TEST(GofFormat, NeverWritesPastItsBuffer) {
  char out[16];
  std::memset(out, '#', sizeof out);
  std::string big(300, 'y');
  EXPECT_EQ(GofFormat(out, 8, "%s%d", big.c_str(), 12345), kGofOk);
  EXPECT_STREQ(out, "yyyyyyy");
  EXPECT_EQ(out[8], '#');
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(GofFormat(out, 6, "%99999d", 1), kGofOk);
  EXPECT_STREQ(out, "     ");
  EXPECT_EQ(out[6], '#');
  EXPECT_EQ(GofTextCopy(out, 4, "abcdef"), kGofOk);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(GofTextCopy(nullptr, 4, "a"), kGofNullText);
  EXPECT_EQ(GofTextCopy(out, 4, nullptr), kGofNullText);
}

}  // namespace
