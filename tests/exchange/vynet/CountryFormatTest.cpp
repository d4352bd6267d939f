// Prices and weights of label data records as the country tables format them: every country
// of the table, both record kinds, and weights of every exponent.
#include <gtest/gtest.h>

#include <string>

#include "exchange/vynet/CountryPriceFormats.h"
#include "exchange/vynet/ParserVyLayout.h"
#include "foundation/TextConv.h"

namespace {

using qel::CLandSpecification;
using qel::CParserVyLayout;
using qel::TYLandRecord;

std::string Price(const char* letters, int country, const char* digits) {
  // The format functions need no records, so the reader gets no command list. The country is
  // passed as text, the way a data record carries it.
  CParserVyLayout reader(qel::kVyNetReaderMode, nullptr, qel::kVyNetFileVersion);
  return qel::Utf16ToUtf8(reader.FormatPrice(qel::Utf8ToUtf16(letters), qel::Utf8ToUtf16(std::to_string(country)),
                                             qel::Utf8ToUtf16(digits)));
}

TEST(CountryFormats, TheTableInItsOrder) {
  const auto rows = CLandSpecification::Rows();
  ASSERT_EQ(rows.size(), 83u);
  // The rows are not sorted by number: 5 stands before 3. The numbers also have gaps, such as 7,
  // so a country has to be looked up and cannot serve as an index.
  const int firstNumbers[] = {0, 1, 2, 5, 3, 4, 6, 16, 17, 18};
  for (std::size_t i = 0; i < std::size(firstNumbers); ++i) EXPECT_EQ(rows[i].country, firstNumbers[i]);
  EXPECT_EQ(rows.back().country, 131);
  TYLandRecord r{};
  EXPECT_FALSE(CLandSpecification().Lookup(7, &r));
  EXPECT_FALSE(CLandSpecification().Lookup(-1, &r)) << "the end mark is no country";
  ASSERT_TRUE(CLandSpecification().Lookup(84, &r));
  EXPECT_EQ(r.decimals, 3);
  EXPECT_EQ(r.currency[0], 0xA3);
}

TEST(CountryFormats, KnownPrices) {
  // With 2 decimals "5" is padded to "005" and becomes "0,05". Country 32 has no decimals but
  // keeps its separator, "1500,". Country 7 is not in the table, so its digits pass through
  // unchanged. Country 67 has a blank as its sign, which together with the parting blank gives
  // two.
  const struct {
    const char* letters;
    int country;
    const char* digits;
    const char* text;
  } cases[] = {
      {"PD", 0, "5", "0,05 @A5"},
      {"PD", 0, "1999", "19,99 @A5"},
      {"PD", 16, "1234", "@A3 12.34"},
      {"PD", 32, "1500", "1500, L"},
      {"PD", 7, "1500", "1500"},
      {"GD", 16, "1234", "12.34"},
      {"GD", 0, "5", "0,05"},
      {"PD", 6, "100", "1,00 @93"},
      {"PD", 67, "100", "  1.00"},
      {"PD", 96, "1", "0.001 @98"},
      {"PD", 48, "0", "S 0,0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Price(c.letters, c.country, c.digits), c.text) << c.country;
}

// Every row: the separator stands before its decimals, the sign of a "PD" price on its side,
// and a "GD" price carries no sign.
TEST(CountryFormats, EveryCountry) {
  for (const TYLandRecord& r : CLandSpecification::Rows()) {
    SCOPED_TRACE(r.country);
    const std::string gd = Price("GD", r.country, "123456");
    // With 2 decimals the separator goes in at 6 - 2 = 4, giving 1234 and 56 around it; with 0
    // decimals it lands behind the last digit.
    const std::string number = std::string("123456").insert(6 - r.decimals, 1, r.separator);
    EXPECT_EQ(gd, number);
    const std::string pd = Price("PD", r.country, "123456");
    // Signs from 0x80 up, and 0x21, which is "!", are written as "@" and two hex digits: 0xA5
    // gives "@A5". Other signs stand as plain characters.
    const std::string sign = r.currency[0] >= 0x80 || r.currency[0] == 0x21
                                 ? "@" + std::string(1, "0123456789ABCDEF"[r.currency[0] >> 4]) +
                                       "0123456789ABCDEF"[r.currency[0] & 15]
                                 : std::string(1, static_cast<char>(r.currency[0]));
    EXPECT_EQ(pd, r.signPosition == qel::kLandSignBefore ? sign + " " + number : number + " " + sign);
    // Short digits are padded to one more than the decimals.
    const std::string shortPrice = Price("GD", r.country, "");
    // No digits at all still give decimals + 1 zeros and the separator, so 2 decimals make the 4
    // characters of a zero price.
    EXPECT_EQ(shortPrice.size(), static_cast<std::size_t>(r.decimals + 2));
  }
}

TEST(CountryFormats, Weights) {
  CParserVyLayout reader(qel::kVyNetReaderMode, nullptr, qel::kVyNetFileVersion);
  // The exponent gives the number of decimals and its sign does not matter: "3" and "-3" both turn
  // 1 into "0,001". Exponent 0 leaves a trailing separator, and an empty value counts as zero.
  const struct {
    const char* unit;
    const char* exponent;
    const char* value;
    const char* text;
  } cases[] = {
      {"KG", "-3", "1250", "1,250 KG"}, {"KG", "-3", "5", "0,005 KG"}, {"LB", "-2", "75", "0,75 LB"},
      {"OZ", "0", "12", "12, OZ"},       {"%", "-1", "", "0,0 %"},      {"KG", "3", "1", "0,001 KG"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qel::Utf16ToUtf8(reader.FormatWeight(qel::Utf8ToUtf16(c.unit), qel::Utf8ToUtf16(c.exponent),
                                                   qel::Utf8ToUtf16(c.value))),
              c.text);
}

}  // namespace
