// Content records of layout fields: kinds, copies, assignment and what the engine takes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "devfield/fielddata/GofLayFieldData.h"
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
  // The order must match the array of records above, as both are read with the same index.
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
  // A refused Assign leaves the target as it was.
  EXPECT_EQ(region.GetNumber(), 0u);

  text.SetText(u"eins");
  text.SetText2(u"zwei");
  CGofLayFieldTextData copy;
  // The call goes through the base class and must still carry over both texts of the derived
  // record.
  CGofLayFieldData& base = copy;
  EXPECT_TRUE(base.Assign(text));
  EXPECT_EQ(copy.GetText(), u"eins");
  EXPECT_EQ(copy.GetText2(), u"zwei");
  EXPECT_FALSE(simple.Assign(text));
  EXPECT_TRUE(simple.GetText().empty());
  // Assigning a record to itself counts as success.
  EXPECT_TRUE(copy.Assign(copy));

  // Index 3 is past the values a record keeps: the copy gives 0 for it, not 99. Index 2 shows that
  // the sign survives the copy.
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

// Building a std::string from a null pointer is undefined, so null is turned into a visible word
// that a failing check can print.
std::string Str(const char* p) { return p ? std::string(p) : std::string("<null>"); }

TEST(GofLayFieldDataTest, CodeDataCopiesOwnTheirStrings) {
  auto original = std::make_unique<CGofLayFieldCodeData>();
  original->SetValue(CGofLayFieldCodeData::CODE_ID, 0x12345);  // kept in 16 bits
  original->SetValue(CGofLayFieldCodeData::CODE_FLAGS, 0x80000001u);
  // Only the low 8 bits are kept, so 0x101 is expected back as 1.
  original->SetValue(CGofLayFieldCodeData::CODE_PRINT_LIN, 0x101);
  // The zero in the middle makes the length matter. With the length 3 all bytes are kept, while a
  // length of 0 would measure the string and stop after the first.
  const std::uint8_t withZero[] = {'1', 0, '2'};
  ASSERT_TRUE(original->SetCodeBytes(withZero, 3));
  // U+0080 has to become the single byte 0x80. The expected length of 3 depends on that, as UTF-8
  // would need two bytes for it.
  ASSERT_TRUE(original->SetCompositeString(u"\u0080AB"));
  ASSERT_TRUE(original->SetPlainBytes("plain"));

  CGofLayFieldCodeData copy(*original);
  CGofLayFieldCodeData assigned;
  // The target already holds a string, so the assignment has to replace content and not just fill
  // an empty record.
  assigned.SetCodeBytes(reinterpret_cast<const std::uint8_t*>("old"), 0);
  assigned = *original;
  // The original is changed and then destroyed. A copy that shared its strings would now show the
  // new bytes or point to freed memory.
  original->SetCodeBytes(reinterpret_cast<const std::uint8_t*>("changed"), 0);
  original.reset();  // the copies point into their own strings

  for (const CGofLayFieldCodeData* c : {&copy, &assigned}) {
    const LayCodeData* d = c->GetLayCodeData();
    EXPECT_EQ(d->type, 0x2345);
    EXPECT_EQ(d->flags, 0x80000001u);
    EXPECT_EQ(d->printLinear, 1);
    EXPECT_EQ(d->dataLength, 3);
    EXPECT_EQ(std::memcmp(d->data, withZero, 3), 0);
    // A terminating zero follows the counted bytes, so the data can also be read as a C string.
    EXPECT_EQ(d->data[3], 0);
    EXPECT_EQ(d->compositeLength, 3);
    EXPECT_EQ(static_cast<unsigned char>(d->composite[0]), 0x80);
    EXPECT_EQ(Str(d->plain), "plain");
    const std::uint8_t* bytes = nullptr;
    std::size_t n = 0;
    c->GetCompositeBytes(&bytes, &n);
    EXPECT_EQ(n, 3u);
    // The getter hands out the record's own pointer and makes no copy, so the bytes last only as
    // long as the record holds them.
    EXPECT_EQ(static_cast<const void*>(bytes), static_cast<const void*>(d->composite));
  }
  const CGofLayFieldCodeData& self = assigned;  // a self-assignment the compiler does not flag
  // The strings must survive being source and target at once.
  assigned = self;
  EXPECT_EQ(Str(assigned.GetLayCodeData()->plain), "plain");
}

TEST(GofLayFieldDataTest, CodeDataLengthsNeverPassTheBytesHeld) {
  CGofLayFieldCodeData c;
  // A new record has empty strings and not null pointers, so its data can be read straight away.
  EXPECT_EQ(c.GetLayCodeData()->dataLength, 0);
  EXPECT_STREQ(c.GetLayCodeData()->data, "");
  ASSERT_TRUE(c.SetCodeBytes(reinterpret_cast<const std::uint8_t*>("1234"), 0));
  c.SetValue(CGofLayFieldCodeData::CODE_SSIZE_LIN, 2);
  EXPECT_EQ(c.GetValue(CGofLayFieldCodeData::CODE_SSIZE_LIN), 2u);
  // A length above the bytes held is cut down to them: 500 becomes 4 for the string 1234. The
  // composite string is empty, so its length of 9 becomes 0.
  c.SetValue(CGofLayFieldCodeData::CODE_SSIZE_LIN, 500);
  EXPECT_EQ(c.GetValue(CGofLayFieldCodeData::CODE_SSIZE_LIN), 4u);
  c.SetValue(CGofLayFieldCodeData::CODE_SSIZE_COMP, 9);
  EXPECT_EQ(c.GetValue(CGofLayFieldCodeData::CODE_SSIZE_COMP), 0u);
  // One byte more than the limit is refused by both setters and the old string stays, while
  // exactly kMaxBytes characters are accepted.
  const std::string tooLong(CGofLayFieldCodeData::kMaxBytes + 1, 'x');
  EXPECT_FALSE(c.SetCodeBytes(reinterpret_cast<const std::uint8_t*>(tooLong.data()), tooLong.size()));
  EXPECT_FALSE(c.SetCodeString(std::u16string(tooLong.size(), u'x')));
  EXPECT_STREQ(c.GetLayCodeData()->data, "1234");
  EXPECT_TRUE(c.SetCodeString(std::u16string(CGofLayFieldCodeData::kMaxBytes, u'7')));
  EXPECT_EQ(c.GetValue(CGofLayFieldCodeData::CODE_SSIZE_LIN), static_cast<std::int64_t>(CGofLayFieldCodeData::kMaxBytes));
  EXPECT_TRUE(c.SetPlainBytes(nullptr));
  EXPECT_STREQ(c.GetLayCodeData()->plain, "");
}

// GetCodeBytes and GetCompositeBytes give the length the engine takes, not the string's size.
TEST(GofLayFieldDataTest, CodeDataReportsTheStoredLengths) {
  using C = CGofLayFieldCodeData;
  C c;
  ASSERT_TRUE(c.SetCodeBytes(reinterpret_cast<const std::uint8_t*>("12345"), 0));
  ASSERT_TRUE(c.SetCompositeBytes(reinterpret_cast<const std::uint8_t*>("ABC"), 0));
  c.SetValue(C::CODE_SSIZE_LIN, 3);
  c.SetValue(C::CODE_SSIZE_COMP, 0);
  const std::uint8_t* bytes = nullptr;
  // The preset 99 makes sure that the getter really writes the length.
  std::size_t n = 99;
  c.GetCodeBytes(&bytes, &n);
  EXPECT_EQ(n, 3u);
  // A smaller length does not shorten the stored string. The pointer still shows all five bytes,
  // so a caller has to go by the length.
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes), "12345");
  c.GetCompositeBytes(&bytes, &n);
  EXPECT_EQ(n, 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes), "ABC");

  // Null bytes change nothing.
  EXPECT_TRUE(c.SetCodeBytes(nullptr, 0));
  // With a null pointer the length of 7 is ignored, and the call still returns true.
  EXPECT_TRUE(c.SetCompositeBytes(nullptr, 7));
  EXPECT_TRUE(c.SetPlainBytes("plain"));
  EXPECT_TRUE(c.SetPlainBytes(nullptr));
  EXPECT_STREQ(c.GetLayCodeData()->data, "12345");
  EXPECT_EQ(c.GetValue(C::CODE_SSIZE_LIN), 3);
  EXPECT_STREQ(c.GetLayCodeData()->composite, "ABC");
  EXPECT_STREQ(c.GetLayCodeData()->plain, "plain");

  // A copy goes through the byte setters with the other's lengths: 3 keeps three bytes, 0
  // measures the string again.
  const C copy(c);
  copy.GetCodeBytes(&bytes, &n);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), n), "123");
  EXPECT_STREQ(copy.GetLayCodeData()->data, "123");
  copy.GetCompositeBytes(&bytes, &n);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), n), "ABC");
  EXPECT_EQ(copy.GetValue(C::CODE_SSIZE_COMP), 3);
  EXPECT_STREQ(copy.GetLayCodeData()->plain, "plain");
  // A zero inside the bytes: the length keeps it, a length of 0 ends the string there.
  const std::uint8_t withZero[] = {'1', 0, '2'};
  ASSERT_TRUE(c.SetCodeBytes(withZero, 3));
  C second;
  second = c;
  second.GetCodeBytes(&bytes, &n);
  EXPECT_EQ(n, 3u);
  // A zero length makes the next copy measure the bytes itself. It finds the 1 in front of the
  // zero byte, so one byte is left of three.
  c.SetValue(C::CODE_SSIZE_LIN, 0);
  second = c;
  second.GetCodeBytes(&bytes, &n);
  EXPECT_EQ(n, 1u);
}

TEST(GofLayFieldDataTest, CodeDataSignedValuesReadBackSigned) {
  using C = CGofLayFieldCodeData;
  C c;
  // These values are held as signed 16-bit numbers. Of 0xFFFFFFFF the low half 0xFFFF reads back
  // as -1, and of 0x18000 the low half 0x8000 reads back as -32768.
  for (C::Value v : {C::CODE_ID, C::CODE_ID_LINEAR, C::CODE_DOTS, C::CODE_HEIGHT, C::CODE_RATIO, C::CODE_COLS,
                     C::CODE_CORR_LEV, C::CODE_UPC_SUPSC, C::CODE_ROWS, C::CODE_DP10MM}) {
    c.SetValue(v, static_cast<std::uint32_t>(-1));
    EXPECT_EQ(c.GetValue(v), -1) << v;
    c.SetValue(v, 0x18000);  // the low 16 bits
    EXPECT_EQ(c.GetValue(v), -32768) << v;
  }
  EXPECT_EQ(c.GetLayCodeData()->upcSupplement, -32768);
  // The flags use all 32 bits and are unsigned, so the top bit must not turn the value negative
  // when it is read back in a wider type.
  c.SetValue(C::CODE_FLAGS, 0xFFFFFFFFu);
  EXPECT_EQ(c.GetValue(C::CODE_FLAGS), 0xFFFFFFFFll);
  c.SetValue(C::CODE_PRINT_LIN, 0xFF);
  EXPECT_EQ(c.GetValue(C::CODE_PRINT_LIN), 255);
  // 40000 is above 32767, the largest signed 16-bit number, so a length treated like the values
  // above would come back negative.
  const std::string big(40000, '1');
  ASSERT_TRUE(c.SetCodeBytes(reinterpret_cast<const std::uint8_t*>(big.data()), big.size()));
  EXPECT_EQ(c.GetValue(C::CODE_SSIZE_LIN), 40000) << "lengths stay unsigned";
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
  // The code record goes in through its own argument, and the text, number and time arguments stay
  // empty.
  ASSERT_EQ(LayFieldSetData(code, nullptr, 0, record->GetLayCodeData(), nullptr), kGofOk);
  // The record is destroyed before the field is read, so the checks below hold only if the engine
  // took copies of the strings.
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
  // A clock record passes only its time, in the last argument.
  ASSERT_EQ(LayFieldSetData(uhr, nullptr, 0, nullptr, &clock.GetTime()), kGofOk);
}

}  // namespace
