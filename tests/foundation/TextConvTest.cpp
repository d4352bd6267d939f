#include "foundation/TextConv.h"

#include <gtest/gtest.h>

namespace {

using namespace qel;

TEST(TextConv, Utf8RoundTripsAllPlanes) {
  std::string s = "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";  // A, a-umlaut, euro, emoji
  std::u16string u = Utf8ToUtf16(s);
  ASSERT_EQ(u.size(), 5u);
  EXPECT_EQ(u[1], 0x00E4);
  EXPECT_EQ(u[2], 0x20AC);
  EXPECT_EQ(u[3], 0xD83D);
  EXPECT_EQ(u[4], 0xDE00);
  EXPECT_EQ(Utf16ToUtf8(u), s);
}

TEST(TextConv, MalformedUtf8BecomesReplacement) {
  struct Case {
    std::string in;
    std::u16string out;
  } cases[] = {
      {"\xC3", u"\uFFFD"},                  // truncated at the end
      {"\xC3x", u"\uFFFDx"},                // continuation missing
      {"\xC0\xAF", u"\uFFFD\uFFFD"},        // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xFF", u"\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.in), c.out);
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(TextConv, CodePages) {
  EXPECT_EQ(Cp1252ToUtf16("\x80\xE4\x81"), (std::u16string{0x20AC, 0x00E4, 0x0081}));
  EXPECT_EQ(Utf16ToCp1252(u"\u20AC\u00E4\u0081\u4E2D"), "\x80\xE4\x81?");
  EXPECT_EQ(Cp850ToUtf16("\x84\x9C\xE1"), u"\u00E4\u00A3\u00DF");
  EXPECT_EQ(Utf16ToCp850(u"\u00E4\u00A3\u00DF\u20AC"), "\x84\x9C\xE1?");
  for (int b = 0x80; b < 0x100; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf16ToCp850(Cp850ToUtf16(one)), one) << b;
  }
}

TEST(TextConv, CodeBytesKeepTheirValue) {
  EXPECT_EQ(BytesToUnits("\x80\xFF"), (std::u16string{0x80, 0xFF}));
  EXPECT_EQ(UnitsToBytes(std::u16string{0x80, 0xFF}), "\x80\xFF");
}

TEST(TextConv, NamesEqualIgnoringCase) {
  EXPECT_TRUE(qel::EqualsNoCase(u"lay_defd", u"LAY_DEFD"));
  EXPECT_TRUE(qel::EqualsNoCase(u"\u00C4nderung", u"\u00E4NDERUNG"));
  EXPECT_FALSE(qel::EqualsNoCase(u"\u00D7", u"\u00F7"));  // the multiplication sign is no letter
  EXPECT_FALSE(qel::EqualsNoCase(u"TA", u"TAX"));
  EXPECT_FALSE(qel::EqualsNoCase(u"[", u"{"));
}

}  // namespace
