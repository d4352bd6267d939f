#include "codes/structures/AiInformation.h"

#include <gtest/gtest.h>

#include <string>

#include "codes/structures/CodeStructureError.h"

namespace {

constexpr std::int32_t kUntouched = -5;

std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

TEST(AiInformation, CheckAiValue) {
  struct Case {
    std::int32_t ai;
    std::string data;
    bool valid;
    bool separator;
    std::int32_t error;
  };
  const Case cases[] = {
      {1, "04006381333931", true, false, kUntouched},
      {1, "040063813339311", false, false, kCsErrTooLong},
      {1, "0400638133393", false, false, kCsErrTooShort},
      {1, "0400638133393X", false, false, kCsErrNotNumeric},
      // Too long and not numeric: the digit check comes last and its error stays.
      {1, "0400638133393X1", false, false, kCsErrNotNumeric},
      {0, "340123450000000000", true, false, kUntouched},
      {10, "AB12C3", true, true, kUntouched},
      {10, "", true, true, kUntouched},
      {10, std::string(21, 'x'), false, true, kCsErrTooLong},
      {11, "240131", true, false, kUntouched},
      {20, "07", true, false, kUntouched},
      {3102, "001250", true, false, kUntouched},
      {3102, "00125", false, false, kCsErrTooShort},
      {8005, "001250", true, true, kUntouched},
      {410, "4012345000009", true, false, kUntouched},
      {421, "276AB-1234", true, true, kUntouched},
      {421, "27A1234", false, true, kCsErrNotNumeric},
      {421, "27", false, true, kCsErrTooShort},
      {422, "276", true, true, kUntouched},
      {423, "276040", true, true, kUntouched},
      {423, "27604A", false, true, kCsErrNotNumeric},
      {905, std::string(30, '#'), true, true, kUntouched},
      {905, std::string(31, '#'), false, true, kCsErrTooLong},
      {7033, "276" + std::string(27, 'z'), true, true, kUntouched},
      {7033, "2x6", false, true, kCsErrNotNumeric},
      {8003, "01234567890128ABC", true, true, kUntouched},
      {8003, "0123456789012ABC", false, true, kCsErrNotNumeric},
      {8006, "040063813339310102", true, true, kUntouched},
      {392, "1234", true, true, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ai << " '" << c.data << "'");
    bool separator = !c.separator;
    std::int32_t error = kUntouched;
    EXPECT_EQ(g_aiInformation.CheckAiValue(c.ai, U(c.data), separator, error), c.valid);
    EXPECT_EQ(separator, c.separator);
    EXPECT_EQ(error, c.error);
  }
}

TEST(AiInformation, UnknownAisFailWithoutAnError) {
  for (std::int32_t ai : {5, 14, 31, 99999, -1, 1000}) {
    bool separator = true;
    std::int32_t error = kUntouched;
    EXPECT_FALSE(g_aiInformation.CheckAiValue(ai, u"123", separator, error)) << ai;
    EXPECT_FALSE(separator);
    EXPECT_EQ(error, kUntouched);
    CAiInformation::TYAiInfo info;
    EXPECT_FALSE(g_aiInformation.FindAi(ai, &info)) << ai;
    EXPECT_EQ(info.ai, -1);
  }
}

TEST(AiInformation, FindAiFallsBackToTheAiWithoutItsLastDigit) {
  struct Case {
    std::int32_t ai;
    std::int32_t row;  // AI of the row used
    std::size_t parts;
  };
  const Case cases[] = {{3102, 310, 1}, {7035, 703, 3}, {905, 90, 1}, {421, 421, 3},
                        {8003, 8003, 3}, {0, 0, 1},     {8005, 8005, 1}, {3929, 392, 1}};
  for (const Case& c : cases) {
    CAiInformation::TYAiInfo info;
    ASSERT_TRUE(g_aiInformation.FindAi(c.ai, &info)) << c.ai;
    EXPECT_EQ(info.ai, c.row);
    EXPECT_EQ(info.parts.size(), c.parts) << c.ai;
  }
  EXPECT_TRUE(g_aiInformation.FindAi(17, nullptr));
}

TEST(AiInformation, FillAiInfo) {
  CAiInformation::TYAiInfo info;
  g_aiInformation.FillAiInfo(0, &info);
  EXPECT_EQ(info.ai, 0);
  EXPECT_EQ(info.description, u"Serial Shipping Container Code SSCC");
  EXPECT_EQ(info.format, u"n2+n18");
  EXPECT_EQ(info.aiDigits, 2);
  ASSERT_EQ(info.parts.size(), 1u);
  EXPECT_FALSE(info.parts[0].alphanumeric);
  EXPECT_EQ(info.parts[0].minLength, 18);
  EXPECT_EQ(info.parts[0].maxLength, 18);
  // Outside the table nothing changes.
  for (std::int32_t row : {CAiInformation::kRowCount, -1, 1000}) {
    g_aiInformation.FillAiInfo(row, &info);
    EXPECT_EQ(info.ai, 0);
  }
  g_aiInformation.FillAiInfo(CAiInformation::kRowCount - 1, &info);
  EXPECT_EQ(info.ai, 99);
  g_aiInformation.FillAiInfo(0, nullptr);
  // Filling a record again replaces its parts.
  ASSERT_TRUE(g_aiInformation.FindAi(421, &info));
  ASSERT_TRUE(g_aiInformation.FindAi(421, &info));
  ASSERT_EQ(info.parts.size(), 3u);
  EXPECT_TRUE(info.parts[0].alphanumeric);
  EXPECT_EQ(info.parts[0].maxLength, 12);
  EXPECT_FALSE(info.parts[1].alphanumeric);
  EXPECT_EQ(info.parts[1].maxLength, 3);
  EXPECT_TRUE(info.parts[2].alphanumeric);
  EXPECT_EQ(info.parts[2].maxLength, 9);
  ASSERT_TRUE(g_aiInformation.FindAi(1, &info));
  EXPECT_EQ(info.parts.size(), 1u);
}

TEST(AiInformation, AddAiPartsAppendsOnlyForSplitAis) {
  TYAiParts parts(1);
  g_aiInformation.AddAiParts(703, &parts);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[1].minLength, 3);
  EXPECT_EQ(parts[2].maxLength, 27);
  g_aiInformation.AddAiParts(7035, &parts);  // only the row's own number has pieces
  g_aiInformation.AddAiParts(1, &parts);
  EXPECT_EQ(parts.size(), 3u);
  g_aiInformation.AddAiParts(8003, nullptr);
}

TEST(AiInformation, CheckAiPartsWithoutInformation) {
  std::int32_t error = kUntouched;
  EXPECT_FALSE(g_aiInformation.CheckAiParts(nullptr, u"1", error));
  EXPECT_EQ(error, kUntouched);
  CAiInformation::TYAiInfo empty;
  EXPECT_TRUE(g_aiInformation.CheckAiParts(&empty, u"x", error));
}

TEST(AiInformation, NeedsSeparator) {
  struct Case {
    std::int32_t ai, digits, min, max;
    bool needed;
  };
  const Case cases[] = {
      {1, 2, 14, 14, false},   {0, 2, 18, 18, false},  {17, 2, 6, 6, false},
      {20, 2, 2, 2, false},    {3102, 4, 6, 6, false}, {310, 4, 6, 6, false},
      {412, 3, 13, 13, false}, {422, 3, 3, 3, true},   {10, 2, 0, 20, true},
      {1, 2, 13, 14, true},    {1, 2, 15, 15, true},   {8005, 4, 6, 6, true},
      {23, 3, 0, 19, true},    {390, 4, 0, 15, true},  {36123, 4, 6, 6, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(g_aiInformation.NeedsSeparator(c.ai, c.digits, c.min, c.max), c.needed) << c.ai;
}

TEST(AiInformation, FormatAiNumber) {
  struct Case {
    std::int32_t ai, extra;
    bool ok;
    const char16_t* text;
  };
  const Case cases[] = {
      {0, 0, true, u"00"},      {5, 7, true, u"05"},      {1, 0, true, u"01"},
      {315, 3, true, u"3153"},  {310, 2, true, u"3102"},  {400, 4, true, u"400"},
      {905, 0, true, u"905"},   {3102, 5, true, u"3102"}, {703, 1, true, u"7031"},
      {7030, 0, true, u"7030"}, {8005, 2, true, u"8005"}, {21, 0, true, u"21"},
      {14, 0, false, u"14"},    {199, 0, false, u"199"},   {999, 0, true, u"999"},
  };
  for (const Case& c : cases) {
    std::u16string text = u"old";
    EXPECT_EQ(g_aiInformation.FormatAiNumber(c.ai, c.extra, text), c.ok) << c.ai;
    EXPECT_EQ(text, c.text) << c.ai;
  }
}

TEST(AiInformation, GetAiDescription) {
  std::u16string description, format;
  std::int32_t digits = 0;
  ASSERT_TRUE(g_aiInformation.GetAiDescription(3103, description, format, digits));
  EXPECT_EQ(description, u"Nettogewicht in Kilogramm");
  EXPECT_EQ(format, u"n4+n6");
  EXPECT_EQ(digits, 4);
  ASSERT_TRUE(g_aiInformation.GetAiDescription(8100, description, format, digits));
  EXPECT_EQ(description, u"Coupon extended code - NSC + offer code");
  EXPECT_EQ(format, u"n4+n1+n5");
  description = u"kept";
  digits = 9;
  EXPECT_FALSE(g_aiInformation.GetAiDescription(5, description, format, digits));
  EXPECT_EQ(description, u"kept");
  EXPECT_EQ(digits, 9);
}

bool OtherWords(std::uint32_t id, std::u16string* text) {
  if (id != 23001) return false;
  *text = u"GTIN";
  return true;
}

TEST(AiInformation, DescriptionsFollowTheResources) {
  CAiInformation ai(OtherWords);
  std::u16string description, format;
  std::int32_t digits = 0;
  ASSERT_TRUE(ai.GetAiDescription(1, description, format, digits));
  EXPECT_EQ(description, u"GTIN");
  ASSERT_TRUE(ai.GetAiDescription(2, description, format, digits));
  EXPECT_EQ(description, u"EAN Nummer der in der Transporteinheit enthaltenen Waren");
}

}  // namespace
