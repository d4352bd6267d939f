// Content records of every field kind as the engine fields take them.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "codes/fielddb/LayoutFieldVar.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "codes/fielddb/GofLayFieldDataFactory.h"
#include "devfield/fielddata/GofLayFieldHandOver.h"
#include "devfield/fielddata/GofLayFieldShapeData.h"
#include "engine/LayFixture.h"
#include "engine/lay/LayStatClock.h"

namespace {

using laytest::LabelTest;
using laytest::R;

// GetLayFieldContent sets the arguments that suit the record's kind and leaves the others empty,
// zero or null.
TEST(GofLayFieldHandOverTest, ArgumentsByKind) {
  CGofLayFieldTextData text;
  // The text mixes both line ends. CR LF is shortened to LF, a lone LF stays, and the umlaut
  // becomes the two UTF-8 bytes C3 A4.
  text.SetText(u"A\r\nB\n\u00e4");
  text.SetText2(u"%s");  // the format text stays with the designer
  GofLayFieldContent c = GetLayFieldContent(text);
  EXPECT_EQ(c.text, "A\nB\n\xC3\xA4");
  EXPECT_EQ(c.code, nullptr);
  EXPECT_EQ(c.time, nullptr);

  CGofLayFieldSimpleTextData simple;
  simple.SetText(u"가격 价格");
  EXPECT_EQ(GetLayFieldContent(simple).text, "\xEA\xB0\x80\xEA\xB2\xA9 \xE4\xBB\xB7\xE6\xA0\xBC");

  CGofLayFieldRgnData region;
  region.SetNumber(101);
  c = GetLayFieldContent(region);
  EXPECT_EQ(c.number, 101u);
  EXPECT_TRUE(c.text.empty());

  CGofLayFieldCodeData code;
  // The content points into the record and does not copy it, so the record has to live until the
  // engine has taken the data. The same holds for the time of a clock.
  EXPECT_EQ(GetLayFieldContent(code).code, code.GetLayCodeData());

  CGofLayFieldClockData clock;
  clock.SetTime(9, 45, 30);
  clock.SetText(u"Zeit\r\n");
  c = GetLayFieldContent(clock);
  EXPECT_EQ(c.time, &clock.GetTime());
  EXPECT_EQ(c.text, "Zeit\n");

  CGofLayFieldStatData stat;
  stat.SetText(u"Statistik");
  CGofLayFieldLineData line;
  // A statistics record hands over nothing even though its text is set, just like a line. The list
  // names its element type because the two pointers have different types.
  for (const CGofLayFieldData* d : std::initializer_list<const CGofLayFieldData*>{&stat, &line}) {
    c = GetLayFieldContent(*d);
    EXPECT_TRUE(c.text.empty());
    EXPECT_EQ(c.number, 0u);
    EXPECT_EQ(c.code, nullptr);
    EXPECT_EQ(c.time, nullptr);
  }
}

// The default record of each kind of variable, handed to an engine field of that kind and
// read back from what the engine holds.
TEST_F(LabelTest, DefaultRecordsOfEveryKindReachTheEngine) {
  Label(80, 80);
  struct Case {
    int kind;
    const char16_t* value;
    void (*check)(const LayField&);
  };
  // Each check has no captures, so it fits the plain function pointer. The value 12a gives 12, the
  // number in front of the letter. The region number 65637 is 65536 + 101, so 101 is left in 16
  // bits. The text field expects the default value twice, with a line feed between.
  const Case cases[] = {
      {kLayLine, u"", [](const LayField& f) { EXPECT_EQ(f.content.address, nullptr); }},
      {kLayRect, u"", [](const LayField& f) { EXPECT_EQ(f.content.address, nullptr); }},
      {kLayText, u"Käse",
       [](const LayField& f) { EXPECT_STREQ(static_cast<const char*>(f.content.address), "K\xC3\xA4se\nK\xC3\xA4se"); }},
      {kLaySimpleText, u"1,99",
       [](const LayField& f) { EXPECT_STREQ(static_cast<const char*>(f.content.address), "1,99"); }},
      {kLayLogo, u"12a", [](const LayField& f) { EXPECT_EQ(f.content.number, 12u); }},
      // The engine keeps 16 bits of a number.
      {kLayRegion, u"65637", [](const LayField& f) { EXPECT_EQ(f.content.number, 101u); }},
      {kLayCode, u"4012345678901",
       [](const LayField& f) {
         const auto* held = static_cast<const LayCodeData*>(f.content.address);
         ASSERT_NE(held, nullptr);
         // The one default value fills all three strings of a code record.
         EXPECT_STREQ(held->data, "4012345678901");
         EXPECT_EQ(held->dataLength, 13);  // measured by the engine
         EXPECT_STREQ(held->composite, "4012345678901");
         EXPECT_STREQ(held->plain, "4012345678901");
         // The test sets only kind, value and device type, so these numbers are the defaults that
         // come with the created record.
         EXPECT_EQ(held->moduleWidth, 2);
         EXPECT_EQ(held->flags, 8363u);
         EXPECT_EQ(held->dotsPer10mm, 80);
       }},
      {kLayStatistics, u"", [](const LayField& f) { EXPECT_NE(f.content.address, nullptr); }},
      {kLayClock, u"Uhr",
       [](const LayField& f) {
         const auto* held = static_cast<const ClockRecord*>(f.content.address);
         ASSERT_NE(held, nullptr);
         EXPECT_STREQ(held->caption, "Uhr");
         // The test sets no time, so only the range of the hour can be checked.
         EXPECT_GE(held->hours, 0);
         EXPECT_LT(held->hours, 24);
       }},
  };
  int y = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    CLayoutFieldVar v;
    v.SetKind(k.kind);
    v.SetDefaultValue(k.value);
    v.SetDeviceType(kDeviceVy);
    auto record = CGofLayFieldDataFactory::CreateFieldData(&v);
    ASSERT_NE(record, nullptr);
    // Each field gets a strip 8 high below the last one. Nine kinds take 72 of the 80 available.
    LayField* f = Field(k.kind, R(0, y, 80, y + 8));
    y += 8;
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(SetLayFieldContent(f, record.get()), kGofOk);
    record.reset();  // the engine holds its own copy
    k.check(*f);
  }
}

TEST_F(LabelTest, ARecordOfAnotherKindIsRefused) {
  Label(40, 40);
  LayField* text = Field(kLayText, R(0, 0, 40, 20));
  CGofLayFieldTextData good;
  good.SetText(u"gut");
  // The accepted text is the known content that the refused calls below must leave in place.
  ASSERT_EQ(SetLayFieldContent(text, &good), kGofOk);

  CGofLayFieldIconData logo;
  logo.SetNumber(3);
  CGofLayFieldSimpleTextData simple;
  simple.SetText(u"anders");
  CGofLayFieldCodeData code;
  // The simple text record is refused although it holds a text as well: the kind of the record has
  // to match the field, not just its content.
  for (const CGofLayFieldData* d : std::initializer_list<const CGofLayFieldData*>{&logo, &simple, &code}) {
    EXPECT_EQ(SetLayFieldContent(text, d), kGofBadArgument) << int(d->GetType());
    EXPECT_STREQ(static_cast<const char*>(text->content.address), "gut");
  }
  // A null record and a null field give the same error, and a null record does not clear the
  // field.
  EXPECT_EQ(SetLayFieldContent(text, nullptr), kGofBadArgument);
  EXPECT_EQ(SetLayFieldContent(nullptr, &good), kGofBadArgument);
  EXPECT_STREQ(static_cast<const char*>(text->content.address), "gut");
}

}  // namespace
