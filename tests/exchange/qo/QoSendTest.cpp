// The whole Qo send path over a loopback socket: a label and a logo become table texts, the
// generated download batch converts them with qoascii and sends them with dwuwin to the
// simulated scale, the generated upload batch fetches them back, and the texts become a new
// label that draws dot for dot as the original, and the same logo. Kyt does the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "QoDevice.h"
#include "codes/fielddb/FieldDbFiles.h"
#include "devres/logos/GofLogo.h"
#include "exchange/qo/ParserDwuAscii.h"
#include "exchange/qo/TransferPrograms.h"
#include "label/Label.h"
#include "label/LabelFixture.h"
#include "label/LayoutFieldFactory.h"
#include "support/CaptureMessages.h"

namespace {

using namespace qel;
using namespace labeltest;

class QoEnvironment : public CLabelEnvironment {
 public:
  QoEnvironment() { loaded = LoadFieldDatabase(db, kDeviceQo); }
  CDbLayoutFields* GetFieldDatabase() const override { return &db; }
  CCodeStructureSource* GetCodeStructureManager() const override { return nullptr; }
  const std::uint8_t* GetSizeTable(int* count) const override {
    *count = kSizeRecords;
    return SizeTable().data();
  }
  mutable CDbLayoutFields db;
  bool loaded = false;
};

CLayoutField* Add(CLabel& label, VariableId id, const Rect& um, const std::u16string& text = u"") {
  std::unique_ptr<CLayoutField> f = CLayoutFieldFactory::CreateField(&label, id, um);
  if (!f) return nullptr;
  CLayoutField* raw = f.get();
  if (!text.empty())
    if (auto* data = dynamic_cast<CGofLayFieldTextBase*>(raw->GetOwnData())) data->SetText(text);
  raw->UpdateContent();
  return label.InsertField(label.GetFieldCount(false), f) ? raw : nullptr;
}

class QoSend : public EngineWithFonts {
 protected:
  void SetUp() override {
    EngineWithFonts::SetUp();
    ASSERT_TRUE(env.loaded);
    ASSERT_NE(device.port(), 0);
    std::filesystem::create_directories(out);
    std::filesystem::create_directories(in);
  }

  std::unique_ptr<CLabel> MakeLabel() {
    auto label = std::make_unique<CLabel>(kDeviceQo, &env);
    CLayoutAttrs a = label->GetLayoutAttrs();
    a.ID = 3;
    a.SetName(u"Wurst");
    a.DPM = 8000;
    a.LABEL_X = a.SIZE_X = 60000;
    a.LABEL_Y = a.SIZE_Y = 40000;
    label->ApplyLayoutAttrs(a);
    EXPECT_TRUE(label->CreateDeviceLayout());
    EXPECT_NE(Add(*label, 901, {2000, 2000, 28000, 3000}), nullptr);
    EXPECT_NE(Add(*label, 902, {30000, 2000, 58000, 12000}), nullptr);
    EXPECT_NE(Add(*label, 904, {2000, 14000, 40000, 24000}, u"AB\r\nA0"), nullptr);
    EXPECT_NE(Add(*label, 911, {42000, 14000, 58000, 20000}, u"A0B1"), nullptr);
    EXPECT_NE(Add(*label, 907, {2000, 26000, 10000, 34000}), nullptr);
    label->RenderFields(true);
    return label;
  }

  static CGofLogo MakeLogo() {
    std::vector<std::uint8_t> image{0, 32, 0, 3};
    for (int i = 0; i < 12; ++i) image.push_back(static_cast<std::uint8_t>(0x11 * i));
    CGofLogo logo;
    EXPECT_TRUE(logo.SetData(image.data(), image.size(), 12, u"Rind"));
    return logo;
  }

  // The label's and the logo's texts into the folder, the device-code form for the scale.
  void WriteTexts(CLabel& label, const std::string& folder, TableTextForm form) {
    CTableTextDiskFile etst(U16(folder + "/etst.txt")), fost(U16(folder + "/fost.txt")),
        lost(U16(folder + "/lost.txt"));
    ASSERT_TRUE(ExportLabelQoTables(label, form, false, &etst, &fost, nullptr));
    ASSERT_TRUE(ExportLogoQoTable(MakeLogo(), &lost, nullptr));
    ASSERT_TRUE(etst.Commit() && fost.Commit() && lost.Commit());
  }

  // The texts of the folder as a new label, drawn, and the logo; both compared.
  void ExpectSameAsSent(const CLabel& sent, const std::string& folder, TableTextForm form) {
    CParserDwuAscii reader(form);
    ASSERT_EQ(reader.ReadLabelTables(U16(folder)), 1u);
    CLabel back(kDeviceQo, &env);
    ASSERT_TRUE(reader.ImportLabel(0, &back));
    ASSERT_TRUE(back.CreateDeviceLayout());
    back.RenderFields(true);
    EXPECT_EQ(back.GetFieldCount(false), sent.GetFieldCount(false));
    EXPECT_EQ(Utf16ToUtf8(back.GetLayoutAttrs().NAME), "Wurst");
    const Size dots = sent.GetLabelSizeDots();
    ASSERT_EQ(back.GetLabelSizeDots(), dots);
    auto view = [&](const CLabel& l) {
      return qeltest::Bitmap1View{dots.cx, dots.cy, l.GetComposedBitmap().stride, l.GetComposedBitmap().bits.data()};
    };
    EXPECT_GT(Ink(view(sent)), 100);
    EXPECT_TRUE(SameDots(view(back), view(sent)));

    std::map<std::int32_t, int> chunks;
    CParserDwuAscii logos(TableTextForm::kUtf8);
    logos.ReadLogoTable(U16(folder), &chunks);
    EXPECT_EQ(chunks[12], 2);
    CGofLogo logo;
    ASSERT_TRUE(logos.BuildLogo(12, &logo));
    EXPECT_EQ(logo.GetFileBytes(), MakeLogo().GetFileBytes());
    EXPECT_EQ(Utf16ToUtf8(logo.GetInfo().name), "Rind");
  }

  QoEnvironment env;
  qotest::QoDevice device;
  qeltest::TempDir dir;
  std::string out = dir.file("export"), in = dir.file("import");
};

TEST_F(QoSend, LabelAndLogoThroughTheGeneratedBatches) {
  qeltest::CaptureMessages messages;
  std::unique_ptr<CLabel> label = MakeLabel();
  WriteTexts(*label, out, TableTextForm::kDeviceCode);

  qotest::PrepareFolder(out, device.port());
  WriteExportBatch(U16(out + "/qel.bat"), 0x7F000001);
  EXPECT_EQ(RunTransferBatch(u"qel.bat", U16(out)), 1) << (messages.empty() ? "" : messages.text(0));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(out)) << "the batch's folder stays current";
  EXPECT_EQ(device.dev.table("ETST").records.size(), 1u);
  EXPECT_EQ(device.dev.table("FOST").records.size(), 5u);
  EXPECT_EQ(device.dev.table("LOST").records.size(), 2u);

  qotest::PrepareFolder(in, device.port());
  WriteImportBatch(U16(in + "/qel.bat"), 0x7F000001);
  EXPECT_EQ(RunUploadBatch(u"\"" + U16(in + "/qel.bat") + u"\"", U16(in)), 1)
      << (messages.empty() ? "" : messages.text(0));
  EXPECT_TRUE(messages.empty());
  ExpectSameAsSent(*label, in, TableTextForm::kDeviceCode);

  // An upload that fails (no device answers) leaves no texts of the run before.
  qotest::PrepareFolder(in, 1);
  EXPECT_EQ(RunUploadBatch(u"qel.bat", U16(in)), 0);
  EXPECT_FALSE(std::filesystem::exists(in + "/etst.txt"));
  EXPECT_FALSE(std::filesystem::exists(in + "/fost.txt"));
}

TEST_F(QoSend, LabelAndLogoThroughKyt) {
  qeltest::CaptureMessages messages;
  std::unique_ptr<CLabel> label = MakeLabel();
  // Kyt's installation: the program, its system list and the device file.
  const std::string kyt = dir.file("kyt");
  std::filesystem::create_directories(kyt + "/in");
  std::filesystem::copy_file(KYT_PATH, kyt + "/kyt.exe");
  std::ofstream(kyt + "/kyt.ini") << "# system address\nsystem 4 127.0.0.1\n";
  qotest::UseBuiltPrograms();
  ASSERT_TRUE(qotest::WriteDevFile(kyt + "/devtcp", device.port()));
  ::unsetenv("DWU_INIT");
  ::unsetenv("DWU_LOG");

  WriteTexts(*label, kyt + "/in", TableTextForm::kUtf8);
  EXPECT_EQ(RunKyt(false, 4, U16(kyt + "/")), 1) << (messages.empty() ? "" : messages.text(0));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(kyt));
  EXPECT_EQ(device.dev.table("FOST").records.size(), 5u);
  EXPECT_EQ(RunKyt(true, 4, U16(kyt)), 1) << (messages.empty() ? "" : messages.text(0));
  EXPECT_TRUE(messages.empty());
  ExpectSameAsSent(*label, kyt + "/out", TableTextForm::kUtf8);

  // A system number Kyt does not know: its error log is shown and the run fails.
  EXPECT_EQ(RunKyt(true, 9, U16(kyt)), 0);
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.text(0).find("system 9"), std::string::npos) << messages.text(0);
  EXPECT_FALSE(std::filesystem::exists(kyt + "/out/etst.txt")) << "no texts of the run before";
}

}  // namespace
