// The lower layers reach the VyNet codecs through their hooks: a barcode field's definition,
// its content record saved as a file and its data records; a Vy font's and a logo's resource
// records; a label's export and its data file.
#include <gtest/gtest.h>

#include <string>

#include "VyNetRecordDecoder.h"
#include "codes/fielddb/DbLayoutFields.h"
#include "devres/DeviceFontFixture.h"
#include "devres/codestructures/CodeCombination.h"
#include "devres/logos/GofLogo.h"
#include "devres/logos/LogoExchange.h"
#include "exchange/vynet/LabelVyNet.h"
#include "exchange/vynet/ParserVyLayout.h"
#include "exchange/vynet/VyNetCommands.h"
#include "exchange/vynet/VyNetExchange.h"
#include "label/CodeFieldExchange.h"
#include "label/Label.h"
#include "label/LayoutFieldCode.h"
#include "label/LayoutFieldFactory.h"
#include "platform/ByteOrder.h"
#include "platform/File.h"
#include "support/AnswerFileDialogs.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using qel::CVyNetCommands;
using qel::U16;
using qel::Utf16ToUtf8;

constexpr VariableId kBarcode = 110;
constexpr VariableId kPrice = 7;

// The hooks are global, so they are removed after each test and cannot leak into one that expects
// them to be absent.
class Installed : public ::testing::Test {
 protected:
  void SetUp() override { qel::InstallVyNetExchange(); }
  void TearDown() override { qel::UninstallVyNetExchange(); }
  // Sends the commands through a real file and reads it with the test's own decoder, so a mistake
  // shared by the writer and the reader of the program would still show. The file name is fixed,
  // and each call overwrites the last file.
  std::vector<vynettest::Record> Decoded(const CVyNetCommands& commands) {
    const std::string path = dir_.str() + "/out.txt";
    EXPECT_TRUE(commands.WriteFile(U16(path), true));
    std::string bytes;
    EXPECT_TRUE(plat::ReadWholeFile(path, bytes));
    return vynettest::DecodeFile(bytes);
  }
  qeltest::TempDir dir_;
};

TEST_F(Installed, FontsByTransferKind) {
  auto font = fonttest::Convert(fonttest::ConvertOptions{});
  // The same font is exported for each target, and only the record prefix should differ. The "I!"
  // of the Ry row marks the exception: the check below turns it into "A!".
  for (const auto& [target, prefix] : {std::pair<VyNetTarget, std::string>{{kDeviceVy, 3}, "!"},
                                       {{kDeviceVy, 1}, "A!"},
                                       {{kDeviceLabelPrinter, 3}, "!"},
                                       {{kDeviceRy, 3}, "I!"}}) {
    CVyNetCommands commands;
    qel::CVyNetFontCommands list(commands);
    ASSERT_TRUE(font->ExportVyNet(&list, &target, nullptr));
    const auto records = Decoded(commands);
    // The resource records are a Vy device's in every mode 2 run.
    EXPECT_EQ(records.front().prefix, prefix == "I!" ? "A!" : prefix) << target.deviceType;
    // The list that was just written is imported again into an empty font, and the image has to
    // come back unchanged.
    CVyFont back;
    ASSERT_TRUE(back.ImportVyNet(&list, nullptr));
    EXPECT_EQ(back.GetImage(), font->GetImage());
  }
}

TEST_F(Installed, LogosThroughTheirHook) {
  CLogoExchange* exchange = GetLogoExchange();
  ASSERT_NE(exchange, nullptr);
  // The first four bytes are big-endian width 16 and height 2. Each row of 16 dots takes 2 bytes,
  // so 4 bytes of dots follow.
  const std::vector<std::uint8_t> image = {0, 16, 0, 2, 0xF0, 0x0F, 0x81, 0x18};
  CGofLogo logo;
  ASSERT_TRUE(logo.SetData(image.data(), image.size(), 5, u"Kante"));
  CVyNetCommands commands;
  ASSERT_TRUE(exchange->WriteVyNet(commands, 2, logo, kDeviceVy, 940, nullptr));
  const auto records = Decoded(commands);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].elements.front().name, "EV10");

  // The device's reply comes back into a logo through the logo's own import.
  std::string block(10, '\0');
  auto* b = reinterpret_cast<std::uint8_t*>(block.data());
  // The reply has its own 10-byte header: logo number 5, a 1, width 16, height 2 and the byte
  // count 4. The dots are copied from offset 4 of the image, behind its shorter header, and the
  // import must rebuild that shorter header for GetFileBytes to match.
  plat::PutBe16(b, 5);
  plat::PutBe16(b + 2, 1);
  plat::PutBe16(b + 4, 16);
  plat::PutBe16(b + 6, 2);
  plat::PutBe16(b + 8, 4);
  block.append(image.begin() + 4, image.end());
  CVyNetCommands reply;
  // The block is binary and contains zero bytes, so it has to be escaped before it can travel as
  // the text of a record.
  reply.Add(u"A!SV10|ST10|LX02", qel::CParserVy(0).EscapeData(block.data(), block.size()));
  CGofLogo read;
  ASSERT_TRUE(read.ImportVyNet(reply, nullptr));
  EXPECT_EQ(read.GetFileBytes(), image);

  qeltest::AnswerFileDialogs dialogs;
  // The answer is laid down before the call, because SaveVyNetFile asks for the path by itself.
  dialogs.Choose(U16(dir_.str() + "/logo.txt"));
  ASSERT_TRUE(exchange->SaveVyNetFile(logo));
  std::string bytes;
  ASSERT_TRUE(plat::ReadWholeFile(dir_.str() + "/logo.txt", bytes));
  EXPECT_EQ(bytes.substr(0, 7), "A!EV10|");
}

// A label environment with the combination's code structures: a Code 128 over the price.
class BarcodeLabel : public Installed, public qel::CLabelEnvironment {
 protected:
  void SetUp() override {
    // The hooks come first, then the variables and the structure, and the label last, since
    // creating the code field relies on the environment being filled.
    Installed::SetUp();
    auto add = [&](VariableId id, int kind, std::int32_t code, std::u16string value) {
      auto v = std::make_unique<CLayoutFieldVar>();
      v->SetVariableId(id);
      v->SetKind(kind);
      v->SetDeviceType(kDeviceLabelPrinter);
      v->SetDefaultValue(value);
      v->SetVyNetCode(code);
      v->SetStandardValue(2);
      db_.AddVariable(std::move(v));
    };
    // The low byte of the code returns in the element names checked below: 0x0706 becomes GT06 and
    // 0x3310 becomes PD10.
    add(kBarcode, kLayCode, 0x0706, u"");
    add(kPrice, kLaySimpleText, 0x3310, u"199");
    combi_.AddCode(1000 + kBarcode, true, cstest::CsXml(1000 + kBarcode, combi_.Mask(), u"Preiscode", 4, u"199"));
    ASSERT_TRUE(combi_.manager->LoadFromProject());
    qel::CLayoutAttrs attrs;
    attrs.DEVICE_TYPE = kDeviceLabelPrinter;
    label_ = std::make_unique<qel::CLabel>(attrs, this);
    auto f = qel::CLayoutFieldFactory::CreateField(label_.get(), kBarcode, qel::Rect{1000, 1000, 40000, 20000});
    ASSERT_TRUE(f);
    // The plain pointer is taken before InsertField, which hands the field over to the label. The
    // field outlives the local f and stays valid as long as label_ keeps it.
    field_ = dynamic_cast<qel::CLayoutFieldCode*>(f.get());
    ASSERT_TRUE(label_->InsertField(0xFFFF, f));
  }
  CDbLayoutFields* GetFieldDatabase() const override { return &db_; }
  CCodeStructureSource* GetCodeStructureManager() const override { return combi_.manager.get(); }
  const std::uint8_t* GetSizeTable(int*) const override { return nullptr; }

  // Mutable because the environment's getter is const but has to hand out a database that can be
  // changed.
  mutable CDbLayoutFields db_;
  cstest::CodeCombination combi_{kDeviceLabelPrinter};
  // Declared after db_ and combi_, so it is destroyed before them; the label works with both
  // through its environment.
  std::unique_ptr<qel::CLabel> label_;
  qel::CLayoutFieldCode* field_ = nullptr;
};

TEST_F(BarcodeLabel, DefinitionContentRecordAndData) {
  std::u16string definition;
  ASSERT_TRUE(field_->GetVyNetCodeDefinition(2000, definition));
  EXPECT_EQ(Utf16ToUtf8(definition).substr(0, 9), "0001{3003");
  // Offset 24 is just behind the header. Element 4 was set up without digits or decimals, so its
  // braces are empty.
  EXPECT_EQ(Utf16ToUtf8(definition).substr(24), "0004{}") << "the price element";

  qeltest::AnswerFileDialogs dialogs;
  dialogs.Choose(U16(dir_.str() + "/code.txt"));
  ASSERT_TRUE(field_->ExportVyNetCodeData());
  std::string bytes;
  ASSERT_TRUE(plat::ReadWholeFile(dir_.str() + "/code.txt", bytes));
  const auto records = vynettest::DecodeFile(bytes);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].prefix, "A!");
  EXPECT_EQ(vynettest::Names(records[0]), (std::vector<std::string>{"LV01", "GT06", "LX02"}));
  EXPECT_EQ(records[0].elements[1].params[0], Utf16ToUtf8(definition));

  // The label's data: the element's variable first, then the definition.
  CVyNetCommands commands;
  qel::TYVyNetPrintOptions print{true, 2};
  ASSERT_TRUE(qel::ExportLabelVyNet(*label_, commands, 2, true, true, 2000, kDeviceLabelPrinter, &print));
  const auto all = Decoded(commands);
  // The order is layout, price, definition, print quantity and closing record. A device that
  // receives the definition already has the price that its element 4 refers to.
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0].elements.front().name, "EV00");
  EXPECT_EQ(all[0].elements[8].name, "EX00");
  EXPECT_EQ(vynettest::Names(all[1])[1], "PD10");
  EXPECT_EQ(vynettest::Names(all[2])[1], "GT06");
  EXPECT_EQ(vynettest::Names(all[3])[0], "GL25");
  EXPECT_EQ(vynettest::Names(all[4])[0], "XX04");

  // The definition read back from a data file becomes a structure of the project, which the
  // code field then uses; the combination's standard structure stays as it was.
  const std::string path = dir_.str() + "/data.txt";
  CVyNetCommands file;
  // The header names symbology 303 as 3003, module width 3 and height 100, and the only line is
  // the constant 42. It shares neither name nor content with the standard structure, so the two
  // cannot be confused.
  file.Add(u"!LV01|GT06|LX02", u"0001{300301000301000050}0002{42}");
  ASSERT_TRUE(file.WriteFile(U16(path), true));
  qeltest::CaptureMessages messages;
  ASSERT_TRUE(qel::LoadVyNetDataFile(*label_, U16(path), nullptr, true));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "Import erfolgreich beendet!");
  const auto number = static_cast<std::int32_t>(label_->FindVariable(kBarcode)->GetCodeStructureNumber());
  // Number 0 is the standard structure of the combination, so an import has to receive a number of
  // its own.
  ASSERT_NE(number, 0);
  const CCodeStructure* cs = combi_.manager->GetCodeStructure(kBarcode, number);
  ASSERT_NE(cs, nullptr);
  EXPECT_EQ(cs->GetName(), u"Importiert per VyNet");
  EXPECT_EQ(cs->GetLines(CCodeStructure::kPartFirst).at(0).WERT, u"42");
  EXPECT_EQ(combi_.manager->GetCodeStructure(kBarcode, 0)->GetName(), u"Preiscode");
  EXPECT_EQ(combi_.manager->GetCodeStructure(kBarcode, 0)->GetLines(CCodeStructure::kPartFirst).at(0).WERT, u"199");
  // The same definition again takes the same structure.
  ASSERT_TRUE(qel::LoadVyNetDataFile(*label_, U16(path), nullptr, false));
  EXPECT_EQ(static_cast<std::int32_t>(label_->FindVariable(kBarcode)->GetCodeStructureNumber()), number);
  CodeStructurePointers held;
  // Two loads of the same file leave the count at 1, so repeated imports do not pile up copies.
  EXPECT_EQ(combi_.manager->ListCodeStructures(&held), 1);
  // A file that cannot be read is no import that went wrong: the reader tells, the label not.
  EXPECT_FALSE(qel::LoadVyNetDataFile(*label_, U16(dir_.str() + "/missing.txt"), nullptr, true));
  // Starts at 1 because message 0 is the success report of the first load, already checked above.
  for (std::size_t i = 1; i < messages.count(); ++i) EXPECT_NE(messages.text(i), "Import fehlerhaft beendet!");
}

TEST(Uninstalled, HooksFailQuietly) {
  // Called here as well so that the test does not depend on which tests ran before it; removing
  // hooks that are already gone must do no harm.
  qel::UninstallVyNetExchange();
  EXPECT_EQ(qel::GetCodeFieldExchange(), nullptr);
  EXPECT_EQ(GetLogoExchange(), nullptr);
}

}  // namespace
