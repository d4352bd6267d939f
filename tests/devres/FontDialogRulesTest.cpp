// What the font dialogs make of their fields.
#include <gtest/gtest.h>

#include "devres/fonts/FontDialogRules.h"
#include "devres/fonts/VyFont.h"

namespace {

TEST(FontDialogRules, PageBoxesGiveTheirBits) {
  EXPECT_EQ(FontPageBitsOf(false, false, false, false, false), 0u);
  EXPECT_EQ(FontPageBitsOf(true, false, false, false, false), 0x01u);
  EXPECT_EQ(FontPageBitsOf(false, true, false, false, false), 0x02u);
  EXPECT_EQ(FontPageBitsOf(false, false, true, false, false), 0x04u);
  EXPECT_EQ(FontPageBitsOf(false, false, false, true, false), 0x08u);
  EXPECT_EQ(FontPageBitsOf(false, false, false, false, true), 0x10u);
  EXPECT_EQ(FontPageBitsOf(true, true, true, true, true), 0x1Fu);
}

TEST(FontDialogRules, FieldsAndTexts) {
  EXPECT_EQ(LimitFontNumber(5), 60);
  EXPECT_EQ(LimitFontNumber(99), 78);
  EXPECT_EQ(LimitFontNumber(70), 70);
  EXPECT_EQ(DeviceFontNameOf(u"Bitstream Vera Sans Mono"), u"Bitstream Vera ");
  EXPECT_EQ(DeviceFontNameOf(u"Arial"), u"Arial");
  EXPECT_EQ(FontDescription(u"Bitstream Vera Sans Mono", 75), u"Bitstream Vera Sans Mono - 7 pt");
  EXPECT_EQ(FontSourcePath(u"D:\\fonts\\test.bin"), u"D:\\fonts\\test.c");
  EXPECT_EQ(FontSourcePath(u"/tmp/fonts/test"), u"/tmp/fonts/test.c");
  EXPECT_EQ(FontSourcePath(u"/tmp/f.d/test"), u"/tmp/f.d/test.c");
  EXPECT_EQ(FontSourcePath(u"/tmp/test.c"), u"/tmp/test.c");
}

}  // namespace
