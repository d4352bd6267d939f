// Default content records of device variables, by field kind and device type.
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>

#include "codes/fielddb/LayoutFieldVar.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "codes/fielddb/GofLayFieldDataFactory.h"
#include "devfield/fielddata/GofLayFieldShapeData.h"
#include "platform/Tick.h"

namespace {

using C = CGofLayFieldCodeData;

std::unique_ptr<CGofLayFieldData> Make(int kind, const std::u16string& value, DeviceType type = kDeviceVy) {
  CLayoutFieldVar v;
  v.SetKind(kind);
  v.SetDefaultValue(value);
  v.SetDeviceType(type);
  return CGofLayFieldDataFactory::CreateFieldData(&v);
}

TEST(GofLayFieldDataFactoryTest, OneRecordPerKind) {
  for (int kind : {kLayLine, kLayRect, kLayText, kLayCode, kLayLogo, kLayRegion, kLaySimpleText, kLayStatistics,
                   kLayClock}) {
    auto d = Make(kind, u"1");
    ASSERT_NE(d, nullptr) << kind;
    EXPECT_EQ(d->GetType(), kind);
  }
  for (int kind : {0, 3, 5, 12, 99, -1}) EXPECT_EQ(Make(kind, u"1"), nullptr) << kind;
  EXPECT_EQ(CGofLayFieldDataFactory::CreateFieldData(nullptr), nullptr);
}

TEST(GofLayFieldDataFactoryTest, TextsFromTheDefaultValue) {
  auto text = Make(kLayText, u"123");
  EXPECT_EQ(static_cast<CGofLayFieldTextData&>(*text).GetText(), u"123\r\n123");
  EXPECT_TRUE(static_cast<CGofLayFieldTextData&>(*text).GetText2().empty());
  EXPECT_EQ(static_cast<CGofLayFieldTextData&>(*Make(kLayText, u"")).GetText(), u"\r\n");
  EXPECT_EQ(static_cast<CGofLayFieldSimpleTextData&>(*Make(kLaySimpleText, u"가격")).GetText(), u"가격");
  auto stat = Make(kLayStatistics, u"Wert");
  for (int i = 0; i < CGofLayFieldStatData::kValues; ++i)
    EXPECT_EQ(static_cast<CGofLayFieldStatData&>(*stat).GetValue(i), 0);
  EXPECT_TRUE(static_cast<CGofLayFieldStatData&>(*stat).GetText().empty());
}

TEST(GofLayFieldDataFactoryTest, LogoAndRegionNumbersFromTheDefaultValue) {
  const std::pair<std::u16string, std::uint32_t> cases[] = {
      {u"12", 12},       {u"12a", 12},           {u"abc", 0},   {u"", 0},
      {u"  \t42", 42},   {u"+7", 7},             {u"-5", static_cast<std::uint32_t>(-5)},
      {u"1 2", 1},       {u"99999999999", 0xFFFFFFFFu}};
  for (const auto& [value, number] : cases) {
    for (int kind : {kLayLogo, kLayRegion}) {
      auto d = Make(kind, value);
      EXPECT_EQ(static_cast<CGofLayFieldNumberData&>(*d).GetNumber(), number) << kind;
    }
  }
}

TEST(GofLayFieldDataFactoryTest, ClockShowsTheTimeOfCreation) {
  const plat::LocalTime before = plat::GetLocalTime();
  auto d = Make(kLayClock, u"Uhrzeit");
  const plat::LocalTime after = plat::GetLocalTime();
  const auto& clock = static_cast<CGofLayFieldClockData&>(*d);
  EXPECT_EQ(clock.GetText(), u"Uhrzeit");
  const int made = clock.GetTime().hour * 3600 + clock.GetTime().minute * 60 + clock.GetTime().second;
  const int from = before.hour * 3600 + before.minute * 60 + before.second;
  const int to = after.hour * 3600 + after.minute * 60 + after.second;
  if (from <= to) {  // not across midnight
    EXPECT_GE(made, from);
    EXPECT_LE(made, to);
  }
}

TEST(GofLayFieldDataFactoryTest, BarcodeSettingsByDeviceType) {
  struct Case {
    DeviceType type;
    std::uint32_t flags, height;
  };
  const Case cases[] = {{kDeviceQo, 513, 0},         {kDeviceVy, 8363, 0},        {kDeviceLabelPrinter, 8363, 0},
                        {kDeviceRy, 8363, 80},       {kDeviceFe2, 8363, 0},       {kDeviceTzaChina, 513, 0},
                        {kDeviceTzaKorea, 513, 0},   {kDeviceTzaThailand, 513, 0}, {0, 8363, 0}};
  for (const Case& c : cases) {
    auto d = Make(kLayCode, u"4012345678901", c.type);
    const auto& code = static_cast<C&>(*d);
    EXPECT_EQ(code.GetValue(C::CODE_FLAGS), c.flags) << c.type;
    EXPECT_EQ(code.GetValue(C::CODE_HEIGHT), c.height) << c.type;
    EXPECT_EQ(code.GetValue(C::CODE_DOTS), 2u);
    EXPECT_EQ(code.GetValue(C::CODE_RATIO), 1u);
    EXPECT_EQ(code.GetValue(C::CODE_DP10MM), 80u);
    for (C::Value v : {C::CODE_ID, C::CODE_ID_LINEAR, C::CODE_COLS, C::CODE_CORR_LEV, C::CODE_UPC_SUPSC, C::CODE_ROWS,
                       C::CODE_SSIZE_LIN, C::CODE_SSIZE_COMP, C::CODE_PRINT_LIN})
      EXPECT_EQ(code.GetValue(v), 0u) << v;
    const LayCodeData* r = code.GetLayCodeData();
    EXPECT_STREQ(r->data, "4012345678901");
    EXPECT_STREQ(r->composite, "4012345678901");
    EXPECT_STREQ(r->plain, "4012345678901");
  }
}

TEST(GofLayFieldDataFactoryTest, BarcodeStringsAreBytesAndTooLongOnesStayEmpty) {
  // Characters above U+00FF take their codes in the device's set (the euro sign of the Qo
  // set is 0x93); a character the set lacks leaves the strings empty, never its low byte.
  auto d = Make(kLayCode, u"\u20ACA\u00C4", kDeviceQo);
  const std::uint8_t* bytes = nullptr;
  std::size_t n = 0;
  static_cast<C&>(*d).GetCodeBytes(&bytes, &n);
  EXPECT_EQ(n, 0u) << "the default record's stored length is 0";
  ASSERT_EQ(std::strlen(reinterpret_cast<const char*>(bytes)), 3u);
  EXPECT_EQ(bytes[0], 0x93);
  EXPECT_EQ(bytes[1], 'A');
  EXPECT_EQ(bytes[2], 0xC4);
  EXPECT_STREQ(static_cast<C&>(*d).GetLayCodeData()->plain, "\x93" "A\xC4");
  auto refused = Make(kLayCode, u"\u0141A", kDeviceVy);
  EXPECT_STREQ(static_cast<C&>(*refused).GetLayCodeData()->data, "");
  EXPECT_STREQ(static_cast<C&>(*refused).GetLayCodeData()->composite, "");

  auto big = Make(kLayCode, std::u16string(C::kMaxBytes + 1, u'9'));
  ASSERT_NE(big, nullptr);
  const LayCodeData* r = static_cast<C&>(*big).GetLayCodeData();
  EXPECT_STREQ(r->data, "");
  EXPECT_STREQ(r->composite, "");
  EXPECT_STREQ(r->plain, "");
  EXPECT_EQ(static_cast<C&>(*big).GetValue(C::CODE_DP10MM), 80u);
}

TEST(GofLayFieldDataFactoryTest, ShapeRecordsAssignOnlyTheirOwnKind) {
  CGofLayFieldLineData line, line2;
  CGofLayFieldRectData rect;
  EXPECT_TRUE(line.Assign(line2));
  EXPECT_TRUE(line.Assign(line));
  EXPECT_FALSE(line.Assign(rect));
  EXPECT_FALSE(rect.Assign(line));
  EXPECT_TRUE(rect.Assign(rect));
}

}  // namespace
