// The default layout of a new label per device type, kept with the application defaults.
#include <gtest/gtest.h>

#include <string>

#include "foundation/DefaultAttributes.h"
#include "foundation/Registry.h"
#include "label/LayoutAttrs.h"
#include "support/TempDir.h"

namespace {

using namespace qel;

class Defaults : public ::testing::Test {
 protected:
  qeltest::TempDir dir_;  // also points both registry roots into itself
  CRegistry user_{HKEY_CURRENT_USER};
};

CLayoutAttrs Printer() {
  CLayoutAttrs a;
  a.DEVICE_TYPE = kDeviceLabelPrinter;
  a.DPM = 12000, a.ID = 42, a.NAME = u"Versand", a.FONTPAGE = 3;
  a.LABEL_X = 100000, a.LABEL_Y = 70000, a.POS_X = 1500, a.POS_Y = 2500, a.SIZE_X = 104000, a.SIZE_Y = 76000;
  a.DISTANCE = 3000, a.REVERSION = 1, a.SPEED = 75, a.FORM_FEED = 400;
  a.ADJUST_X = -500, a.ADJUST_Y = -20, a.OFFS_TOP = 100, a.OFFS_BOTTOM = 200;
  a.HEAD_LENGTH = 10400, a.ROTATION = 4;
  return a;
}

TEST_F(Defaults, LayoutDefaultsRoundTripUnderTheirDeviceType) {
  const CLayoutAttrs saved = Printer();
  ASSERT_TRUE(CDefaultAttributes::SaveLayoutDefaults(&saved));
  std::uint32_t dpm = 0;
  EXPECT_TRUE(user_.ReadDword(u"SOFTWARE\\HALVORN\\Qelstudio\\Settings\\6", u"DotsPerMeter", dpm));
  EXPECT_EQ(dpm, 12000u);

  CLayoutAttrs loaded;
  loaded.HEAD_LENGTH = 7777, loaded.ROTATION = 8;
  ASSERT_TRUE(CDefaultAttributes::LoadLayoutDefaults(&loaded, kDeviceLabelPrinter));
  EXPECT_EQ(loaded.HEAD_LENGTH, 7777);  // not stored: kept
  EXPECT_EQ(loaded.ROTATION, 8);
  loaded.HEAD_LENGTH = saved.HEAD_LENGTH, loaded.ROTATION = saved.ROTATION;
  EXPECT_TRUE(loaded.IsEqual(saved));

  // Another type has its own key: what is missing there comes from a new label.
  CLayoutAttrs other = Printer();
  ASSERT_TRUE(CDefaultAttributes::LoadLayoutDefaults(&other, kDeviceVy));
  CLayoutAttrs fresh;
  fresh.DEVICE_TYPE = kDeviceVy;
  fresh.HEAD_LENGTH = other.HEAD_LENGTH, fresh.ROTATION = other.ROTATION;
  EXPECT_TRUE(other.IsEqual(fresh));
}

TEST_F(Defaults, MissingLayoutValuesTakeThoseOfANewLabel) {
  const CLayoutAttrs saved = Printer();
  CDefaultAttributes::SaveLayoutDefaults(&saved);
  const std::u16string key = u"SOFTWARE\\HALVORN\\Qelstudio\\Settings\\6";
  for (const char16_t* name : {u"DotsPerMeter", u"LayoutName", u"FontPage", u"PrinterAdjustmentX"})
    ASSERT_TRUE(user_.Delete(key, std::u16string_view(name)));
  CLayoutAttrs a = Printer();
  a.DPM = 6000, a.NAME = u"vorher";
  CDefaultAttributes::LoadLayoutDefaults(&a, kDeviceLabelPrinter);
  EXPECT_EQ(a.DPM, 8000);
  EXPECT_EQ(a.NAME, u"Layout");
  EXPECT_EQ(a.FONTPAGE, 0);
  EXPECT_EQ(a.ADJUST_X, 0);
  EXPECT_EQ(a.ADJUST_Y, -20);
  EXPECT_EQ(a.ID, 42);
}

TEST_F(Defaults, RyFontPageIsStoredAsChosen) {
  CLayoutAttrs ry;
  ry.DEVICE_TYPE = kDeviceRy;
  ry.SetFontpage(4);  // the engine would get 2
  CDefaultAttributes::SaveLayoutDefaults(&ry);
  std::uint32_t page = 0;
  EXPECT_TRUE(user_.ReadDword(u"SOFTWARE\\HALVORN\\Qelstudio\\Settings\\8", u"FontPage", page));
  EXPECT_EQ(page, 4u);
  CLayoutAttrs back;
  CDefaultAttributes::LoadLayoutDefaults(&back, kDeviceRy);
  EXPECT_EQ(back.GetFontpage(true), 4);
  EXPECT_EQ(back.GetFontpage(false), 2);
}

TEST_F(Defaults, NoAttributesNoLayoutDefaults) {
  EXPECT_FALSE(CDefaultAttributes::SaveLayoutDefaults(nullptr));
  EXPECT_FALSE(CDefaultAttributes::LoadLayoutDefaults(nullptr, kDeviceQo));
}

}  // namespace
