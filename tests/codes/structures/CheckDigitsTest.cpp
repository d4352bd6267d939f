// The modulo-10 check digit of EAN and UPC, and the GS1 price check digits, against the
// published examples and against the weighting-factor tables of GS1 for every price.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "codes/structures/CheckDigits.h"

namespace {

// GS1 weighting-factor tables: the product of a digit with the factors 2-, 3, 5+ and 5-.
constexpr int kTimes2Minus[10] = {0, 2, 4, 6, 8, 9, 1, 3, 5, 7};
constexpr int kTimes3[10] = {0, 3, 6, 9, 2, 5, 8, 1, 4, 7};
constexpr int kTimes5Plus[10] = {0, 5, 1, 6, 2, 7, 3, 8, 4, 9};
constexpr int kTimes5Minus[10] = {0, 5, 9, 4, 8, 3, 7, 2, 6, 1};

int Inverse(const int (&table)[10], int product) {
  for (int d = 0; d < 10; ++d)
    if (table[d] == product) return d;
  return -1;
}

std::string Priced(const std::string& digits) {
  std::string b = "?" + digits;
  if (!CalcPriceCheckDigit(b.data())) return "refused";
  return b.substr(0, 1);
}

std::string WithEanDigit(std::string s) {
  s += '?';
  EXPECT_EQ(EanCheckDigit(s.data(), static_cast<std::int16_t>(s.size())), static_cast<std::int16_t>(s.size()));
  return s;
}

TEST(CheckDigits, EanModulo10) {
  EXPECT_EQ(WithEanDigit("400638133393"), "4006381333931");
  EXPECT_EQ(WithEanDigit("9638507"), "96385074");
  EXPECT_EQ(WithEanDigit("01234567890"), "012345678905");
  EXPECT_EQ(WithEanDigit("0950110153000"), "09501101530003");
  EXPECT_EQ(WithEanDigit("0061414112345"), "00614141123452");
  EXPECT_EQ(WithEanDigit(""), "0") << "one position: the digit of nothing";
  char none[] = "x";
  EXPECT_EQ(EanCheckDigit(none, 0), 0);
  EXPECT_STREQ(none, "x");
}

TEST(CheckDigits, PricesOfTheExamples) {
  EXPECT_EQ(Priced("1234"), "9");
  EXPECT_EQ(Priced("2875"), "9");   // GS1 four-digit example
  EXPECT_EQ(Priced("14685"), "6");  // GS1 five-digit example
  for (const char* bad : {"", "123", "1234567", "12345678", "12a4", "1 34"}) EXPECT_EQ(Priced(bad), "refused") << bad;
}

// Four digits: 2-, 2-, 3, 5-; the check digit is the units of three times the sum.
TEST(CheckDigits, EveryFourDigitPrice) {
  for (int p = 0; p < 10000; ++p) {
    char digits[12];
    std::snprintf(digits, sizeof digits, "%04d", p);
    const int sum = kTimes2Minus[digits[0] - '0'] + kTimes2Minus[digits[1] - '0'] + kTimes3[digits[2] - '0'] +
                    kTimes5Minus[digits[3] - '0'];
    ASSERT_EQ(Priced(digits), std::to_string(sum * 3 % 10)) << digits;
  }
}

// Five digits: 5+, 2-, 5-, 5+, 2-; the check digit is the one whose 5- product makes the
// sum a multiple of ten.
TEST(CheckDigits, EveryFiveDigitPrice) {
  for (int p = 0; p < 100000; ++p) {
    char digits[12];
    std::snprintf(digits, sizeof digits, "%05d", p);
    const int sum = kTimes5Plus[digits[0] - '0'] + kTimes2Minus[digits[1] - '0'] + kTimes5Minus[digits[2] - '0'] +
                    kTimes5Plus[digits[3] - '0'] + kTimes2Minus[digits[4] - '0'];
    ASSERT_EQ(Priced(digits), std::to_string(Inverse(kTimes5Minus, (10 - sum % 10) % 10))) << digits;
  }
}

// Six digits: 5-, 2-, 5+, 5-, 2-, 5+, with the check digit weighted 5+.
TEST(CheckDigits, SixDigitScheme) {
  for (int p = 0; p < 1000000; p += 7) {
    char digits[12];
    std::snprintf(digits, sizeof digits, "%06d", p);
    const int sum = kTimes5Minus[digits[0] - '0'] + kTimes2Minus[digits[1] - '0'] + kTimes5Plus[digits[2] - '0'] +
                    kTimes5Minus[digits[3] - '0'] + kTimes2Minus[digits[4] - '0'] + kTimes5Plus[digits[5] - '0'];
    ASSERT_EQ(Priced(digits), std::to_string(Inverse(kTimes5Plus, (10 - sum % 10) % 10))) << digits;
  }
}

}  // namespace
