// The code-structure manager of a combination: numbering, look-ups under its device mask,
// storing and deleting, its lists, and loading and saving against the combination's
// code-structure resources.
#include <gtest/gtest.h>

#include "CodeCombination.h"
#include "codes/structures/XmlCodestructure.h"
#include "devres/codestructures/ComboSink.h"
#include "devres/codestructures/CurrentCombination.h"
#include "support/CaptureMessages.h"

namespace {

using namespace cstest;

constexpr CodeDeviceMask kVy = 4, kQo = 2;

CCodeStructure Structure(std::int32_t number, CodeDeviceMask mask, std::u16string name = u"") {
  CCodeStructure cs;
  cs.LoadXmlString(CsXml(number, mask, name));
  return cs;
}

// Stores a new structure of that number and mask in a manager or database.
template <typename Lists>
bool StoreNew(Lists& lists, std::int32_t number, CodeDeviceMask mask, std::u16string name = u"") {
  const CCodeStructure cs = Structure(number, mask, std::move(name));
  return lists.StoreCodeStructure(0, &cs);
}

class CsManager : public ::testing::Test {
 protected:
  CodeCombination combi_{kDeviceVy};
  CCsManager& m_ = *combi_.manager;
};

TEST_F(CsManager, MaskOfTheDeviceType) {
  EXPECT_EQ(CCsManager(kDeviceQo).GetDeviceMask(), 2);
  EXPECT_EQ(CCsManager(kDeviceTzaKorea).GetDeviceMask(), 2);
  EXPECT_EQ(CCsManager(kDeviceVy).GetDeviceMask(), 4);
  EXPECT_EQ(CCsManager(kDeviceLabelPrinter).GetDeviceMask(), 64);
  EXPECT_EQ(CCsManager(kDeviceRy).GetDeviceMask(), 256);
}

TEST_F(CsManager, FreeNumbers) {
  EXPECT_EQ(m_.GetFreeNumber(), 1);
  for (std::int32_t n : {1, 2, 4}) StoreNew(m_, n, kVy);
  StoreNew(m_, 3, kQo);
  EXPECT_EQ(m_.GetFreeNumber(), 3) << "a number of another device family is free";
  StoreNew(m_, 3, kVy | kQo);
  EXPECT_EQ(m_.GetFreeNumber(), 5);
}

// A combination that only lists its code resources, for lists too long to add one by one.
class ListingOnly : public CResourceOwner {
 public:
  DeviceType GetDeviceType() const override { return kDeviceVy; }
  std::u16string GetDeviceFolder() const override { return {}; }
  int32_t GetNextFreeNumber(ResourceKind, bool) override { return 0; }
  int32_t CountResourcesWithNumber(ResourceKind, int32_t) const override { return 0; }
  CHalvornResource* FindResource(ResourceKind, int32_t) const override { return nullptr; }
  CHalvornResource* FindEquivalentResource(CHalvornResource*, bool) override { return nullptr; }
  bool AddResource(CHalvornResource*, CHalvornResource**) override { return false; }
  bool RemoveResource(CHalvornResource*) override { return false; }
  size_t ListResources(ResourceList& list, ResourceKind, bool) override {
    list.clear();
    for (const auto& code : codes) list.push_back(code.get());
    return list.size();
  }
  size_t ListUsers(ResourceList&, const CHalvornResource*, ResourceKind, bool) override { return 0; }
  size_t ListUsedResources(ResourceList&, const CHalvornResource*, ResourceKind, bool) override { return 0; }
  std::vector<std::unique_ptr<CHalvornCode>> codes;  // without owner, so they unlink nothing
};

TEST_F(CsManager, NoFreeNumberLeft) {
  ListingOnly all;
  for (std::int32_t n = 1; n <= kLastProjectStructure; ++n) {
    all.codes.push_back(std::make_unique<CHalvornCode>());
    all.codes.back()->SetXml(qel::Utf8ToUtf16("<CODESTRUCTURE NUMMER=\"" + std::to_string(n) + "\" DEVICETYP=\"4\"/>"));
  }
  CCsManager full(kDeviceVy, &all);
  ASSERT_TRUE(full.LoadFromProject());
  EXPECT_EQ(full.GetFreeNumber(), -1) << "never a number that is taken";
  CCsManager qo(kDeviceQo, &all);
  ASSERT_TRUE(qo.LoadFromProject());
  EXPECT_EQ(qo.GetFreeNumber(), 1);
}

TEST_F(CsManager, StandardAndProjectLookUps) {
  combi_.AddCode(1031, true, CsXml(1031, kVy, u"Standard"));
  combi_.AddCode(1032, true, CsXml(1032, kQo, u"Qo standard"));
  combi_.AddCode(1500, false, CsXml(1031, kVy, u"Project 1031"));
  combi_.AddCode(5, false, CsXml(5, kVy, u"first"));
  combi_.AddCode(6, false, CsXml(5, kVy | kQo, u"second"));  // the number comes from the text
  ASSERT_TRUE(m_.LoadFromProject());
  ASSERT_NE(m_.GetCodeStructure(31, 0), nullptr);
  EXPECT_EQ(m_.GetCodeStructure(31, 0)->GetName(), u"Standard");
  EXPECT_EQ(m_.GetCodeStructure(32, 0), nullptr) << "another device family's standard";
  ASSERT_NE(m_.GetCodeStructure(31, 1031), nullptr);
  EXPECT_EQ(m_.GetCodeStructure(31, 1031)->GetName(), u"Project 1031");
  EXPECT_EQ(m_.GetCodeStructure(99, 5)->GetName(), u"second") << "the later of two";
  EXPECT_EQ(m_.GetCodeStructure(99, 6), nullptr);

  CodeStructurePointers listed{nullptr};
  EXPECT_EQ(m_.ListCodeStructures(&listed), 3);
  ASSERT_EQ(listed.size(), 4u) << "appended after what was there";
  EXPECT_EQ(listed[1]->GetName(), u"Project 1031");
  EXPECT_EQ(m_.ListCodeStructures(nullptr), 0);
}

TEST_F(CsManager, StoringAndDeleting) {
  combi_.AddCode(1031, true, CsXml(1031, kVy, u"Standard"));
  ASSERT_TRUE(m_.LoadFromProject());
  // An edited copy of the standard structure, its number cleared, updates it in place.
  CCodeStructure edited(*m_.GetCodeStructure(31, 0));
  edited.SetNumber(0);
  edited.SetName(u"Edited");
  EXPECT_TRUE(m_.StoreCodeStructure(31, &edited));
  EXPECT_EQ(m_.GetCodeStructure(31, 0)->GetName(), u"Edited");
  EXPECT_EQ(m_.GetCodeStructure(31, 0)->GetNumber(), 1031);
  EXPECT_TRUE(m_.GetDatabase().GetProjectList().empty());
  EXPECT_FALSE(m_.SaveToProject()) << "standard structures are never saved";
  EXPECT_EQ(combi_.Code(1031)->GetXml(), CsXml(1031, kVy, u"Standard"));

  CCodeStructure orphan = Structure(0, kVy, u"orphan");
  EXPECT_FALSE(m_.StoreCodeStructure(32, &orphan)) << "number 0 without a standard structure";
  EXPECT_FALSE(m_.StoreCodeStructure(31, nullptr));

  CCodeStructure seven = Structure(7, kVy, u"seven");
  EXPECT_TRUE(m_.StoreCodeStructure(0, &seven));
  seven.SetName(u"seven again");
  EXPECT_TRUE(m_.StoreCodeStructure(0, &seven));
  ASSERT_EQ(m_.GetDatabase().GetProjectList().size(), 1u) << "replaced in place";
  EXPECT_EQ(m_.GetCodeStructure(0, 7)->GetName(), u"seven again");

  ASSERT_TRUE(m_.SaveToProject());
  EXPECT_FALSE(m_.DeleteCodeStructure(31, 0)) << "standard structures stay";
  EXPECT_FALSE(m_.DeleteCodeStructure(0, 8));
  EXPECT_TRUE(m_.DeleteCodeStructure(0, 7));
  EXPECT_EQ(m_.GetCodeStructure(0, 7), nullptr);
  EXPECT_NE(combi_.Code(7), nullptr) << "the resource stays in the project";
}

TEST_F(CsManager, LoadSkipsUnreadableResources) {
  qeltest::CaptureMessages messages;
  combi_.AddCode(1, false, CsXml(1, kVy, u"one"));
  combi_.AddCode(2, false, u"");
  combi_.AddCode(3, false, u"<CODESTRUCTURE");
  combi_.AddCode(4, false, u"<other/>");
  combi_.AddCode(5, false, CsXml(5, kVy, u"five"));
  combi_.Make(kResourceLogo, 1);
  StoreNew(m_, 9, kVy);
  EXPECT_TRUE(m_.LoadFromProject());
  const CodeStructureList& list = m_.GetDatabase().GetProjectList();
  ASSERT_EQ(list.size(), 2u) << "loading starts from scratch";
  EXPECT_EQ(list[0]->GetName(), u"one");
  EXPECT_EQ(list[1]->GetName(), u"five");
  EXPECT_EQ(messages.count(), 1u) << "the text that does not parse is told";
}

TEST_F(CsManager, SaveWritesEveryProjectStructure) {
  combi_.AddCode(1031, true, CsXml(1031, kVy, u"Standard"));
  CHalvornCode* existing = combi_.AddCode(2, true, CsXml(2, kVy, u"old"), u"old resource");
  combi_.AddCode(3, false, CsXml(3, kVy, u"gone"));
  ASSERT_TRUE(m_.LoadFromProject());
  m_.DeleteCodeStructure(0, 3);
  CCodeStructure two = Structure(2, kVy, u"two");
  CCodeStructure eight = Structure(8, kVy, u"eight");
  eight.SetUnsaved(true);
  m_.StoreCodeStructure(0, &two);
  m_.StoreCodeStructure(0, &eight);
  ASSERT_TRUE(m_.SaveToProject());

  EXPECT_EQ(existing->GetInternal(), 0);
  EXPECT_EQ(existing->GetName(), u"two");
  EXPECT_EQ(existing->GetXml(), CsXml(2, kVy, u"two"));
  CHalvornCode* made = combi_.Code(8);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetOwner(), &combi_);
  EXPECT_EQ(made->GetName(), u"eight");
  EXPECT_EQ(made->GetXml(), CsXml(8, kVy, u"eight"));
  EXPECT_FALSE(m_.GetCodeStructure(0, 8)->IsUnsaved());
  EXPECT_EQ(combi_.Code(3)->GetXml(), CsXml(3, kVy, u"gone")) << "a resource without structure is left alone";

  // What was saved loads again.
  CCsManager again(kDeviceVy, &combi_);
  ASSERT_TRUE(again.LoadFromProject());
  EXPECT_EQ(again.GetCodeStructure(0, 8)->GetName(), u"eight");
  EXPECT_EQ(again.GetCodeStructure(31, 0)->GetName(), u"Standard");
}

// A structure whose resource the combination refuses stays unsaved, and the save says so.
TEST_F(CsManager, RefusedResourceKeepsItsStructureUnsaved) {
  combi_.refused = {7};
  for (std::int32_t n : {6, 7, 9}) {
    CCodeStructure cs = Structure(n, kVy);
    cs.SetUnsaved(true);
    m_.StoreCodeStructure(0, &cs);
  }
  EXPECT_FALSE(m_.SaveToProject());
  EXPECT_TRUE(m_.GetCodeStructure(0, 7)->IsUnsaved());
  EXPECT_EQ(combi_.Code(7), nullptr);
  EXPECT_FALSE(m_.GetCodeStructure(0, 6)->IsUnsaved());
  EXPECT_NE(combi_.Code(9), nullptr) << "the others are still saved";
  combi_.refused.clear();
  EXPECT_TRUE(m_.SaveToProject());
  EXPECT_NE(combi_.Code(7), nullptr);
}

class Combo : public CComboSink {
 public:
  void Clear() override { items.clear(), selected = -1, ++clears; }
  void Add(std::u16string_view text, std::int32_t data) override { items.emplace_back(text, data); }
  void Select(int index) override { selected = index; }
  std::vector<std::pair<std::u16string, std::int32_t>> items{{u"stale", 0}};
  int selected = -1, clears = 0;
};

TEST_F(CsManager, ComboBoxOfACodeField) {
  combi_.AddCode(1031, true, CsXml(1031, kVy, u"Standard"));
  combi_.AddCode(4, false, CsXml(4, kVy, u"four"));
  combi_.AddCode(9, false, CsXml(9, kVy, u"nine"));
  combi_.AddCode(12, false, CsXml(12, kQo, u"twelve"));
  combi_.AddCode(2, false, CsXml(4, kVy, u"four again"));
  ASSERT_TRUE(m_.LoadFromProject());
  Combo combo;
  EXPECT_EQ(m_.FillComboBox(combo, 31, 4), 9);
  ASSERT_EQ(combo.items.size(), 4u);
  EXPECT_EQ(combo.items[0], std::make_pair(std::u16string(u"Standard"), 0));
  EXPECT_EQ(combo.items[1].second, 4);
  EXPECT_EQ(combo.items[3].first, u"four again");
  EXPECT_EQ(combo.selected, 3) << "the last item of the wanted number";
  EXPECT_EQ(m_.FillComboBox(combo, 31, 0), 9);
  EXPECT_EQ(combo.selected, 0);
  EXPECT_EQ(m_.FillComboBox(combo, 32, 5), 9) << "the highest number even when not selected";
  EXPECT_EQ(combo.items.size(), 3u) << "no standard structure for code field 32";
  EXPECT_EQ(combo.selected, -1);
  EXPECT_EQ(combo.clears, 3);
}

TEST_F(CsManager, ValuesBoundToVariables) {
  CCodeStructure cs = Structure(5, kVy);
  CodeStructureLines& lines = cs.GetLines(1);
  lines.clear();
  auto add = [](CodeStructureLines& to, std::int32_t element, std::u16string value) {
    CCodeStructureLine line;
    line.CODEINHALT = element;
    line.WERT = std::move(value);
    to.push_back(line);
  };
  add(lines, 4, u"1234");  // Preis, variable 7
  add(lines, 2, u"K");     // Konstante: no variable
  add(lines, -1, u"x");
  add(lines, 13, u"42");  // PLU-Nr., variable 11
  add(cs.GetLines(2), 3, u"not listed");
  m_.StoreCodeStructure(0, &cs);
  CCedListFieldData list;
  EXPECT_EQ(m_.ListCodeFields(0, 5, &list), 2);
  std::u16string text;
  std::int32_t kind = -1;
  ASSERT_TRUE(list.GetItem(7, &text, &kind));
  EXPECT_EQ(text, u"1234");
  EXPECT_EQ(kind, 2) << "listed from a code structure";
  ASSERT_TRUE(list.GetItem(11, &text, &kind));
  EXPECT_EQ(text, u"42");
  EXPECT_EQ(list.Find(1), nullptr) << "the second part is not listed";
  EXPECT_EQ(m_.ListCodeFields(0, 6, &list), 0);
  EXPECT_EQ(m_.ListCodeFields(0, 5, nullptr), 0);
}

TEST_F(CsManager, EditorOkStoresAndSaves) {
  ScriptedEditor editor;
  editor.final = Structure(0, kVy, u"edited");
  combi_.AddCode(1031, true, CsXml(1031, kVy, u"Standard"));
  ASSERT_TRUE(m_.LoadFromProject());
  CCodeFieldData field;
  field.SetCodeFieldNumber(31);
  field.SetDeviceType(kDeviceVy);
  editor.whileOpen = [](CCsManager& m, CCedListFieldData*) {
    CCodeStructure made = Structure(m.GetFreeNumber(), kVy, u"made in the editor");
    made.SetUnsaved(true);
    m.StoreCodeStructure(31, &made);
  };
  CCedListFieldData contents;
  EXPECT_TRUE(m_.EditCodeStructure(&field, &contents));
  EXPECT_FALSE(editor.ry);
  EXPECT_FALSE(editor.sawText);
  EXPECT_EQ(m_.GetCodeStructure(31, 0)->GetName(), u"edited");
  ASSERT_NE(combi_.Code(1), nullptr) << "the structure made while editing is saved";
  EXPECT_FALSE(m_.GetCodeStructure(31, 1)->IsUnsaved());
}

TEST_F(CsManager, CancelledEditorLeavesNothingBehind) {
  ScriptedEditor editor;
  editor.ok = false;
  editor.whileOpen = [](CCsManager& m, CCedListFieldData*) {
    for (int i = 0; i < 2; ++i) {
      CCodeStructure made = Structure(m.GetFreeNumber(), kVy);
      made.SetUnsaved(true);
      m.StoreCodeStructure(31, &made);
    }
  };
  StoreNew(m_, 5, kVy, u"kept");
  CCodeFieldData field;
  field.SetDeviceType(kDeviceRy);
  EXPECT_FALSE(m_.EditCodeStructure(&field, nullptr));
  EXPECT_TRUE(editor.ry) << "a Ry field gets the Ry dialog";
  ASSERT_EQ(m_.GetDatabase().GetProjectList().size(), 1u);
  EXPECT_EQ(m_.GetCodeStructure(0, 5)->GetName(), u"kept");
  ResourceList codes;
  EXPECT_EQ(combi_.ListResources(codes, kResourceCode, true), 0u);

  // OK without a structure delivered also drops the unsaved ones.
  editor.ok = true;
  editor.deliver = false;
  EXPECT_TRUE(m_.EditCodeStructure(&field, nullptr));
  EXPECT_EQ(m_.GetDatabase().GetProjectList().size(), 1u);
  EXPECT_FALSE(m_.EditCodeStructure(nullptr, nullptr));
}

TEST_F(CsManager, WithoutEditorNothingIsEdited) {
  CCodeStructure made = Structure(3, kVy);
  made.SetUnsaved(true);
  m_.StoreCodeStructure(0, &made);
  CCodeFieldData field;
  EXPECT_FALSE(m_.EditCodeStructure(&field, nullptr));
  EXPECT_TRUE(m_.GetDatabase().GetProjectList().empty());
}

class Current : public CCurrentCombination {
 public:
  CResourceOwner* GetCurrentCombination() const override { return combination; }
  CResourceOwner* combination = nullptr;
};

TEST_F(CsManager, WithoutItsOwnCombinationTheCurrentOne) {
  combi_.AddCode(4, false, CsXml(4, kVy, u"current"));
  CCsManager loose(kDeviceVy);
  EXPECT_FALSE(loose.LoadFromProject()) << "no application announced";
  EXPECT_FALSE(loose.SaveToProject());
  Current current;
  SetCurrentCombinationSource(&current);
  EXPECT_FALSE(loose.LoadFromProject()) << "no project open";
  current.combination = &combi_;
  EXPECT_TRUE(loose.LoadFromProject());
  EXPECT_EQ(loose.GetCodeStructure(0, 4)->GetName(), u"current");
  SetCurrentCombinationSource(nullptr);
}

}  // namespace
