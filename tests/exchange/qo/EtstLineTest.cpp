#include <gtest/gtest.h>

#include "exchange/qo/ParserDwuTables.h"
#include "tests/exchange/qo/QoLines.h"

using namespace qel;
using qotest::Bytes;
using qotest::Fill;
using qotest::Padded;

namespace {

// Label 12 of 400 x 316 dots, rotation code 2, reversion mode at 8000 dots per metre.
const std::string kHead =
    "0|12|12|00001|00004|00000|00000|00400|00316|0016777218|16|00003|00400|00000|";

std::unique_ptr<TYetst> Label12() {
  auto e = std::make_unique<TYetst>();
  e->labelNumber = 12;
  e->fieldLabelNumber = 12;
  e->coords = {1, 4, 0, 0, 400, 316};
  e->attrWord = 0x1000002;
  e->gap = 16;
  e->labelFlags = 3;
  e->labelWidth = 400;
  return e;
}

std::string WriteOne(TableTextForm form, bool narrow, std::unique_ptr<TYetst> e) {
  EtstList list;
  list.push_back(std::move(e));
  CParserDwuTables codec;
  CTableTextMemFile file;
  EXPECT_TRUE(codec.WriteEtst(form, narrow, &list, &file)) << DescribeTableTextIssue(codec.GetLastIssue());
  return file.GetData();
}

void ExpectSame(const TYetst& a, const TYetst& b) {
  EXPECT_EQ(a.recordFlag, b.recordFlag);
  EXPECT_EQ(a.labelNumber, b.labelNumber);
  EXPECT_EQ(a.fieldLabelNumber, b.fieldLabelNumber);
  EXPECT_EQ(a.coords, b.coords);
  EXPECT_EQ(a.attrWord, b.attrWord);
  EXPECT_EQ(a.gap, b.gap);
  EXPECT_EQ(a.labelFlags, b.labelFlags);
  EXPECT_EQ(a.labelWidth, b.labelWidth);
  EXPECT_EQ(a.formFeed, b.formFeed);
}

struct EtstCase {
  const char* what;
  TableTextForm form;
  bool narrow;
  std::string nameDevice;
  std::string nameUtf8;
  std::string area;      // the name area of the line
  std::string readBack;  // the name bytes the form's buffer holds after reading
};

}  // namespace

TEST(EtstLine, KnownLinesInBothFormsAreWrittenAndReadBack) {
  const std::string utf8 = "K\xC3\xA4se 1 kg";
  const std::string long19 = "ABCDEFGHIJKLMNOPQRS";
  const EtstCase cases[] = {
      {"device codes", TableTextForm::kDeviceCode, false, "Etikett \x8E", utf8,
       Padded("Etikett \x8E", 20), "Etikett \x8E"},
      {"device codes, narrow changes nothing", TableTextForm::kDeviceCode, true, "Etikett \x8E", utf8,
       Padded("Etikett \x8E", 20), "Etikett \x8E"},
      {"UTF-8", TableTextForm::kUtf8, false, "x", utf8, Padded(utf8, 60), utf8},
      {"UTF-8 narrow", TableTextForm::kUtf8, true, "x", utf8, Padded(utf8, 20), utf8},
      {"UTF-8 narrow leaves out a character the width would cut", TableTextForm::kUtf8, true, "x",
       long19 + "\xC3\xA4", Padded(long19, 20), long19},
      {"a full device-code name", TableTextForm::kDeviceCode, false, "ABCDEFGHIJKLMNOPQRSTU", utf8,
       "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
  };
  for (const EtstCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto e = Label12();
    Fill(e->nameDevice, c.nameDevice);
    Fill(e->nameUtf8, c.nameUtf8);
    std::string text = WriteOne(c.form, c.narrow, std::move(e));
    EXPECT_EQ(text, kHead + c.area + "\r\n");

    CParserDwuTables codec;
    auto r = codec.ParseEtst(c.form, text.data(), text.size() - 2);
    ASSERT_TRUE(r);
    ExpectSame(*r, *Label12());
    if (c.form == TableTextForm::kUtf8) {
      EXPECT_EQ(Bytes(r->nameUtf8, r->nameUtf8.size()), Padded(c.readBack, TYetst::kNameUtf8Size));
      EXPECT_EQ(Bytes(r->nameDevice, r->nameDevice.size()), Padded("", TYetst::kNameDeviceSize));
    } else {
      EXPECT_EQ(Bytes(r->nameDevice, r->nameDevice.size()), Padded(c.readBack, TYetst::kNameDeviceSize));
      EXPECT_EQ(Bytes(r->nameUtf8, r->nameUtf8.size()), Padded("", TYetst::kNameUtf8Size));
    }
  }
}

TEST(EtstLine, ListRoundTripKeepsEveryValueAndTheWholeUtf8Name) {
  EtstList list;
  auto a = Label12();
  Fill(a->nameUtf8, "\xE4\xB8\xAD\xE6\x96\x87 label with a name of sixty bytes in UTF-8 ......");
  list.push_back(std::move(a));
  auto b = std::make_unique<TYetst>();  // the constructed defaults
  list.push_back(std::move(b));
  auto c = std::make_unique<TYetst>();
  c->recordFlag = 9;
  c->labelNumber = -5;
  c->fieldLabelNumber = 99;
  c->coords = {1, 4, 65535, 0, 65535, 65535};
  c->attrWord = 0xFFFFFFFF;  // "%010d" gives -000000001
  c->gap = -9;
  c->labelFlags = 65535;
  c->formFeed = 12345;
  Fill(c->nameUtf8, std::string(60, 'N'));
  list.push_back(std::move(c));

  CParserDwuTables codec;
  CTableTextMemFile file;
  ASSERT_TRUE(codec.WriteEtst(TableTextForm::kUtf8, false, &list, &file));
  auto lines = qotest::SplitLines(file.GetData());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[2].find("|-000000001|"), std::string::npos);
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].size(), 136u);
    auto r = codec.ParseEtst(TableTextForm::kUtf8, lines[i].data(), lines[i].size());
    ASSERT_TRUE(r) << DescribeTableTextIssue(codec.GetLastIssue());
    ExpectSame(*r, *list[i]);
    EXPECT_EQ(r->nameUtf8, list[i]->nameUtf8);
  }
}

TEST(EtstLine, NameAreaMayBeShortOrMissing) {
  const std::string head = kHead;
  CParserDwuTables codec;
  auto empty = codec.ParseEtst(TableTextForm::kDeviceCode, head.data(), head.size());
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->nameDevice[0], 0);
  const std::string one = head + "Q";
  auto single = codec.ParseEtst(TableTextForm::kDeviceCode, one.data(), one.size());
  ASSERT_TRUE(single);
  EXPECT_EQ(Bytes(single->nameDevice, 2), std::string("Q\0", 2));
  // A device-code line longer than its area keeps the area's 20 bytes.
  const std::string longer = head + std::string(30, 'L');
  auto cut = codec.ParseEtst(TableTextForm::kDeviceCode, longer.data(), longer.size());
  ASSERT_TRUE(cut);
  EXPECT_EQ(Bytes(cut->nameDevice, 21), std::string(20, 'L') + '\0');
}
