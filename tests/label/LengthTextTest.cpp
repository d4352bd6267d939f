// Lengths as the grid and the dialogs show and read them: the text of a value in both units
// and both styles, typed texts read back, and unit switches that keep the stored length.
#include <gtest/gtest.h>

#include "foundation/EditRules.h"
#include "label/LengthText.h"

namespace {

using namespace qel;

// The cases are written for a user whose decimal separator is ",".
class LengthText : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = NumericLocale();
    NumericLocale().decimalSeparator = u',';
  }
  void TearDown() override { NumericLocale() = saved_; }

 private:
  TYNumericLocale saved_;
};

TEST_F(LengthText, ShownTextOfAValue) {
  struct Case {
    int micrometres, dpm, unit;
    LengthStyle style;
    const char16_t* text;
  } cases[] = {
      {1250, 8000, kUnitDots, LengthStyle::kGrid, u"10 Dot"},
      {1250, 8000, kUnitMillimetres, LengthStyle::kGrid, u"1,25 mm"},
      {1250, 8000, kUnitMillimetres, LengthStyle::kEdit, u"1,25 mm"},
      {12500, 8000, kUnitMillimetres, LengthStyle::kGrid, u"12,5 mm"},
      {12500, 8000, kUnitMillimetres, LengthStyle::kEdit, u"12,50 mm"},
      {10000, 8000, kUnitMillimetres, LengthStyle::kGrid, u"10 mm"},
      {12345, 8000, kUnitMillimetres, LengthStyle::kGrid, u"12,34 mm"},
      {12345, 8000, kUnitDots, LengthStyle::kGrid, u"99 Dot"},
      {-1220, 8000, kUnitMillimetres, LengthStyle::kGrid, u"-1,22 mm"},
      {-50, 8000, kUnitMillimetres, LengthStyle::kEdit, u"-0,05 mm"},
      {8000, 8000, kUnitMillimetres, LengthStyle::kEdit, u"8,00 mm"},
      {833, 12000, kUnitDots, LengthStyle::kGrid, u"10 Dot"},
      {63, 8000, kUnitDots, LengthStyle::kGrid, u"1 Dot"},
      {10, 8000, kUnitDots, LengthStyle::kGrid, u"0 Dot"},
  };
  for (const Case& c : cases) {
    CLengthValue v(c.style, c.micrometres, nullptr, c.dpm, c.unit);
    EXPECT_EQ(v.Text(), c.text) << c.micrometres << " at " << c.dpm;
  }
}

TEST_F(LengthText, TypedTextReadBack) {
  struct Case {
    const char16_t* typed;
    int unit, dpm, before, after;
    const char16_t* shown;
  } cases[] = {
      {u"12,346", kUnitMillimetres, 8000, 0, 12350, u"12,35 mm"},
      {u"12.346 mm", kUnitMillimetres, 8000, 0, 12350, u"12,35 mm"},
      {u"  7", kUnitMillimetres, 8000, 0, 7000, u"7 mm"},
      {u"+2,5", kUnitMillimetres, 8000, 0, 2500, u"2,5 mm"},
      // Negative lengths round half away from zero, as positive ones do.
      {u"-1,234", kUnitMillimetres, 8000, 0, -1230, u"-1,23 mm"},
      {u"-1,235", kUnitMillimetres, 8000, 0, -1240, u"-1,24 mm"},
      {u"1,235", kUnitMillimetres, 8000, 0, 1240, u"1,24 mm"},
      {u"10 Dot", kUnitDots, 8000, 0, 1250, u"10 Dot"},
      {u"-3", kUnitDots, 8000, 0, -375, u"-3 Dot"},
      {u"10", kUnitDots, 12000, 0, 833, u"10 Dot"},
      // Unreadable text keeps the length whole, in either unit.
      {u"abc", kUnitMillimetres, 8000, 12345, 12345, u"12,34 mm"},
      {u"abc", kUnitDots, 8000, 12345, 12345, u"99 Dot"},
      {u"mm", kUnitMillimetres, 8000, 500, 500, u"0,5 mm"},
      {u"inf", kUnitMillimetres, 8000, 500, 500, u"0,5 mm"},
      // Beyond 32 bits of micrometres: the largest length, not a wrapped one.
      {u"99999999999", kUnitMillimetres, 8000, 0, 2147483640, u"2147483,64 mm"},
  };
  for (const Case& c : cases) {
    std::int32_t member = -7;
    CLengthValue v(LengthStyle::kGrid, c.before, &member, c.dpm, c.unit);
    v.ParseValue(true, c.typed);
    EXPECT_EQ(v.GetMicrometres(), c.after) << std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed));
    EXPECT_EQ(member, c.after);
    EXPECT_EQ(v.Text(), c.shown);
  }
}

TEST_F(LengthText, EmptyGridTextReadsTheShownText) {
  CLengthValue grid(LengthStyle::kGrid, 1250, nullptr, 8000, kUnitMillimetres);
  grid.ParseValue(true, u"");
  EXPECT_EQ(grid.GetMicrometres(), 1250);
  CLengthValue edit(LengthStyle::kEdit, 1250, nullptr, 8000, kUnitMillimetres);
  edit.ParseValue(true, u"");
  EXPECT_EQ(edit.GetMicrometres(), 1250);
}

// Switching the unit only shows the length anew: 12345 micrometres stay 12345 however often
// the user toggles, and the bound member with them.
TEST_F(LengthText, UnitRoundTripKeepsEveryLength) {
  for (int um : {12345, 1, 63, -1234, 99999, 2147483647}) {
    for (int dpm : {6000, 7500, 8000, 12000}) {
      std::int32_t member = 0;
      CLengthValue v(LengthStyle::kGrid, um, &member, dpm, kUnitMillimetres);
      for (int i = 0; i < 3; ++i) {
        v.UpdateUnit(kUnitDots, true);
        EXPECT_EQ(v.Text().back(), u't');
        v.UpdateUnit(kUnitMillimetres, true);
        EXPECT_EQ(v.Text().back(), u'm');
      }
      EXPECT_EQ(v.GetMicrometres(), um) << dpm;
      EXPECT_EQ(member, um);
    }
  }
  CLengthValue v(LengthStyle::kGrid, 12345, nullptr, 8000, kUnitMillimetres);
  v.UpdateUnit(kUnitDots, true);
  EXPECT_EQ(v.Text(), u"99 Dot");
  v.UpdateUnit(kUnitMillimetres, true);
  EXPECT_EQ(v.Text(), u"12,34 mm");
}

TEST_F(LengthText, BoundMemberChangedElsewhereIsTaken) {
  std::int32_t member = 0;
  CLengthValue v(LengthStyle::kGrid, 1000, &member, 8000, kUnitDots);
  member = 2500;
  EXPECT_EQ(v.GetMicrometres(), 2500);
  v.TakeBound();
  EXPECT_EQ(v.Text(), u"20 Dot");
  v.SetDots(4);
  EXPECT_EQ(member, 500);
  EXPECT_EQ(v.GetDots(), 4);
}

// The grid and the dialogs follow the user's separator, whichever it is, and read either
// separator back; a separator handed in by the owner wins.
TEST_F(LengthText, BothStylesUseTheUsersSeparator) {
  struct Case {
    char16_t user, given;
    LengthStyle style;
    const char16_t *shown, *typed;
    int after;
  } cases[] = {
      {u'.', kUserDecimalSeparator, LengthStyle::kGrid, u"12.5 mm", u"3,25", 3250},
      {u'.', kUserDecimalSeparator, LengthStyle::kEdit, u"12.50 mm", u"3,25", 3250},
      {u',', kUserDecimalSeparator, LengthStyle::kGrid, u"12,5 mm", u"3.25", 3250},
      {u',', kUserDecimalSeparator, LengthStyle::kEdit, u"12,50 mm", u"3,25 mm", 3250},
      {u',', u'.', LengthStyle::kEdit, u"12.50 mm", u"3,25", 3250},
  };
  for (const Case& c : cases) {
    NumericLocale().decimalSeparator = c.user;
    CLengthValue v(c.style, 12500, nullptr, 8000, kUnitMillimetres, c.given);
    EXPECT_EQ(v.Text(), c.shown) << static_cast<char>(c.user);
    v.ParseValue(true, c.typed);
    EXPECT_EQ(v.GetMicrometres(), c.after) << static_cast<char>(c.user);
  }
}

}  // namespace
