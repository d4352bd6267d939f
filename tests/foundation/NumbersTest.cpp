#include "foundation/Numbers.h"

#include <gtest/gtest.h>

#include <optional>

#include "foundation/TextConv.h"

namespace {

using qel::ParseHexOrDecimal;
using qel::ParseSigned32;
using qel::Utf16ToUtf8;
using qel::ParseUnsigned32;

TEST(Numbers, ParseUnsigned32ReadsAsWcstoulWithA32BitResult) {
  struct Case {
    std::u16string_view text;
    std::uint32_t value;
    std::size_t consumed;
  } cases[] = {
      {u"0", 0, 1},
      {u"256", 256, 3},
      {u"  \t\n42xyz", 42, 6},
      {u"+7", 7, 2},
      {u"4294967295", 4294967295u, 10},
      {u"4294967296", 4294967295u, 10},              // saturates
      {u"99999999999999999999999", 4294967295u, 23},  // saturates, every digit consumed
      {u"-1", 4294967295u, 2},                       // negated modulo 2^32
      {u"-2", 4294967294u, 2},
      {u"-4294967296", 4294967295u, 11},
      {u"", 0, 0},
      {u"abc", 0, 0},
      {u"-", 0, 0},
      {u"  ", 0, 0},
      {u"0x1F", 0, 1},  // decimal only
      {u"00012", 12, 5},
  };
  for (const auto& c : cases) {
    std::size_t consumed = 99;
    EXPECT_EQ(ParseUnsigned32(c.text, &consumed), c.value) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(consumed, c.consumed) << std::string(c.text.begin(), c.text.end());
  }
  EXPECT_EQ(ParseUnsigned32(std::string_view("  123 ")), 123u);
  EXPECT_EQ(ParseUnsigned32(std::string_view("5000000000")), 4294967295u);
  EXPECT_EQ(ParseUnsigned32(u"\u0661"), 0u);  // only ASCII digits count
}

// "%d" in UTF-16: a number must begin the text; beyond 32 bits it saturates.
TEST(Numbers, Signed32AsPercentD) {
  struct Case {
    std::u16string text;
    bool read;
    std::int32_t value;
  };
  const Case cases[] = {
      {u" 42abc", true, 42},       {u"-7", true, -7},          {u"+0", true, 0},
      {u"2147483647", true, 2147483647},   {u"2147483648", true, 2147483647},
      {u"-2147483648", true, -2147483647 - 1}, {u"-99999999999", true, -2147483647 - 1},
      {u"abc", false, 99},         {u"", false, 99},           {u"- 1", false, 99},
  };
  for (const auto& c : cases) {
    std::size_t used = 0;
    const std::int32_t value = qel::ParseSigned32(c.text, &used);
    EXPECT_EQ(used != 0, c.read) << std::string(c.text.begin(), c.text.end());
    if (c.read) {
      EXPECT_EQ(value, c.value) << std::string(c.text.begin(), c.text.end());
    }
  }
}

TEST(Numbers, ParseSigned32ReadsAsStrtolWithA32BitLong) {
  struct Case {
    std::string_view text;
    std::int32_t value;
    std::size_t consumed;
  } cases[] = {
      {"-01", -1, 3},
      {" 12 ", 12, 3},
      {"\v+07|", 7, 4},
      {"2147483647", 2147483647, 10},
      {"2147483648", 2147483647, 10},  // saturates
      {"-2147483648", INT32_MIN, 11},
      {"-2147483649", INT32_MIN, 11},
      {"-99999999999999999999", INT32_MIN, 21},
      {"12ab", 12, 2},
      {"ab", 0, 0},
      {"", 0, 0},
      {"- 1", 0, 0},
      {std::string_view("\0" "5", 2), 0, 0},  // a zero byte ends the text
  };
  for (const auto& c : cases) {
    std::size_t consumed = 99;
    EXPECT_EQ(ParseSigned32(c.text, &consumed), c.value) << c.text;
    EXPECT_EQ(consumed, c.consumed) << c.text;
  }
}

// The dialogs' fields: "0x" or "0X" in front reads hexadecimal, else decimal; no digit at all
// is no number.
TEST(Numbers, ParseHexOrDecimalReadsTheDialogsFields) {
  struct Case {
    std::u16string_view text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {u"0x1F", 31},   {u"0X20", 32},       {u"0xff", 255},         {u"32", 32},      {u" -5", -5},
      {u"abc", {}},    {u"", {}},           {u"0x", {}},            {u"0xg", {}},     {u"x1F", {}},
      {u"12ab", 12},   {u"0xFFFFFFFF", -1}, {u"0x-1", -1},          {u"0x 10", 16},   {u"0x0x10", 16},
      {u"99999999999", INT32_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseHexOrDecimal(c.text), c.value) << Utf16ToUtf8(c.text);
}

}  // namespace
