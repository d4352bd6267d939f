#include "foundation/EditRules.h"

#include <gtest/gtest.h>

#include "foundation/TextConv.h"

namespace {

using namespace qel;

const TYNumericLocale kPeriod{u'.', u'-'};

NumericEditState Edit(std::u16string text, std::int32_t selStart, std::int32_t selEnd, std::uint16_t decimals = 6,
                      bool allowNegative = true) {
  NumericEditState e;
  e.text = std::move(text);
  e.selStart = selStart;
  e.selEnd = selEnd;
  e.decimals = decimals;
  e.allowNegative = allowNegative;
  return e;
}

TEST(EditRules, NumericKeysAreJudgedByTextCaretAndLimits) {
  struct Case {
    const char* what;
    NumericKey key;
    NumericEditState edit;
    KeyVerdict verdict;
  } cases[] = {
      {"digit into an empty edit", NumericKey::kDigit, Edit(u"", 0, 0, 2), KeyVerdict::kPass},
      {"third decimal", NumericKey::kDigit, Edit(u"12.34", 5, 5, 2), KeyVerdict::kRefuse},
      {"digit before the separator", NumericKey::kDigit, Edit(u"12.34", 1, 1, 2), KeyVerdict::kPass},
      {"digit over a selected decimal", NumericKey::kDigit, Edit(u"12.34", 4, 5, 2), KeyVerdict::kPass},
      {"second separator at the end", NumericKey::kKeypadDecimal, Edit(u"1.5", 3, 3), KeyVerdict::kRefuse},
      {"separator right before the first", NumericKey::kKeypadDecimal, Edit(u"1.5", 1, 1), KeyVerdict::kPass},
      {"separator without decimals", NumericKey::kKeypadDecimal, Edit(u"15", 2, 2, 0), KeyVerdict::kRefuse},
      {"digit in front of the sign", NumericKey::kDigit, Edit(u"-5", 0, 0), KeyVerdict::kRefuse},
      {"minus in front of a number", NumericKey::kKeypadMinus, Edit(u"5", 0, 0), KeyVerdict::kPass},
      {"second minus", NumericKey::kKeypadMinus, Edit(u"-5", 0, 0), KeyVerdict::kRefuse},
      {"minus over a selected sign", NumericKey::kKeypadMinus, Edit(u"-5", 0, 1), KeyVerdict::kPass},
      {"minus behind the start", NumericKey::kKeypadMinus, Edit(u"5", 1, 1), KeyVerdict::kRefuse},
      {"minus where negatives are not allowed", NumericKey::kKeypadMinus, Edit(u"", 0, 0, 6, false),
       KeyVerdict::kRefuse},
      {"main keyboard's minus", NumericKey::kIgnored, Edit(u"5", 0, 0), KeyVerdict::kSwallow},
      {"space", NumericKey::kSpace, Edit(u"5", 1, 1), KeyVerdict::kRefuse},
      {"backspace", NumericKey::kOther, Edit(u"5", 1, 1), KeyVerdict::kPass},
      {"copy", NumericKey::kCopyCutPaste, Edit(u"5", 0, 1), KeyVerdict::kPass},
  };
  for (const auto& c : cases) EXPECT_EQ(JudgeNumericKey(c.key, c.edit, kPeriod), c.verdict) << c.what;
}

TEST(EditRules, TheClipboardGivesItsNumericPrefix) {
  EXPECT_EQ(NumericPrefix(u"  12.345xyz", true, 2, kPeriod), u"12.345");
  EXPECT_EQ(NumericPrefix(u"\t-3", true, 2, kPeriod), u"-3");
  EXPECT_EQ(NumericPrefix(u"-3", false, 2, kPeriod), u"");  // the sign refuses the whole text
  EXPECT_EQ(NumericPrefix(u"12x3", true, 0, kPeriod), u"12");
  EXPECT_EQ(NumericPrefix(u"1.2.3", true, 2, kPeriod), u"1.2");
  EXPECT_EQ(NumericPrefix(u"abc", true, 2, kPeriod), u"");
  EXPECT_EQ(NumericPrefix(u"1,5", true, 2, TYNumericLocale{u',', u'-'}), u"1,5");
}

TEST(EditRules, PastingKeepsOneSeparatorAndTheAllowedDecimals) {
  NumericPasteResult r = PasteNumber(Edit(u"", 0, 0, 2), NumericPrefix(u"  12.345xyz", true, 2, kPeriod), kPeriod);
  EXPECT_FALSE(r.refused);
  EXPECT_EQ(r.text, u"12.34");
  EXPECT_EQ(r.caret, 5);

  r = PasteNumber(Edit(u"1.5", 3, 3, 3), u"2.25", kPeriod);  // the text's separator stays: "2" goes in
  EXPECT_EQ(r.text, u"1.52");
  EXPECT_EQ(r.caret, 4);

  r = PasteNumber(Edit(u"1.5", 0, 3, 3), u"2.25", kPeriod);  // pasted over the whole text
  EXPECT_EQ(r.text, u"2.25");

  r = PasteNumber(Edit(u"9", 0, 0, 2), u"1.239", kPeriod);  // "1.2399": surplus decimals go
  EXPECT_EQ(r.text, u"1.23");
  EXPECT_EQ(r.caret, 4);

  EXPECT_TRUE(PasteNumber(Edit(u"5", 1, 1), u"", kPeriod).refused);
  EXPECT_TRUE(PasteNumber(Edit(u"5", 1, 1), u"-3", kPeriod).refused);   // a sign only at the start
  EXPECT_TRUE(PasteNumber(Edit(u"-5", 2, 2), u"3", kPeriod).refused);   // nothing into a signed text
  EXPECT_FALSE(PasteNumber(Edit(u"-5", 0, 2), u"3", kPeriod).refused);
  EXPECT_EQ(PasteNumber(Edit(u"5", 0, 0), u"-3", kPeriod).text, u"-35");
}

TEST(EditRules, TheListEntryIsFoundByTheBeginningOfTheText) {
  const std::vector<std::u16string> fruit = {u"Apfel", u"Birne", u"Banane"};
  EXPECT_EQ(FindEntryStartingWith(fruit, u"B"), 1);
  EXPECT_EQ(FindEntryStartingWith(fruit, u"ba"), 2);  // case does not matter
  EXPECT_EQ(FindEntryStartingWith(fruit, u"Bx"), -1);
  EXPECT_EQ(FindEntryStartingWith(fruit, u""), -1);
  EXPECT_EQ(FindEntryStartingWith(fruit, u"Birnen"), -1);
  EXPECT_EQ(ChooseEntryOnLeave(fruit, u"Bx"), 1);
  EXPECT_EQ(ChooseEntryOnLeave(fruit, u"Bana"), 2);
  EXPECT_EQ(ChooseEntryOnLeave(fruit, u"Zitrone"), 0);
  EXPECT_EQ(ChooseEntryOnLeave({}, u"Bx"), -1);
}

}  // namespace
