// The label's own exchange operations once the exchange is installed: its VyNet export with
// and without data and print records, its data export, its VyNet file written and read back
// into a label that draws dot for dot the same, label data files (also through the file
// dialog, which remembers the file), and fields of a layout that lie beyond the label.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "VyNetRecordDecoder.h"
#include "exchange/vynet/ParserVyLayout.h"
#include "exchange/vynet/VyNetCommands.h"
#include "exchange/vynet/VyNetExchange.h"
#include "foundation/ProgressControl.h"
#include "foundation/Registry.h"
#include "label/Label.h"
#include "label/LabelFileFixture.h"
#include "platform/File.h"
#include "support/AnswerFileDialogs.h"
#include "support/CaptureMessages.h"

namespace {

using namespace labeltest;
using qel::CVyNetCommands;
using qel::U16;

constexpr std::uint16_t kPriceCode = 0x3310;  // goes out as "PD10"

// Every element name of the records, in order.
std::vector<std::string> ElementNames(const std::vector<vynettest::Record>& records) {
  std::vector<std::string> names;
  for (const auto& r : records)
    for (const auto& e : r.elements) names.push_back(e.name);
  return names;
}

bool Has(const std::vector<std::string>& names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

class RecordingProgress : public qel::CRangeProgressControl {
 public:
  // The first range set: the label's, before the writers step their own.
  void SetRange(int lower, int upper) override {
    if (range.first < 0) range = {lower, upper};
  }
  void SetPos(int position) override { pos = position; }
  void SetStep(int) override {}
  void StepIt() override { ++steps; }
  std::pair<int, int> range{-1, -1};
  int pos = -1, steps = 0;
};

class LabelOperations : public EngineWithFonts {
 protected:
  void SetUp() override {
    EngineWithFonts::SetUp();
    qel::InstallVyNetExchange();
    for (FileEnvironment* env : {&vy_, &printer_}) env->db->FindVariableById(kVarPrice)->SetVyNetCode(kPriceCode);
  }
  void TearDown() override {
    qel::UninstallVyNetExchange();
    EngineWithFonts::TearDown();
  }
  std::unique_ptr<CLabel> MakeLabel(FileEnvironment& env) {
    auto label = std::make_unique<CLabel>(FileLabelAttrs(&env == &vy_ ? kDeviceVy : kDeviceLabelPrinter), &env);
    PutField(*label, Generic(kLayLine), Rect{1000, 1000, 30000, 2000});
    CLayoutField* frame = PutField(*label, Generic(kLayRect), Rect{1000, 4000, 30000, 12000});
    frame->GetFieldAttrs()->FRAME = 4;
    frame->ApplyAttrs(nullptr);
    PutField(*label, kVarPrice, Rect{32000, 1000, 70000, 8000});
    PutField(*label, Generic(kLayLogo), Rect{32000, 10000, 50000, 20000});
    label->RenderFields(true);
    return label;
  }
  std::vector<vynettest::Record> Decoded(const CVyNetCommands& commands) {
    const std::string path = dir_.str() + "/decoded.txt";
    EXPECT_TRUE(commands.WriteFile(U16(path), true));
    std::string bytes;
    EXPECT_TRUE(plat::ReadWholeFile(path, bytes));
    return vynettest::DecodeFile(bytes);
  }
  FileEnvironment vy_{kDeviceVy}, printer_{kDeviceLabelPrinter};
};

// Data records only for a label printer's label; no print records for a Ry terminal.
TEST_F(LabelOperations, VyNetExportChoosesItsRecords) {
  struct Case {
    FileEnvironment* env;
    bool withData;
    DeviceType target;
    bool data, print;
  };
  const Case cases[] = {
      {&vy_, true, kDeviceVy, false, true},
      {&printer_, true, kDeviceLabelPrinter, true, true},
      {&printer_, false, kDeviceLabelPrinter, false, true},
      {&printer_, true, kDeviceRy, true, false},
  };
  const qel::TYVyNetPrintOptions print{true, 2};
  qeltest::CaptureMessages messages;  // the price's small font is noted
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.env == &vy_ ? "Vy" : "label printer") << " label, target " << c.target
                                    << ", data " << c.withData);
    std::unique_ptr<CLabel> label = MakeLabel(*c.env);
    CVyNetCommands commands;
    RecordingProgress progress;
    ASSERT_TRUE(label->ExportVyNet(commands, 1, c.withData, false, 2000, c.target, &print, &progress));
    EXPECT_EQ(progress.range, (std::pair<int, int>{0, 8}));  // twice the visible fields
    EXPECT_EQ(progress.pos, 0);
    const std::vector<std::string> names = ElementNames(Decoded(commands));
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "EV00");
    EXPECT_EQ(Has(names, "PD10"), c.data);
    EXPECT_EQ(Has(names, "XX04"), c.print);
    EXPECT_EQ(Has(names, "GL25"), c.print);
  }

  // The data alone.
  std::unique_ptr<CLabel> label = MakeLabel(printer_);
  CVyNetCommands data;
  RecordingProgress progress;
  ASSERT_TRUE(label->ExportVyNetData(data, 2000, &progress));
  EXPECT_EQ(progress.pos, 0);
  const std::vector<std::string> names = ElementNames(Decoded(data));
  EXPECT_TRUE(Has(names, "PD10"));
  EXPECT_FALSE(Has(names, "EV00"));
}

TEST_F(LabelOperations, VyNetFileReadsBackDotForDot) {
  qeltest::CaptureMessages messages;  // the price's small font is noted
  std::unique_ptr<CLabel> original = MakeLabel(vy_);
  const std::string path = dir_.str() + "/label.txt";
  ASSERT_TRUE(original->SaveVyNetFile(U16(path), false));
  std::string bytes;
  ASSERT_TRUE(plat::ReadWholeFile(path, bytes));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    ASSERT_LT(static_cast<unsigned char>(bytes[i]), 0x80) << i;
    if (bytes[i] == '\n') {
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << i;
    }
  }
  EXPECT_EQ(vynettest::DecodeFile(bytes).front().elements.front().name, "EV00");

  CVyNetCommands file;
  ASSERT_TRUE(file.ReadFile(U16(path)));
  CLabel read(kDeviceVy, &vy_);
  ASSERT_TRUE(read.ReadVyNetLayout(file, nullptr));
  ASSERT_EQ(read.GetFieldCount(true), original->GetFieldCount(true));
  for (int i = 0; i < read.GetFieldCount(true); ++i)
    EXPECT_EQ(read.GetFieldAt(i)->GetRectDots(), original->GetFieldAt(i)->GetRectDots()) << i;
  const Size dots = read.GetLabelSizeDots();
  ASSERT_EQ(dots, original->GetLabelSizeDots());
  const auto view = [&dots](const CLabel& l) {
    return qeltest::Bitmap1View{dots.cx, dots.cy, l.GetComposedBitmap().stride, l.GetComposedBitmap().bits.data()};
  };
  EXPECT_TRUE(SameDots(view(read), view(*original)));

  // A layout whose field reaches beyond its label: the field is cut at the label's edge.
  // The line's right edge is the tenth value of the layout record (after the label's
  // frame, four edges, flag and name, the line's left and top), 240 dots.
  CVyNetCommands wide;
  ASSERT_TRUE(file.Rewind());
  std::u16string command, data;
  ASSERT_TRUE(file.Next(&command, &data));
  std::vector<std::u16string> values;
  for (std::size_t from = 0;;) {
    const std::size_t bar = data.find(u'|', from);
    values.push_back(data.substr(from, bar - from));
    if (bar == std::u16string::npos) break;
    from = bar + 1;
  }
  ASSERT_GT(values.size(), 9u);
  ASSERT_EQ(values[9], u"240");
  values[9] = u"900";
  std::u16string widened;
  for (const auto& v : values) widened += (widened.empty() ? u"" : u"|") + v;
  wide.Add(command, widened);
  CLabel cut(kDeviceVy, &vy_);
  ASSERT_TRUE(cut.ReadVyNetLayout(wide, nullptr));
  ASSERT_EQ(cut.GetFieldCount(true), original->GetFieldCount(true));
  const Rect line = cut.GetFieldAt(0)->GetFieldAttrs()->rect;
  EXPECT_EQ(line.right, cut.GetLayoutAttrs().LABEL_X);
  EXPECT_EQ(line.left, original->GetFieldAt(0)->GetRect().left);
}

TEST_F(LabelOperations, DataFilesTellOnlyWhatTheyRead) {
  std::unique_ptr<CLabel> label = MakeLabel(printer_);
  CVyNetCommands data;
  ASSERT_TRUE(label->ExportVyNetData(data, 2000, nullptr));
  const std::string good = dir_.str() + "/data.txt";
  ASSERT_TRUE(data.WriteFile(U16(good), true));
  const std::u16string missing = U16(dir_.str() + "/missing.txt");

  qeltest::CaptureMessages messages;
  ASSERT_TRUE(label->LoadVyNetDataFile(U16(good), nullptr, true));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "Import erfolgreich beendet!");
  messages.clear();
  EXPECT_FALSE(label->LoadVyNetDataFile(missing, nullptr, true));
  for (std::size_t i = 0; i < messages.count(); ++i) EXPECT_NE(messages.text(i), "Import fehlerhaft beendet!");

  // Through the dialog: the file chosen is kept before the load, even when the load fails.
  qeltest::AnswerFileDialogs dialogs;
  dialogs.Choose(missing);
  dialogs.Cancel();
  dialogs.Choose(U16(good));
  EXPECT_FALSE(label->LoadVyNetDataFileDlg(nullptr));
  EXPECT_FALSE(label->LoadVyNetDataFileDlg(nullptr));  // cancelled
  messages.clear();
  EXPECT_TRUE(label->LoadVyNetDataFileDlg(nullptr));
  EXPECT_EQ(messages.text(messages.count() - 1), "Import erfolgreich beendet!");
  ASSERT_EQ(dialogs.requests().size(), 3u);
  EXPECT_EQ(dialogs.requests()[0].initialPath, u"");
  EXPECT_EQ(dialogs.requests()[1].initialPath, missing);
  EXPECT_TRUE(dialogs.requests()[1].fileMustExist);
  EXPECT_EQ(qel::Utf16ToUtf8(dialogs.requests()[1].filter),
            "VyNet-Dateien (*.txt)|*.txt|Preview-Dateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*||");
  std::u16string stored;
  ASSERT_TRUE(qel::CRegistry(qel::HKEY_CURRENT_USER)
                  .ReadString(u"SOFTWARE\\HALVORN\\Qelstudio\\Pathes", u"lastSavedVyNetDataFile", stored));
  EXPECT_EQ(stored, U16(good));
}

}  // namespace
