#include <gtest/gtest.h>

#include "exchange/qo/ParserDwuTables.h"
#include "tests/exchange/qo/QoLines.h"

using namespace qel;
using qotest::Bytes;
using qotest::Fill;
using qotest::Padded;

namespace {

// A text field (kind 4) of variable 131, SIZE not set, rotation code 2.
const std::string kHead =
    "0|12|01|0000262275|00010|00020|00200|00060|00004|00000|-01|00003|0000000000|0016777218|";

std::unique_ptr<TYfost> TextField() {
  auto f = std::make_unique<TYfost>();
  f->labelNumber = 12;
  f->sequenceNumber = 1;
  f->fieldKey = (4u << 16) | 131u;
  f->rect = {10, 20, 200, 60};
  f->constant = 4;
  f->font = 3;
  f->attrWord = 0x1000002;
  return f;
}

void ExpectSame(const TYfost& a, const TYfost& b) {
  EXPECT_EQ(a.recordFlag, b.recordFlag);
  EXPECT_EQ(a.labelNumber, b.labelNumber);
  EXPECT_EQ(a.sequenceNumber, b.sequenceNumber);
  EXPECT_EQ(a.fieldKey, b.fieldKey);
  EXPECT_EQ(a.rect, b.rect);
  EXPECT_EQ(a.constant, b.constant);
  EXPECT_EQ(a.pattern, b.pattern);
  EXPECT_EQ(a.size, b.size);
  EXPECT_EQ(a.font, b.font);
  EXPECT_EQ(a.regionNumber, b.regionNumber);
  EXPECT_EQ(a.attrWord, b.attrWord);
}

}  // namespace

TEST(FostLine, KnownLinesInBothFormsAreWrittenAndReadBack) {
  struct Case {
    const char* what;
    TableTextForm form;
    bool narrow;
    std::string textDevice, textUtf8;
    std::string area, readBack;
  };
  const std::string utf8 = "A@0AB \xE2\x82\xAC";
  const std::string long499 = std::string(499, 'x');
  const Case cases[] = {
      {"device codes", TableTextForm::kDeviceCode, false, "A@0AB \x80", utf8, Padded("A@0AB \x80", 500),
       "A@0AB \x80"},
      {"UTF-8", TableTextForm::kUtf8, false, "-", utf8, Padded(utf8, 1500), utf8},
      {"UTF-8 narrow", TableTextForm::kUtf8, true, "-", utf8, Padded(utf8, 500), utf8},
      {"UTF-8 narrow leaves out a cut euro sign", TableTextForm::kUtf8, true, "-",
       long499 + "\xE2\x82\xAC", Padded(long499, 500), long499},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FostList list;
    list.push_back(TextField());
    Fill(list[0]->textDevice, c.textDevice);
    Fill(list[0]->textUtf8, c.textUtf8);
    CParserDwuTables codec;
    CTableTextMemFile file;
    ASSERT_TRUE(codec.WriteFost(c.form, c.narrow, &list, &file));
    EXPECT_EQ(file.GetData(), kHead + c.area + "\r\n");

    const std::string& text = file.GetData();
    auto r = codec.ParseFost(c.form, text.data(), text.size() - 2);
    ASSERT_TRUE(r);
    ExpectSame(*r, *TextField());
    if (c.form == TableTextForm::kUtf8) {
      EXPECT_EQ(Bytes(r->textUtf8, r->textUtf8.size()), Padded(c.readBack, TYfost::kTextUtf8Size));
      EXPECT_EQ(r->textDevice[0], 0);
    } else {
      EXPECT_EQ(Bytes(r->textDevice, r->textDevice.size()), Padded(c.readBack, TYfost::kTextDeviceSize));
      EXPECT_EQ(r->textUtf8[0], 0);
    }
  }
}

TEST(FostLine, ListRoundTripKeepsValuesAndLongTexts) {
  FostList list;
  list.push_back(TextField());
  Fill(list[0]->textUtf8, std::string(1500, 'T'));  // the whole area
  auto region = std::make_unique<TYfost>();
  region->sequenceNumber = 2;
  region->fieldKey = (10u << 16) | 7u;
  region->regionNumber = 4000000000u;  // prints as a negative "%010d"
  region->rect = {0, 0, 65535, 65535};
  region->pattern = 12;
  region->size = 999;
  region->font = 0;
  list.push_back(std::move(region));

  CParserDwuTables codec;
  CTableTextMemFile file;
  ASSERT_TRUE(codec.WriteFost(TableTextForm::kUtf8, false, &list, &file));
  auto lines = qotest::SplitLines(file.GetData());
  ASSERT_EQ(lines.size(), 2u);
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].size(), 87u + 1500u);
    auto r = codec.ParseFost(TableTextForm::kUtf8, lines[i].data(), lines[i].size());
    ASSERT_TRUE(r) << DescribeTableTextIssue(codec.GetLastIssue());
    ExpectSame(*r, *list[i]);
    EXPECT_EQ(r->textUtf8, list[i]->textUtf8);
  }
}

TEST(FostLine, SizeNotSetTravelsAsMinusOne) {
  const std::string line = kHead;
  CParserDwuTables codec;
  auto r = codec.ParseFost(TableTextForm::kDeviceCode, line.data(), line.size());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->size, -1);
  EXPECT_EQ(r->textDevice[0], 0);
}
