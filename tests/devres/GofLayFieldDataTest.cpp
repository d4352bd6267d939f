// Content records of layout fields: kinds, copies, assignment and what the engine takes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "devres/fielddata/GofLayFieldCodeData.h"
#include "devres/fielddata/GofLayFieldData.h"
#include "engine/LayFixture.h"

namespace {

using laytest::LabelTest;
using laytest::R;

TEST(GofLayFieldDataTest, KindsAndAssignOnlyWithinAKind) {
  CGofLayFieldTextData text;
  CGofLayFieldSimpleTextData simple;
  CGofLayFieldIconData logo;
  CGofLayFieldRgnData region;
  CGofLayFieldStatData stat;
  CGofLayFieldClockData clock;
  CGofLayFieldCodeData code;
  const CGofLayFieldData* all[] = {&text, &simple, &logo, &region, &stat, &clock, &code};
  const LayFieldKind kinds[] = {kLayText, kLaySimpleText, kLayLogo, kLayRegion, kLayStatistics, kLayClock, kLayCode};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(all[i]->GetType(), kinds[i]);
  EXPECT_EQ(logo.GetNumber(), 0u);
  EXPECT_EQ(region.GetNumber(), 0u);

  logo.SetNumber(12);
  CGofLayFieldIconData other;
  EXPECT_TRUE(other.Assign(logo));
  EXPECT_EQ(other.GetNumber(), 12u);
  // A region holds a number too, but is another kind.
  EXPECT_FALSE(region.Assign(logo));
  EXPECT_EQ(region.GetNumber(), 0u);

  text.SetText(u"eins");
  text.SetText2(u"zwei");
  CGofLayFieldTextData copy;
  CGofLayFieldData& base = copy;
  EXPECT_TRUE(base.Assign(text));
  EXPECT_EQ(copy.GetText(), u"eins");
  EXPECT_EQ(copy.GetText2(), u"zwei");
  EXPECT_FALSE(simple.Assign(text));
  EXPECT_TRUE(simple.GetText().empty());
  EXPECT_TRUE(copy.Assign(copy));

  stat.SetValue(0, 7), stat.SetValue(2, -3), stat.SetValue(3, 99);
  stat.SetText(u"Statistik");
  CGofLayFieldStatData stat2;
  EXPECT_TRUE(stat2.Assign(stat));
  EXPECT_EQ(stat2.GetValue(0), 7);
  EXPECT_EQ(stat2.GetValue(2), -3);
  EXPECT_EQ(stat2.GetValue(3), 0);
  EXPECT_EQ(stat2.GetText(), u"Statistik");

  clock.SetTime(10, 20, 30);
  CGofLayFieldClockData clock2;
  EXPECT_TRUE(clock2.Assign(clock));
  EXPECT_EQ(clock2.GetTime().minute, 20);
  EXPECT_FALSE(clock2.Assign(code));
}

std::string Str(const char* p) { return p ? std::string(p) : std::string("<null>"); }

TEST(GofLayFieldDataTest, CodeDataCopiesOwnTheirStrings) {
  auto original = std::make_unique<CGofLayFieldCodeData>();
  original->SetValue(CGofLayFieldCodeData::CODE_ID, 0x12345);  // kept in 16 bits
  original->SetValue(CGofLayFieldCodeData::CODE_FLAGS, 0x80000001u);
  original->SetValue(CGofLayFieldCodeData::CODE_PRINT_LIN, 0x101);
  const std::uint8_t withZero[] = {'1', 0, '2'};
  ASSERT_TRUE(original->SetCodeBytes(withZero, 3));
  ASSERT_TRUE(original->SetCompositeString(u"\u0080AB"));
  ASSERT_TRUE(original->SetPlainBytes("plain"));

  CGofLayFieldCodeData copy(*original);
  CGofLayFieldCodeData assigned;
  assigned.SetCodeBytes(reinterpret_cast<const std::uint8_t*>("old"), 0);
  assigned = *original;
  original->SetCodeBytes(reinterpret_cast<const std::uint8_t*>("changed"), 0);
  original.reset();  // the copies point into their own strings

  for (const CGofLayFieldCodeData* c : {&copy, &assigned}) {
    const LayCodeData* d = c->GetLayCodeData();
    EXPECT_EQ(d->type, 0x2345);
    EXPECT_EQ(d->flags, 0x80000001u);
    EXPECT_EQ(d->printLinear, 1);
    EXPECT_EQ(d->dataLength, 3);
    EXPECT_EQ(std::memcmp(d->data, withZero, 3), 0);
    EXPECT_EQ(d->data[3], 0);
    EXPECT_EQ(d->compositeLength, 3);
    EXPECT_EQ(static_cast<unsigned char>(d->composite[0]), 0x80);
    EXPECT_EQ(Str(d->plain), "plain");
    const std::uint8_t* bytes = nullptr;
    std::size_t n = 0;
    c->GetCompositeBytes(&bytes, &n);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(static_cast<const void*>(bytes), static_cast<const void*>(d->composite));
  }
  assigned = assigned;
  EXPECT_EQ(Str(assigned.GetLayCodeData()->plain), "plain");
}

TEST(GofLayFieldDataTest, CodeDataLengthsNeverPassTheBytesHeld) {
  CGofLayFieldCodeData c;
  EXPECT_EQ(c.GetLayCodeData()->dataLength, 0);
  EXPECT_STREQ(c.GetLayCodeData()->data, "");
  ASSERT_TRUE(c.SetCodeBytes(reinterpret_cast<const std::uint8_t*>("1234"), 0));
  c.SetValue(CGofLayFieldCodeData::CODE_SSIZE_LIN, 2);
  EXPECT_EQ(c.GetValue(CGofLayFieldCodeData::CODE_SSIZE_LIN), 2u);
  c.SetValue(CGofLayFieldCodeData::CODE_SSIZE_LIN, 500);
  EXPECT_EQ(c.GetValue(CGofLayFieldCodeData::CODE_SSIZE_LIN), 4u);
  c.SetValue(CGofLayFieldCodeData::CODE_SSIZE_COMP, 9);
  EXPECT_EQ(c.GetValue(CGofLayFieldCodeData::CODE_SSIZE_COMP), 0u);
  const std::string tooLong(CGofLayFieldCodeData::kMaxBytes + 1, 'x');
  EXPECT_FALSE(c.SetCodeBytes(reinterpret_cast<const std::uint8_t*>(tooLong.data()), tooLong.size()));
  EXPECT_FALSE(c.SetCodeString(std::u16string(tooLong.size(), u'x')));
  EXPECT_STREQ(c.GetLayCodeData()->data, "1234");
  EXPECT_TRUE(c.SetCodeString(std::u16string(CGofLayFieldCodeData::kMaxBytes, u'7')));
  EXPECT_EQ(c.GetValue(CGofLayFieldCodeData::CODE_SSIZE_LIN), CGofLayFieldCodeData::kMaxBytes);
  EXPECT_TRUE(c.SetPlainBytes(nullptr));
  EXPECT_STREQ(c.GetLayCodeData()->plain, "");
}

// The records as the designer hands them to the engine fields.
TEST_F(LabelTest, RecordsGoIntoTheEngineFields) {
  Label(40, 40);
  LayField* code = Field(6, R(0, 0, 40, 20));
  auto record = std::make_unique<CGofLayFieldCodeData>();
  record->SetValue(CGofLayFieldCodeData::CODE_ID, 13);
  record->SetValue(CGofLayFieldCodeData::CODE_DOTS, 2);
  record->SetCodeString(u"4012345678901");
  record->SetPlainString(u"text");
  ASSERT_EQ(LayFieldSetData(code, nullptr, 0, record->GetLayCodeData(), nullptr), kGofOk);
  record.reset();
  const LayCodeData* held = static_cast<const LayCodeData*>(code->content.address);
  EXPECT_EQ(held->type, 13);
  EXPECT_EQ(held->moduleWidth, 2);
  EXPECT_EQ(held->dataLength, 13);
  EXPECT_STREQ(held->data, "4012345678901");
  EXPECT_STREQ(held->plain, "text");

  CGofLayFieldClockData clock;
  clock.SetTime(9, 45, 30);
  LayField* uhr = Field(40, R(0, 20, 20, 40));
  ASSERT_EQ(LayFieldSetData(uhr, nullptr, 0, nullptr, &clock.GetTime()), kGofOk);
}

}  // namespace
