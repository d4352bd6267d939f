// Labels and logos to Qo table texts and back: a label of every field kind the tables hold
// goes out as ETST and FOST lines, is read back from the folder and compared field by field,
// in both text forms; the label attributes' words and flags, fields outside the layout area,
// the line-break escape, logo chunks and the reading rules of the table texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "codes/fielddb/FieldDbFiles.h"
#include "devfield/fielddata/GofLayFieldData.h"
#include "devres/logos/GofLogo.h"
#include "exchange/qo/ParserDwuAscii.h"
#include "exchange/vynet/VyNetExchange.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "platform/File.h"
#include "label/LayoutFieldFactory.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using namespace qel;

class QoEnvironment : public CLabelEnvironment {
 public:
  QoEnvironment() { loaded = LoadFieldDatabase(db, kDeviceQo); }
  CDbLayoutFields* GetFieldDatabase() const override { return &db; }
  CCodeStructureSource* GetCodeStructureManager() const override { return nullptr; }
  const std::uint8_t* GetSizeTable(int*) const override { return nullptr; }
  mutable CDbLayoutFields db;
  bool loaded = false;
};

constexpr VariableId kLine = 901, kRect = 902, kText = 904, kCode = 906, kLogo = 907, kRegion = 910,
                     kSimple = 911, kFixText = 131;

CLayoutField* AddField(CLabel& label, VariableId id, const Rect& um) {
  std::unique_ptr<CLayoutField> f = CLayoutFieldFactory::CreateField(&label, id, um);
  if (!f) return nullptr;
  CLayoutField* raw = f.get();
  return label.InsertField(label.GetFieldCount(false), f) ? raw : nullptr;
}

void SetText(CLayoutField* f, const std::u16string& text) {
  auto* data = dynamic_cast<CGofLayFieldTextBase*>(f->GetOwnData() ? f->GetOwnData() : f->GetData());
  ASSERT_NE(data, nullptr);
  data->SetText(text);
}

std::u16string TextOf(const CLayoutField* f) {
  auto* data = dynamic_cast<const CGofLayFieldTextBase*>(f->GetData());
  return data ? data->GetText() : u"<none>";
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class QoParser : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(env.loaded); }

  // A Qo label of 60 x 40 mm at 8000 dots per metre with one field of every kind; the line
  // lies within the head length of the top, so its rows go out above the table's zero.
  std::unique_ptr<CLabel> MakeLabel() {
    auto label = std::make_unique<CLabel>(kDeviceQo, &env);
    CLayoutAttrs a = label->GetLayoutAttrs();
    a.ID = 7;
    a.SetName(u"Käse 100g");
    a.DPM = 8000;
    a.LABEL_X = a.SIZE_X = 60000;
    a.LABEL_Y = a.SIZE_Y = 40000;
    a.DISTANCE = 2000;
    label->ApplyLayoutAttrs(a);
    EXPECT_NE(AddField(*label, kLine, {2000, 2000, 28000, 3000}), nullptr);
    CLayoutField* rect = AddField(*label, kRect, {30000, 2000, 58000, 12000});
    rect->GetFieldAttrs()->PATTERN = 3;
    rect->GetFieldAttrs()->SIZE = 5;
    rect->GetFieldAttrs()->STIL2 = 1;
    CLayoutField* text = AddField(*label, kText, {2000, 14000, 40000, 22000});
    SetText(text, u"A\r\nB Öl");
    text->GetFieldAttrs()->FONT = 3;
    text->GetFieldAttrs()->UNTERL = 1;
    CLayoutField* simple = AddField(*label, kSimple, {42000, 14000, 58000, 18000});
    SetText(simple, u"1,99 €");
    CLayoutField* region = AddField(*label, kRegion, {2000, 24000, 10000, 30000});
    dynamic_cast<CGofLayFieldRgnData*>(region->GetOwnData())->SetNumber(5);
    region->GetFieldAttrs()->FRAME = 0;
    EXPECT_NE(AddField(*label, kLogo, {12000, 24000, 20000, 30000}), nullptr);
    EXPECT_NE(AddField(*label, kCode, {22000, 24000, 58000, 38000}), nullptr);
    CLayoutField* fix = AddField(*label, kFixText, {2000, 32000, 20000, 38000});
    SetText(fix, u"Fix\r\ntext");
    return label;
  }

  // The label written into the folder's etst.txt and fost.txt in the form, then read back
  // into a new label.
  std::unique_ptr<CLabel> RoundTrip(CLabel& label, TableTextForm form) {
    CTableTextDiskFile etst(U16(dir.file("etst.txt"))), fost(U16(dir.file("fost.txt")));
    EXPECT_TRUE(ExportLabelQoTables(label, form, false, &etst, &fost, nullptr));
    EXPECT_TRUE(etst.Commit());
    EXPECT_TRUE(fost.Commit());
    CParserDwuAscii reader(form);
    EXPECT_EQ(reader.ReadLabelTables(U16(dir.str())), 1u);
    auto back = std::make_unique<CLabel>(kDeviceQo, &env);
    EXPECT_TRUE(reader.ImportLabel(0, back.get()));
    return back;
  }

  QoEnvironment env;
  qeltest::TempDir dir;
};

TEST_F(QoParser, LabelOfEveryFieldKindComesBackInBothForms) {
  for (TableTextForm form : {TableTextForm::kUtf8, TableTextForm::kDeviceCode}) {
    SCOPED_TRACE(form == TableTextForm::kUtf8 ? "UTF-8 form" : "device-code form");
    std::unique_ptr<CLabel> label = MakeLabel();
    std::unique_ptr<CLabel> back = RoundTrip(*label, form);
    const CLayoutAttrs& a = back->GetLayoutAttrs();
    EXPECT_EQ(a.ID, 7);
    EXPECT_EQ(Utf16ToUtf8(a.NAME), "Käse 100g");
    EXPECT_EQ(a.DPM, 8000);
    EXPECT_EQ(a.LABEL_X, 60000);
    EXPECT_EQ(a.LABEL_Y, 40000);
    EXPECT_EQ(a.SIZE_Y, 40000);
    EXPECT_EQ(a.DISTANCE, 2000);

    ASSERT_EQ(back->GetFieldCount(false), label->GetFieldCount(false));
    for (int i = 0; i < label->GetFieldCount(false); ++i) {
      const CLayoutField* want = label->GetFieldAt(i);
      const CLayoutField* got = back->GetFieldAt(i);
      SCOPED_TRACE("field " + std::to_string(i));
      EXPECT_EQ(got->GetKind(), want->GetKind());
      EXPECT_EQ(got->GetVariable()->GetVariableId(), want->GetVariable()->GetVariableId());
      EXPECT_EQ(got->GetRect(), want->GetRect());
      EXPECT_EQ(got->GetFieldAttrs()->PackAttrWord(), want->GetFieldAttrs()->PackAttrWord());
      EXPECT_EQ(got->GetFieldAttrs()->FONT, want->GetFieldAttrs()->FONT);
      EXPECT_EQ(got->GetFieldAttrs()->PATTERN, want->GetFieldAttrs()->PATTERN);
      if (want->GetKind() == kLayText || want->GetKind() == kLaySimpleText) {
        std::u16string t = TextOf(want);
        for (std::size_t at; (at = t.find(u"\r\n")) != std::u16string::npos;) t.replace(at, 2, u"\n");
        EXPECT_EQ(Utf16ToUtf8(TextOf(got)), Utf16ToUtf8(t));
      }
    }
    EXPECT_EQ(dynamic_cast<const CGofLayFieldRgnData*>(back->GetFieldAt(4)->GetData())->GetNumber(), 5u);
    EXPECT_EQ(back->GetFieldAt(1)->GetFieldAttrs()->SIZE, 5);
    EXPECT_EQ(back->GetFieldAt(1)->GetFieldAttrs()->PATTERN, 3);
  }
}

TEST_F(QoParser, EtstWordsFollowTheLabelAttributes) {
  struct Case {
    std::int32_t rotation, reversion, dpm;
    std::uint32_t word;
    std::uint16_t flags, y1;
  } cases[] = {
      {1, 0, 8000, 0x1000000, 2, 320 + 16}, {2, 0, 7500, 0x1000001, 0, 300 + 15},
      {4, 1, 8000, 0x1000002, 3, 320},      {8, 0, 8000, 0x1000003, 2, 336},
  };
  for (const Case& c : cases) {
    CLabel label(kDeviceQo, &env);
    CLayoutAttrs a = label.GetLayoutAttrs();
    a.ROTATION = c.rotation;
    a.REVERSION = c.reversion;
    a.DPM = c.dpm;
    a.SIZE_X = a.LABEL_X = 50000;
    a.SIZE_Y = a.LABEL_Y = 40000;
    a.DISTANCE = 2000;
    label.ApplyLayoutAttrs(a);
    CParserDwuAscii p(TableTextForm::kUtf8);
    ASSERT_TRUE(p.ConvertLabel(&label, nullptr));
    ASSERT_EQ(p.GetEtstOut().size(), 1u);
    const TYetst& e = *p.GetEtstOut()[0];
    EXPECT_EQ(e.attrWord, c.word) << c.rotation;
    EXPECT_EQ(e.labelFlags, c.flags) << c.rotation;
    EXPECT_EQ(e.coords[5], c.y1) << c.rotation;
    EXPECT_EQ(p.GetRestOut().size(), 1u);
  }
}

TEST_F(QoParser, FieldOutsideTheLayoutSpendsNoSequenceNumber) {
  CLabel label(kDeviceQo, &env);
  AddField(label, kLine, {2000, 2000, 20000, 3000});
  CLayoutField* outside = AddField(label, kRect, {2000, 10000, 20000, 20000});
  AddField(label, kRect, {30000, 10000, 50000, 20000});
  CLayoutAttrs a = label.GetLayoutAttrs();
  a.LABEL_X = 25000;  // the second rectangle now lies beyond the layout area
  label.ApplyLayoutAttrs(a);
  ASSERT_NE(outside, nullptr);
  CParserDwuAscii p(TableTextForm::kUtf8);
  ASSERT_TRUE(p.ConvertLabel(&label, nullptr));
  ASSERT_EQ(p.GetFostOut().size(), 2u);
  EXPECT_EQ(p.GetFostOut()[0]->sequenceNumber, 1);
  EXPECT_EQ(p.GetFostOut()[1]->sequenceNumber, 2);
  EXPECT_EQ(p.GetFostOut()[1]->fieldKey, (2u << 16) | kRect);
}

TEST_F(QoParser, LineBreakTravelsAsEscape) {
  CLabel label(kDeviceQo, &env);
  SetText(AddField(label, kFixText, {2000, 12000, 30000, 20000}), u"A\r\nB");
  CParserDwuAscii p(TableTextForm::kUtf8);
  ASSERT_TRUE(p.ConvertLabel(&label, nullptr));
  ASSERT_EQ(p.GetFostOut().size(), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(p.GetFostOut()[0]->textUtf8.data()), "A@0AB");
}

TEST_F(QoParser, EtstReadBackLessTheGap) {
  // y1 - y0 = 600 dots, gap 16 dots at 8000 dots per metre, no reversion.
  std::string line = "0|03|03|00001|00004|00000|00000|00400|00600|0016777216|16|00002|00400|00000|";
  line += std::string("Etikett") + std::string(13, '\0') + "\r\n";
  WriteText(dir.file("etst.txt"), line);
  // A field of a label that no ETST record names is never used.
  std::string fost = "0|09|01|0000131073|00010|00010|00100|00020|00004|00000|-01|00000|0000000000|0000000000|";
  WriteText(dir.file("fost.txt"), fost + std::string(500, '\0') + "\r\n");
  CParserDwuAscii p(TableTextForm::kDeviceCode);
  ASSERT_EQ(p.ReadLabelTables(U16(dir.str())), 1u);
  CLabel label(kDeviceQo, &env);
  ASSERT_TRUE(p.ImportLabel(0, &label));
  EXPECT_FALSE(p.ImportLabel(1, &label));
  EXPECT_EQ(label.GetLayoutAttrs().LABEL_Y, 73000);
  EXPECT_EQ(label.GetLayoutAttrs().ID, 3);
  EXPECT_EQ(Utf16ToUtf8(label.GetLayoutAttrs().NAME), "Etikett");
  EXPECT_EQ(label.GetFieldCount(false), 0);
}

TEST_F(QoParser, MissingTextsGiveNoRecordsAndNoMessage) {
  qeltest::CaptureMessages messages;
  CParserDwuAscii p(TableTextForm::kUtf8);
  EXPECT_EQ(p.ReadLabelTables(U16(dir.file("nothing"))), 0u);
  std::map<std::int32_t, int> chunks;
  p.ReadLogoTable(U16(dir.file("nothing")), &chunks);
  EXPECT_TRUE(chunks.empty());
  EXPECT_TRUE(messages.empty());
}

// A logo of 16 dots width: each row 2 bytes.
CGofLogo MakeLogo(int height, std::int32_t number, std::u16string name) {
  std::vector<std::uint8_t> image{0, 16, static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height)};
  for (int y = 0; y < height; ++y) {
    image.push_back(static_cast<std::uint8_t>(y * 7));
    image.push_back(static_cast<std::uint8_t>(0xFF - y));
  }
  CGofLogo logo;
  EXPECT_TRUE(logo.SetData(image.data(), image.size(), number, name));
  return logo;
}

TEST_F(QoParser, LogoGoesInChunksAndComesBack) {
  struct Case {
    int height;
    std::vector<std::uint32_t> lengths;
  } cases[] = {{499, {501, 501}}, {500, {501, 501, 2}}, {2, {8}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    CGofLogo logo = MakeLogo(c.height, 42, u"Schwein ü");
    CParserDwuAscii p(TableTextForm::kUtf8);
    ASSERT_TRUE(p.ConvertLogo(&logo, nullptr));
    ASSERT_EQ(p.GetLostOut().size(), c.lengths.size() + 1);
    EXPECT_EQ(p.GetLostOut()[0]->chunkIndex, 0);
    EXPECT_EQ(p.GetLostOut()[0]->dataLength, 11u) << "the name in UTF-8 and its zero";
    for (std::size_t i = 0; i < c.lengths.size(); ++i) {
      EXPECT_EQ(p.GetLostOut()[i + 1]->chunkIndex, static_cast<std::int16_t>(i + 1));
      EXPECT_EQ(p.GetLostOut()[i + 1]->dataLength, c.lengths[i]);
    }
    CTableTextDiskFile lost(U16(dir.file("lost.txt")));
    ASSERT_TRUE(ExportLogoQoTable(logo, &lost, nullptr));
    ASSERT_TRUE(lost.Commit());
    CParserDwuAscii reader(TableTextForm::kUtf8);
    std::map<std::int32_t, int> chunks;
    reader.ReadLogoTable(U16(dir.str()), &chunks);
    EXPECT_EQ(chunks[42], static_cast<int>(c.lengths.size() + 1));
    CGofLogo back;
    ASSERT_TRUE(reader.BuildLogo(42, &back));
    EXPECT_EQ(back.GetFileBytes(), logo.GetFileBytes());
    EXPECT_EQ(Utf16ToUtf8(back.GetInfo().name), "Schwein ü");
    EXPECT_EQ(back.GetInfo().number, 42);
    EXPECT_FALSE(reader.BuildLogo(43, &back)) << "no chunks of that logo";
    // The logo's own export goes the same way once the exchange is installed.
    qel::InstallVyNetExchange();
    CTableTextDiskFile own(U16(dir.file("own.txt")));
    const bool exported = logo.ExportQoTable(&own, nullptr) && own.Commit();
    qel::UninstallVyNetExchange();
    ASSERT_TRUE(exported);
    std::string a, b;
    ASSERT_TRUE(plat::ReadWholeFile(dir.file("lost.txt"), a));
    ASSERT_TRUE(plat::ReadWholeFile(dir.file("own.txt"), b));
    EXPECT_EQ(a, b);
  }
}

// A file that takes nothing, as a full disk would.
class RefusingFile : public CTableTextFile {
 public:
  bool Write(const void*, std::size_t) override { return false; }
};

// The label's own table export, once the exchange is installed: the converter's two texts,
// and the second file written even when the first refuses.
TEST_F(QoParser, LabelsOwnExportWritesBothFiles) {
  std::unique_ptr<CLabel> label = MakeLabel();
  CTableTextMemFile etst, fost;
  EXPECT_FALSE(label->ExportQoTables(static_cast<int>(TableTextForm::kDeviceCode), false, &etst, &fost, nullptr));
  qel::InstallVyNetExchange();
  const bool exported =
      label->ExportQoTables(static_cast<int>(TableTextForm::kDeviceCode), false, &etst, &fost, nullptr);
  RefusingFile refusing;
  CTableTextMemFile fostAfterRefusal;
  const bool refused = label->ExportQoTables(static_cast<int>(TableTextForm::kDeviceCode), false, &refusing,
                                             &fostAfterRefusal, nullptr);
  qel::UninstallVyNetExchange();
  ASSERT_TRUE(exported);
  EXPECT_FALSE(refused);
  EXPECT_EQ(fostAfterRefusal.GetData(), fost.GetData());
  CTableTextMemFile etstConverter, fostConverter;
  ASSERT_TRUE(ExportLabelQoTables(*label, TableTextForm::kDeviceCode, false, &etstConverter, &fostConverter, nullptr));
  EXPECT_EQ(etst.GetData(), etstConverter.GetData());
  EXPECT_EQ(fost.GetData(), fostConverter.GetData());
  EXPECT_FALSE(fost.GetData().empty());
}

TEST_F(QoParser, LogoOfHalfChunksGetsItsLostBytesBack) {
  // A converter that wrote 500 cells per line: each chunk lost its last byte, a zero.
  CGofLogo logo = MakeLogo(499, 3, u"L");
  std::vector<std::uint8_t> image = logo.GetFileBytes();
  std::string text = "0|0003|0000|4C00" + std::string(1000, ' ') + "\r\n";
  auto hex = [](std::uint8_t b) {
    char s[3];
    std::snprintf(s, sizeof s, "%02X", b);
    return std::string(s);
  };
  // Chunks of 501 bytes whose last byte is made zero, written with only 500 cells.
  for (std::size_t at = 0, n = 1; at < image.size(); at += 501, ++n) {
    char head[16];
    std::snprintf(head, sizeof head, "0|0003|%04zu|", n);
    std::string cells;
    const std::size_t len = std::min<std::size_t>(501, image.size() - at);
    if (len == 501) image[at + 500] = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(len, 500); ++i) cells += hex(image[at + i]);
    text += head + cells + "\r\n";
  }
  WriteText(dir.file("lost.txt"), text);
  CParserDwuAscii reader(TableTextForm::kUtf8);
  reader.ReadLogoTable(U16(dir.str()), nullptr);
  CGofLogo back;
  ASSERT_TRUE(reader.BuildLogo(3, &back));
  EXPECT_EQ(back.GetFileBytes(), image);
}

TEST_F(QoParser, NextLineSplitsAtLineFeeds) {
  CParserDwuAscii p(TableTextForm::kUtf8);
  const std::string text = "ab\r\ncd\n\nx";
  std::vector<std::string> lines;
  const char* at = text.data();
  std::size_t left = text.size();
  while (at) {
    std::size_t n = 0;
    const char* next = nullptr;
    lines.emplace_back(p.NextLine(at, left, &n, &next), n);
    if (next) left -= static_cast<std::size_t>(next - at);
    at = next;
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"ab", "cd", "", "x"}));
}

}  // namespace
