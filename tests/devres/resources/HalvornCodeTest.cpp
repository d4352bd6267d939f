// The code-structure resource: renaming, importing, opening the editor and its archive form.
#include "devres/resources/HalvornCode.h"

#include <gtest/gtest.h>

#include "../codestructures/CodeCombination.h"
#include "support/CaptureMessages.h"

namespace {

using namespace cstest;

constexpr CodeDeviceMask kVy = 4;

CCodeStructure Read(const CHalvornCode& code) {
  CCodeStructure cs;
  EXPECT_TRUE(cs.LoadXmlString(code.GetXml()));
  return cs;
}

TEST(HalvornCode, KindAndArchive) {
  CHalvornCode code;
  EXPECT_EQ(code.GetKind(), kResourceCode);
  EXPECT_EQ(code.GetUniqueId(), 0xF006FFFFu);
  code.SetNumber(1005);
  EXPECT_EQ(code.GetUniqueId(), 0xF00603EDu);
  code.SetName(u"Preis");
  code.SetXml(CsXml(1005, kVy, u"Preis"));
  qel::CArchive out;
  ASSERT_TRUE(code.Serialize(out));
  const std::vector<uint8_t> bytes = out.TakeBuffer();
  qel::CArchive in(bytes);
  CHalvornCode back;
  ASSERT_TRUE(back.Serialize(in));
  EXPECT_TRUE(in.IsAtEnd());
  EXPECT_EQ(back.GetNumber(), 1005);
  EXPECT_EQ(back.GetName(), u"Preis");
  EXPECT_EQ(back.GetXml(), code.GetXml());
  // A cut archive loads nothing of the text.
  const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 3);
  qel::CArchive short_(cut);
  CHalvornCode partial;
  partial.SetXml(u"kept");
  EXPECT_FALSE(partial.Serialize(short_));
  EXPECT_EQ(partial.GetXml(), u"kept");

  CHalvornCode copy;
  copy.Assign(code);
  EXPECT_EQ(copy.GetXml(), code.GetXml());
  EXPECT_EQ(copy.GetName(), u"Preis");
  copy.Assign(copy);
  EXPECT_EQ(copy.GetXml(), code.GetXml());
}

class HalvornCodeInCombination : public ::testing::Test {
 protected:
  CodeCombination combi_{kDeviceVy};
  qeltest::CaptureMessages messages_;
};

TEST_F(HalvornCodeInCombination, RenameRewritesTheTextAndStoresTheStructure) {
  CHalvornCode* code = combi_.AddCode(5, false, CsXml(5, kVy, u"old"), u"old");
  EXPECT_FALSE(code->Rename(u"old", 5)) << "nothing changes";
  ASSERT_TRUE(code->Rename(u"new", 5));
  EXPECT_EQ(code->GetName(), u"new");
  EXPECT_EQ(code->GetXml(), CsXml(5, kVy, u"new"));
  ASSERT_NE(combi_.manager->GetCodeStructure(0, 5), nullptr);
  EXPECT_EQ(combi_.manager->GetCodeStructure(0, 5)->GetName(), u"new");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(HalvornCodeInCombination, NumberInUse) {
  combi_.AddCode(6, false, CsXml(6, kVy, u"six"));
  CHalvornCode* code = combi_.AddCode(5, false, CsXml(5, kVy, u"five"), u"five");
  EXPECT_FALSE(code->Rename(u"renamed", 6));
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.text(0), "Eine Ressource mit dieser Id existiert bereits!");
  EXPECT_EQ(code->GetNumber(), 5);
  EXPECT_EQ(code->GetName(), u"renamed") << "the name still changes";
  EXPECT_EQ(code->GetXml(), CsXml(5, kVy, u"renamed"));
  EXPECT_EQ(combi_.manager->GetCodeStructure(0, 5), nullptr) << "not stored";
}

// A renumbered structure takes the place of its old entry, so that saving does not bring
// the old number back as a second resource.
TEST_F(HalvornCodeInCombination, RenumberingReplacesTheOldEntry) {
  CHalvornCode* code = combi_.AddCode(5, false, CsXml(5, kVy, u"five"), u"five");
  ASSERT_TRUE(combi_.manager->LoadFromProject());
  ASSERT_TRUE(code->Rename(u"five", 9));
  EXPECT_EQ(code->GetNumber(), 9);
  EXPECT_EQ(Read(*code).GetNumber(), 9);
  EXPECT_EQ(combi_.manager->GetCodeStructure(0, 5), nullptr);
  ASSERT_NE(combi_.manager->GetCodeStructure(0, 9), nullptr);
  ASSERT_TRUE(combi_.manager->SaveToProject());
  ResourceList codes;
  EXPECT_EQ(combi_.ListResources(codes, kResourceCode, true), 1u);
  EXPECT_EQ(combi_.Code(5), nullptr);
}

TEST_F(HalvornCodeInCombination, RenameRefusals) {
  CHalvornCode* broken = combi_.AddCode(5, false, u"<CODESTRUCTURE", u"broken");
  messages_.clear();
  EXPECT_FALSE(broken->Rename(u"x", 5));
  EXPECT_EQ(broken->GetName(), u"broken");
  CHalvornCode loose;
  loose.SetXml(CsXml(1, kVy));
  EXPECT_FALSE(loose.Rename(u"x", 2)) << "without owner";
  EXPECT_EQ(loose.GetName(), u"-");

  // Without a manager the rename still holds.
  CodeCombination bare(kDeviceVy, false);
  CHalvornCode* code = bare.AddCode(3, false, CsXml(3, kVy, u"a"), u"a");
  EXPECT_TRUE(code->Rename(u"b", 4));
  EXPECT_EQ(code->GetXml(), CsXml(4, kVy, u"b"));
}

TEST_F(HalvornCodeInCombination, ImportSetsNumberAndDeviceMask) {
  CHalvornCode source;
  source.SetName(u"from Vy");
  source.SetXml(CsXml(3, kVy, u"from Vy", 4, u"12"));
  const struct {
    DeviceType type;
    CodeDeviceMask mask;
  } targets[] = {{kDeviceFe2, 2}, {kDeviceVy, 4}, {kDeviceLabelPrinter, 64}, {kDeviceRy, 256}, {kDeviceQo, 2}};
  for (const auto& t : targets) {
    SCOPED_TRACE(t.type);
    CHalvornCode imported;
    imported.ImportFrom(&source, 12, t.type);
    EXPECT_EQ(imported.GetNumber(), 12);
    EXPECT_EQ(imported.GetName(), u"from Vy");
    const CCodeStructure cs = Read(imported);
    EXPECT_EQ(cs.GetNumber(), 12);
    EXPECT_EQ(cs.GetDeviceMask(), t.mask);
    EXPECT_EQ(cs.GetLines(1).at(0).WERT, u"12");
  }
  CHalvornCode placeholder, imported;
  placeholder.SetName(u"Codestruktur 7");
  imported.ImportFrom(&placeholder, 7, kDeviceVy);
  EXPECT_EQ(imported.GetXml(), u"<CODESTRUCTURE NUMMER=\"7\" BEZEICHNUNG=\"\" KOMMENTAR=\"\" CODETYP=\"4294967295\" "
                               u"COMPOSITE=\"4294967295\" DEVICETYP=\"4\" CODELENGTH=\"4294967295\"/>");
  imported.ImportFrom(nullptr, 9, kDeviceVy);
  EXPECT_EQ(imported.GetNumber(), 7);
}

TEST_F(HalvornCodeInCombination, EditPropertiesOpensTheEditorOfTheStructure) {
  ScriptedEditor editor;
  editor.deliver = false;
  auto text = std::make_unique<TYCedItem>();
  text->id = kTextVariable;
  text->text = u"Wert";
  combi_.texts.Add(std::move(text));
  CHalvornCode* standard = combi_.AddCode(1031, true, CsXml(1031, kVy, u"Standard"));
  EXPECT_TRUE(standard->EditProperties());
  EXPECT_EQ(editor.projectNumber, 0);
  EXPECT_EQ(editor.codeField, 31);
  EXPECT_TRUE(editor.sawText) << "the variables' texts";
  EXPECT_FALSE(editor.ry);
  EXPECT_EQ(combi_.applies, 1) << "the edited texts go back to the variables";

  CHalvornCode* project = combi_.AddCode(4, false, CsXml(4, kVy, u"four"));
  editor.ok = false;
  EXPECT_FALSE(project->EditProperties());
  EXPECT_EQ(editor.projectNumber, 4);
  EXPECT_EQ(combi_.applies, 1) << "a cancelled editor changes no variable";

  CodeCombination ry(kDeviceRy);
  ry.hasFieldDb = false;
  editor.ok = true;
  EXPECT_TRUE(ry.AddCode(2, false, CsXml(2, 256))->EditProperties());
  EXPECT_EQ(editor.codeField, 110);
  EXPECT_TRUE(editor.ry);
  EXPECT_FALSE(editor.sawText);
  EXPECT_EQ(ry.applies, 0) << "no variable database";

  CHalvornCode loose;
  EXPECT_FALSE(loose.EditProperties());
  CodeCombination bare(kDeviceVy, false);
  EXPECT_FALSE(bare.AddCode(2, false, CsXml(2, kVy))->EditProperties()) << "no manager";
  EXPECT_EQ(editor.runs, 3);
}

TEST_F(HalvornCodeInCombination, ExportTellsWhereCodeStructuresGo) {
  CHalvornCode* code = combi_.AddCode(4, false, CsXml(4, kVy));
  EXPECT_TRUE(code->ExportVyNetFile());
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.text(0).rfind("Die Codestruktur ist lediglich ein Teil der Codeaufbauvorschrift.", 0), 0u);
  EXPECT_EQ(messages_.messages()[0].flags & qel::MB_TYPEMASK, qel::MB_OK);
}

}  // namespace
