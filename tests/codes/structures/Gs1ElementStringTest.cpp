// GS1 code strings checked AI by AI: the element string of each AI, its check digit, the
// group separator after the element strings of variable length, and the checks of the data.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "StructureFixture.h"
#include "codes/structures/AiInformation.h"
#include "codes/structures/CheckDigits.h"
#include "codes/structures/CodeElementTable.h"

namespace {

using namespace cstest;

const std::u16string kGs = u"\u0080";

// The element strings GS1 predefines the length of, by their first two digits.
bool PredefinedLength(int ai) {
  while (ai > 99) ai /= 10;
  return (ai >= 0 && ai <= 4) || (ai >= 11 && ai <= 20) || (ai >= 31 && ai <= 36) || ai == 41;
}

// The AI of an element as it stands in the code string, without decimals.
std::u16string AiText(const std::u16string& name) {
  std::u16string digits = name.substr(2);
  for (const char16_t* four : {u"310", u"320", u"330", u"340", u"392", u"393"})
    if (digits == four) digits += u'0';
  return digits;
}

// The AI followed by its data and one more element string.
Built BuildWithFollower(std::int32_t element, const std::u16string& data) {
  CCodeStructure cs = Make(302, {{element}, {kKonstante, -1, -1, data}, {kAi21}, {kKonstante, -1, -1, u"X"}});
  return Build(cs);
}

struct Element {
  std::int32_t element;
  std::u16string data;
  std::u16string piece;  // AI and data as they stand in the code string
  bool separator;
};

TEST(Gs1ElementString, FixedAndVariableLengths) {
  const Element elements[] = {
      {kAi00, u"12345678901234567", u"00123456789012345675", false},
      {kAi01, u"0950110153000", u"0109501101530003", false},
      {kAi02, u"0950110153000", u"0209501101530003", false},
      {kAi10, u"ABC-12", u"10ABC-12", true},
      {18, u"240101", u"11240101", false},
      {19, u"240101", u"13240101", false},
      {kAi15, u"250630", u"15250630", false},
      {21, u"261231", u"17261231", false},
      {27, u"07", u"2007", false},
      {kAi21, u"SN 1", u"21SN 1", true},
      {204, u"X-1", u"240X-1", true},
      {22, u"12", u"3012", true},
      {kAi3102, u"001250", u"3102001250", false},
      {49, u"24", u"3724", true},
      {303, u"1999", u"39201999", true},
      {33, u"PO-7", u"400PO-7", true},
      {50, u"4012345000009", u"4104012345000009", false},
      {50, u"401234500000", u"4104012345000009", false},
      {54, u"12345", u"42012345", true},
      {55, u"276D-123", u"421276D-123", true},
      {177, u"276", u"422276", true},
      {182, u"ABC", u"7002ABC", true},
      {208, u"276ABC", u"7030276ABC", true},
      {56, u"001234", u"8005001234", true},
      {60, u"frei", u"90frei", true},
      {293, u"x", u"905x", true},
  };
  for (const Element& e : elements) {
    SCOPED_TRACE(U8(e.piece));
    const Built b = BuildWithFollower(e.element, e.data);
    EXPECT_TRUE(b.ok);
    EXPECT_EQ(b.error, kCsErrNone);
    EXPECT_EQ(U8(b.code), U8(e.piece + (e.separator ? kGs : u"") + u"21X"));
    // The last element string never takes a separator.
    CCodeStructure alone = Make(302, {{e.element}, {kKonstante, -1, -1, e.data}});
    EXPECT_EQ(U8(Build(alone).code), U8(e.piece));
  }
}

// Every AI element of the table: data of its full length give its element string, with a
// separator exactly where GS1 does not predefine the length.
TEST(Gs1ElementString, EveryAiElement) {
  int seen = 0;
  for (const CodeElementRow& row : CodeElementRows()) {
    const std::u16string name = row.name;
    if (!name.starts_with(u"AI")) continue;
    ++seen;
    SCOPED_TRACE(U8(name));
    const int ai = std::stoi(U8(name.substr(2)));
    CAiInformation::TYAiInfo info;
    ASSERT_TRUE(g_aiInformation.FindAi(ai, &info));
    const TYAiPart& whole = info.parts.at(0);
    const bool takesCheckDigit = ai <= 2;
    // Digits where the data begin with numeric pieces, some letters after them.
    int leadingDigits = 0;
    for (std::size_t p = 1; p < info.parts.size() && !info.parts[p].alphanumeric; ++p)
      leadingDigits += info.parts[p].maxLength;
    std::string data;
    for (int i = 0; i < whole.maxLength - (takesCheckDigit ? 1 : 0); ++i) {
      const bool letter = whole.alphanumeric && i >= leadingDigits && i % 3 == 2;
      data += static_cast<char>(letter ? 'A' + i % 26 : '0' + (i * 7 + 3) % 10);
    }
    std::string full = data;
    if (takesCheckDigit) {
      full += '?';
      EanCheckDigit(full.data(), static_cast<std::int16_t>(full.size()));
    }
    const Built b = BuildWithFollower(row.id, qel::Utf8ToUtf16(data));
    EXPECT_TRUE(b.ok) << b.error;
    const std::u16string piece = AiText(name) + qel::Utf8ToUtf16(full);
    EXPECT_EQ(U8(b.code), U8(piece + (PredefinedLength(ai) ? u"" : kGs) + u"21X"));
    EXPECT_EQ(U8(b.plain), "(" + U8(AiText(name)) + ") " + full + " (21) X");
  }
  EXPECT_GT(seen, 80);
}

struct BadData {
  std::int32_t element;
  std::u16string data;
  std::int32_t error;
};

TEST(Gs1ElementString, DataThatDoNotFitTheirAi) {
  const BadData cases[] = {
      {kAi01, u"09501101530001", kCsErrTooLong},  // 15 digits with the check digit
      {kAi01, u"095011015300", kCsErrTooShort},
      {kAi10, u"123456789012345678901", kCsErrTooLong},
      {kAi15, u"25063", kCsErrTooShort},
      {55, u"27A123", kCsErrNotNumeric},
      {kAi3102, u"12a456", kCsErrNotNumeric},
  };
  for (const BadData& c : cases) {
    SCOPED_TRACE(U8(c.data));
    CCodeStructure last = Make(302, {{kAi21}, {kKonstante, -1, -1, u"X"}, {c.element}, {kKonstante, -1, -1, c.data}});
    Built b = Build(last);
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.error, c.error);
    // An AI that fails anywhere fails the structure, not only the last one.
    CCodeStructure first = Make(302, {{c.element}, {kKonstante, -1, -1, c.data}, {kAi21}, {kKonstante, -1, -1, u"X"}});
    b = Build(first);
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.error, c.error);
  }
}

TEST(Gs1ElementString, ValueCutToItsDigitsIsReported) {
  CCodeStructure cs = Make(302, {{kAi3102}, {kGewicht, kSixDigits}, {kAi10}, {kKonstante, -1, -1, u"A"}});
  Contents contents{{kVarWeight, u"12345678"}};
  const Built b = Build(cs, &contents);
  EXPECT_TRUE(b.ok) << "the element string itself is sound";
  EXPECT_EQ(b.error, kCsErrValueTooLong);
  EXPECT_EQ(U8(b.code), "310234567810A");
}

TEST(Gs1ElementString, LinesBeforeTheFirstAiAndEmptyLines) {
  // An empty first line lets a non-AI line stand before the first AI; it is dropped.
  CCodeStructure cs = Make(302, {{kCsNone}, {kKonstante, -1, -1, u"lost"}, {kAi10}, {kCsNone}, {kKonstante, -1, -1, u"A"}});
  const Built b = Build(cs);
  EXPECT_TRUE(b.ok);
  EXPECT_EQ(U8(b.code), "10A");
  EXPECT_EQ(U8(b.plain), "(10) A");
}

TEST(Gs1ElementString, MiddleCheckDigitInsideAnElementString) {
  CCodeStructure cs = Make(302, {{kAi10}, {kMiddlePz}, {kPreis, kFourDigits}});
  Contents contents{{kVarPrice, u"1234"}};
  const Built b = Build(cs, &contents);
  EXPECT_TRUE(b.ok);
  EXPECT_EQ(U8(b.code), "1091234");
  CCodeStructure dangling = Make(302, {{kAi10}, {kKonstante, -1, -1, u"7"}, {kMiddlePz}});
  const Built d = Build(dangling);
  EXPECT_FALSE(d.ok);
  EXPECT_EQ(d.error, kCsErrMiddleCheckDigit);
  EXPECT_EQ(d.code.find(kMiddleCheckDigitPlaceholder), std::u16string::npos);
}

}  // namespace
