// What the logo dialogs make of their fields, and how the bitmap views scroll.
#include <gtest/gtest.h>

#include "devres/logos/BitmapScroll.h"
#include "devres/logos/LogoDialogRules.h"
#include "foundation/TextConv.h"

namespace {

TEST(LogoDialogRules, NumbersAreLimitedWhenTheFieldIsLeft) {
  struct Case {
    std::int32_t typed, newLogo, properties;
  } cases[] = {
      {0, 1, 1}, {1, 1, 1}, {9999, 9999, 9999}, {10000, 9999, 9999}, {12345, 9999, 9999}, {-5, 1, 9999}, {31, 31, 31},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LimitNewLogoNumber(c.typed), c.newLogo) << c.typed;
    EXPECT_EQ(LimitLogoPropertiesNumber(c.typed), c.properties) << c.typed;
  }
}

TEST(LogoDialogRules, ProportionalSideRoundsHalvesAwayFromZero) {
  // A picture of 300 x 200.
  EXPECT_EQ(ProportionalSide(200, 150, 300), 100);
  EXPECT_EQ(ProportionalSide(200, 100, 300), 67);
  EXPECT_EQ(ProportionalSide(300, 100, 200), 150);
  EXPECT_EQ(ProportionalSide(3, 1, 2), 2);  // 1.5
  EXPECT_EQ(ProportionalSide(200, 0, 300), 0);
}

TEST(LogoDialogRules, MillimetresAtTheThreeResolutions) {
  EXPECT_EQ(LogoMillimetres(160, 80, 7.5), u"21.3 x 10.7");
  EXPECT_EQ(LogoMillimetres(160, 80, 8), u"20.0 x 10.0");
  EXPECT_EQ(LogoMillimetres(160, 80, 12), u"13.3 x 6.7");
}

TEST(LogoDialogRules, NameFromThePictureFile) {
  EXPECT_EQ(LogoNameFromPath(u"/home/a/Firmenlogo_Haupt_2009.png"), u"Firmenlogo_Haup");
  EXPECT_EQ(LogoNameFromPath(u"C:\\bilder\\kuh.bmp"), u"kuh");
  EXPECT_EQ(LogoNameFromPath(u"/a.b/logo"), u"logo");
  EXPECT_EQ(LogoNameFromPath(u"/x/archiv.tar.gz"), u"archiv.tar");
}

TEST(BitmapScroll, BarsFollowTheBitmapAndTheRoomTheyTake) {
  struct Case {
    int bw, bh;
    bool horizontal, vertical;
    int clientWidth, clientHeight;
  } cases[] = {
      {50, 50, false, false, 100, 100},    // fits: top left on grey, no bars
      {150, 50, true, false, 100, 84},     // too wide
      {50, 150, false, true, 84, 100},     // too high
      {90, 150, true, true, 84, 84},       // slightly narrower, but high: both bars
      {84, 150, false, true, 84, 100},     // still fits beside the vertical bar
      {100, 90, false, false, 100, 100},   // exactly as wide
      {101, 90, true, true, 84, 84},       // the horizontal bar leaves too little height
  };
  for (const Case& c : cases) {
    BitmapScroll s;
    s.Arrange(100, 100, c.bw, c.bh, 16);
    EXPECT_EQ(s.horizontalBar, c.horizontal) << c.bw << "x" << c.bh;
    EXPECT_EQ(s.verticalBar, c.vertical) << c.bw << "x" << c.bh;
    EXPECT_EQ(s.clientWidth, c.clientWidth) << c.bw << "x" << c.bh;
    EXPECT_EQ(s.clientHeight, c.clientHeight) << c.bw << "x" << c.bh;
  }
}

TEST(BitmapScroll, RequestsMoveAndStopAtTheEnds) {
  BitmapScroll s;
  s.Arrange(100, 100, 50, 300, 16);  // client height stays 100
  ASSERT_EQ(s.clientHeight, 100);
  EXPECT_EQ(s.Scroll(false, ScrollCode::kPageDown, 0), 20);
  EXPECT_EQ(s.Scroll(false, ScrollCode::kLineDown, 0), 1);
  EXPECT_EQ(s.Scroll(false, ScrollCode::kBottom, 0), 1);  // top and bottom move one pixel
  EXPECT_EQ(s.Scroll(false, ScrollCode::kTop, 0), 0);
  EXPECT_EQ(s.Scroll(false, ScrollCode::kPageUp, 0), 0);
  EXPECT_EQ(s.Scroll(false, ScrollCode::kThumb, 150), 150);
  EXPECT_EQ(s.Scroll(false, ScrollCode::kThumb, 500), 200);  // bitmap height - client height
  s.y = 195;
  EXPECT_EQ(s.Scroll(false, ScrollCode::kPageDown, 0), 200);
  s.y = 10;
  EXPECT_EQ(s.Scroll(false, ScrollCode::kPageUp, 0), 0);
  // An axis that fits does not move.
  EXPECT_EQ(s.Scroll(true, ScrollCode::kPageDown, 0), 0);
}

}  // namespace
