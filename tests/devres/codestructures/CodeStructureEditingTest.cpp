// The code-structure editor without its window: which structure it opens, what each cell
// offers, edits of lines and values (with the label's variable texts), type changes and
// their question, moving between structures with a faulty copy, new structures, the status
// text and the new-structure dialog's lists and checks.
#include <gtest/gtest.h>

#include "CodeCombination.h"
#include "devres/codestructures/CodeStructureEditing.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using namespace cstest;

constexpr CodeDeviceMask kVy = 4;
constexpr std::int32_t kField = 31;
constexpr CodeElementId kLotNumber = 10;     // "Losnummer", from variable 60, digits of class D
constexpr ElementFormatId kFiveDigits = 14;  // "05 Stellen"
constexpr std::int32_t kLotVariable = 60;

CCodeStructureLine Line(CodeElementId element, ElementFormatId digits = kCsNone, std::u16string value = u"") {
  CCodeStructureLine line;
  line.CODEINHALT = element;
  line.STELLEN = digits;
  line.WERT = std::move(value);
  return line;
}

class Editing : public ::testing::Test {
 protected:
  void SetUp() override {
    combi_.AddCode(1000 + kField, true, CsXml(1000 + kField, kVy, u"Standard", 2, u"17"));
    ASSERT_TRUE(combi_.manager->LoadFromProject());
    auto item = std::make_unique<TYCedItem>();
    item->id = kLotVariable;
    item->text = u"3";
    contents_.Add(std::move(item));
  }
  // A project structure of the field, stored in the manager.
  void Store(std::int32_t number, Symbology type, CodeStructureLines lines, std::u16string name = u"p") {
    CCodeStructure cs;
    cs.SetNumber(number);
    cs.SetDeviceMask(kVy);
    cs.SetSymbology(type);
    cs.SetName(name);
    cs.GetLines(CCodeStructure::kPartFirst) = std::move(lines);
    ASSERT_TRUE(combi_.manager->StoreCodeStructure(kField, &cs));
  }
  CCodeStructureEditing Open(std::int32_t number, DeviceType type = kDeviceVy) {
    field_.SetCodeFieldNumber(kField);
    field_.SetProjectStructureNumber(number);
    field_.SetDeviceType(type);
    CCodeStructureEditing e(combi_.manager.get(), &contents_, field_);
    e.Open();
    return e;
  }
  std::string Status(const CCodeStructureEditing& e) { return qel::Utf16ToUtf8(e.View().status); }

  qeltest::TempDir dir_;
  CodeCombination combi_{kDeviceVy};
  CCedListFieldData contents_;
  CCodeFieldData field_;
  qeltest::CaptureMessages messages_;
};

TEST_F(Editing, MissingProjectStructureOpensTheStandardOneReadOnly) {
  CCodeStructureEditing e = Open(7);
  ASSERT_NE(e.Current(), nullptr);
  EXPECT_EQ(e.CurrentNumber(), 0) << "stored back under 0, the standard structure is updated in place";
  EXPECT_FALSE(e.View().projectStructure);
  EXPECT_FALSE(e.View().typeEnabled);
  ASSERT_EQ(e.View().rows.size(), 1u);
  EXPECT_EQ(e.View().rows[0][0], u"1");
  EXPECT_EQ(e.View().rows[0][4], u"17");

  CCodeStructureEditing none(nullptr, nullptr, field_);
  EXPECT_FALSE(none.Open());
  CCodeStructure out;
  EXPECT_FALSE(none.GetResult(&out));
}

TEST_F(Editing, CellsOfABoundLineAndTypedValues) {
  Store(1, 303, {Line(kLotNumber, kFiveDigits), Line(2)});
  CCodeStructureEditing e = Open(1);
  ASSERT_EQ(e.CurrentNumber(), 1);
  EXPECT_TRUE(e.View().projectStructure);
  // The bound line shows and builds with what the label's variable holds.
  EXPECT_EQ(e.View().rows[0][1], u"Losnummer");
  EXPECT_EQ(e.View().rows[0][2], u"05 Stellen");
  EXPECT_EQ(e.View().rows[0][4], u"3");

  std::vector<std::u16string> names;
  int selected = -1, maxLength = -1;
  EXPECT_EQ(e.GetCellEditInfo(0, 0, names, selected, maxLength), CCodeStructureEditing::kNoEdit);
  ASSERT_EQ(e.GetCellEditInfo(0, 2, names, selected, maxLength), CCodeStructureEditing::kNameList);
  ASSERT_GE(selected, 0);
  EXPECT_EQ(names[selected], u"05 Stellen");
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(e.GetCellEditInfo(0, 4, names, selected, maxLength), CCodeStructureEditing::kText);
  EXPECT_EQ(maxLength, 5);
  EXPECT_EQ(e.GetCellEditInfo(9, 1, names, selected, maxLength), CCodeStructureEditing::kNoEdit);

  // Typing follows every key: padded to the digits, and the variable's text with it.
  e.OnCellChanged(0, 4, u"1");
  e.OnCellChanged(0, 4, u"12");
  EXPECT_EQ(e.View().rows[0][4], u"00012");
  TYCedItem* lot = contents_.Find(kLotVariable);
  EXPECT_EQ(lot->text, u"00012");
  EXPECT_EQ(lot->kind, kCedItemEdited);
  EXPECT_EQ(e.ChangeCount(), 2);

  // A new element gets its defaults: the first digit format by name and "0" for a constant.
  e.OnCellChanged(1, 1, u"Losnummer");
  EXPECT_EQ(e.Current()->GetLines(1)[1].CODEINHALT, kLotNumber);
  EXPECT_EQ(e.View().rows[1][2], u"01 Stelle");
  e.OnCellChanged(1, 1, u"Konstante");
  EXPECT_EQ(e.View().rows[1][4], u"0");
  e.OnCellChanged(1, 1, u"kein Element");  // unknown name: nothing changes
  EXPECT_EQ(e.Current()->GetLines(1)[1].CODEINHALT, 2);
}

TEST_F(Editing, TypedCharactersFollowTheType) {
  struct Case {
    Symbology type;
    std::u16string text;
    bool allowed;
  };
  const Case cases[] = {{300, u"5", true},     {300, u"A", false}, {303, u"A~", true},
                        {303, u"\u00e9", false}, {311, u"\u00e9", true}, {305, u"a", false},
                        {305, u"A-", true}};
  for (const Case& c : cases) {
    Store(1, c.type, {});
    CCodeStructureEditing e = Open(1);
    EXPECT_EQ(e.IsTextAllowed(c.text), c.allowed) << c.type << " " << qel::Utf16ToUtf8(c.text);
  }
  CCodeStructureEditing none(nullptr, nullptr, field_);
  EXPECT_FALSE(none.IsTextAllowed(u"1"));
}

TEST_F(Editing, ElementsOfTheDeviceFamily) {
  Store(1, 300, {Line(2)});
  auto names = [&](DeviceType type, Symbology edited) {
    CCodeStructureEditing e = Open(1, type);
    if (edited != 300) e.ChangeTypes(edited, -1);
    std::vector<std::u16string> list;
    int selected = 0, maxLength = 0;
    e.GetCellEditInfo(0, 1, list, selected, maxLength);
    if (e.Current()->GetLines(1).empty()) {
      e.AppendLine();
      e.GetCellEditInfo(0, 1, list, selected, maxLength);
    }
    return list;
  };
  auto has = [](const std::vector<std::u16string>& list, const char16_t* name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  messages_.Answer(qel::IDYES);
  EXPECT_FALSE(has(names(kDeviceVy, 300), u"Artikelnummer Scanning")) << "Vy: up to 499";
  EXPECT_TRUE(has(names(kDeviceQo, 300), u"Artikelnummer Scanning")) << "shop scale: up to 899";
  EXPECT_FALSE(has(names(kDeviceQo, 302), u"Artikelnummer Scanning")) << "GS1 type: up to 499";
}

TEST_F(Editing, TypeChangeAsksBeforeLinesGo) {
  Store(1, 303, {Line(2, kCsNone, u"AB")});
  CCodeStructureEditing e = Open(1);
  messages_.Answer(qel::IDNO);
  e.ChangeTypes(300, -1);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.text(0).rfind("Beim wechseln des Codetyps", 0), 0u);
  EXPECT_EQ(e.View().type, 303);
  EXPECT_EQ(e.Current()->GetLines(1).size(), 1u);
  EXPECT_EQ(e.ChangeCount(), 0);

  messages_.Answer(qel::IDYES);
  e.ChangeTypes(317, 300);
  EXPECT_TRUE(e.Current()->GetLines(1).empty());
  EXPECT_EQ(e.View().type, 317);
  EXPECT_TRUE(e.View().partsEnabled);
  e.SetSecondPart(true);
  EXPECT_TRUE(e.View().secondPart);
  EXPECT_TRUE(e.View().linearEnabled);
  EXPECT_FALSE(e.View().typeEnabled);
  // Another type afterwards: back on the first part, the radios off.
  e.ChangeTypes(303, 300);
  EXPECT_FALSE(e.View().secondPart);
  EXPECT_FALSE(e.View().partsEnabled);
  EXPECT_EQ(messages_.count(), 2u) << "no lines, no question";
}

TEST_F(Editing, LeavingAFaultyChangedStructure) {
  Store(1, 300, {Line(2, kCsNone, u"4006381333931")}, u"eins");
  Store(2, 303, {Line(2, kCsNone, u"X")}, u"zwei");
  CCodeStructureEditing e = Open(1);
  EXPECT_EQ(Status(e), "");
  e.OnCellChanged(0, 4, u"123");
  EXPECT_EQ(Status(e), "Codestring zu kurz");
  ASSERT_NE(e.CheckStructure(), kCsErrNone);

  messages_.Answer(qel::IDCANCEL);
  EXPECT_FALSE(e.SwitchStructure(2));
  EXPECT_EQ(e.CurrentNumber(), 1);
  EXPECT_EQ(messages_.text(0), "Fehler in Codestruktur. Trotzdem übernehmen?");

  messages_.Answer(qel::IDNO);
  EXPECT_TRUE(e.SwitchStructure(2));
  EXPECT_EQ(e.CurrentNumber(), 2);
  EXPECT_EQ(combi_.manager->GetCodeStructure(kField, 1)->GetLines(1)[0].WERT, u"4006381333931");
  EXPECT_EQ(e.ChangeCount(), 0);

  e.OnCellChanged(0, 4, u"Y");
  EXPECT_TRUE(e.SwitchStructure(1)) << "a faultless change is stored without a question";
  EXPECT_EQ(messages_.count(), 2u);
  EXPECT_EQ(combi_.manager->GetCodeStructure(kField, 2)->GetLines(1)[0].WERT, u"Y");
}

TEST_F(Editing, OkWithAFaultyStructure) {
  Store(1, 300, {Line(2, kCsNone, u"12")});
  {
    CCodeStructureEditing e = Open(1);
    messages_.Answer(qel::IDCANCEL);
    EXPECT_FALSE(e.Confirm());
    messages_.Answer(qel::IDYES);
    EXPECT_TRUE(e.Confirm());
    CCodeStructure out;
    EXPECT_TRUE(e.GetResult(&out));
    EXPECT_EQ(out.GetNumber(), 1);
  }
  CCodeStructureEditing e = Open(1);
  messages_.Answer(qel::IDNO);
  EXPECT_TRUE(e.Confirm());
  CCodeStructure out;
  EXPECT_FALSE(e.GetResult(&out)) << "No ends the editor without a result";
}

TEST_F(Editing, LineCommands) {
  Store(1, 303, {Line(2, kCsNone, u"A"), Line(2, kCsNone, u"B"), Line(2, kCsNone, u"C")});
  CCodeStructureEditing e = Open(1);
  ASSERT_TRUE(e.AppendLine());
  ASSERT_EQ(e.View().rows.size(), 4u);
  EXPECT_EQ(e.View().selected, 3);
  EXPECT_EQ(e.Current()->GetLines(1)[3].POSITION, 3);
  EXPECT_EQ(e.View().rows[3][4], u"0");
  ASSERT_TRUE(e.DeleteLine());
  EXPECT_EQ(e.View().rows.size(), 3u);
  EXPECT_EQ(e.View().selected, 2) << "the new last row";
  EXPECT_FALSE(e.MoveLineDown());
  ASSERT_TRUE(e.MoveLineUp());
  EXPECT_EQ(e.View().selected, 1);
  EXPECT_EQ(e.View().rows[1][4], u"C");
  e.SelectRow(0);
  EXPECT_FALSE(e.MoveLineUp());
  ASSERT_TRUE(e.MoveLineDown());
  EXPECT_EQ(e.View().rows[1][4], u"A");
  EXPECT_EQ(e.ChangeCount(), 4);
}

TEST_F(Editing, NewStructuresAreStoredUnsavedAndBecomeCurrent) {
  Store(1, 303, {Line(2, kCsNone, u"A"), Line(2, kCsNone, u"B")}, u"eins");
  CCodeStructureEditing e = Open(1);
  CsNewStructureAnswer empty{u"leer", 0, -1, 300};
  const std::int32_t made = e.NewStructure(empty);
  ASSERT_EQ(made, 2);
  EXPECT_EQ(e.CurrentNumber(), 2);
  const CCodeStructure* stored = combi_.manager->GetCodeStructure(kField, 2);
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->IsUnsaved());
  EXPECT_EQ(stored->GetName(), u"leer");
  EXPECT_EQ(stored->GetSymbology(), 300);
  EXPECT_EQ(stored->GetCompositeSymbology(), 300);
  EXPECT_TRUE(stored->GetLines(1).empty());

  CsNewStructureAnswer copy{u"kopie", 1, 1, 0};
  ASSERT_EQ(e.NewStructure(copy), 3);
  EXPECT_EQ(e.Current()->GetLines(1).size(), 2u);
  CsNewStructureAnswer standard{u"vom Standard", 2, -1, 0};
  ASSERT_EQ(e.NewStructure(standard), 4);
  EXPECT_EQ(e.View().rows.at(0)[4], u"17");
  EXPECT_EQ(e.NewStructure({u"x", 1, 99, 0}), -1) << "no source, nothing made";

  EXPECT_TRUE(CsProjectNameExists(combi_.manager.get(), u"KOPIE"));
  EXPECT_FALSE(CsProjectNameExists(combi_.manager.get(), u"Standard")) << "the standard name is not checked";
  EXPECT_FALSE(CsProjectNameExists(nullptr, u"kopie"));
  EXPECT_EQ(CsProjectStructureName(combi_.manager.get(), 1), u"eins");
  EXPECT_EQ(CsProjectStructureName(combi_.manager.get(), 0), u"");
}

TEST_F(Editing, NewStructureTypesAndTheRememberedType) {
  EXPECT_EQ(ListNewStructureTypes(combi_.manager.get()).size(), CCodeStructureEditing::ListTypes().size());
  CCsManager ry(kDeviceRy);
  std::vector<Symbology> types;
  for (const CsTypeEntry& t : ListNewStructureTypes(&ry)) types.push_back(t.symbology);
  EXPECT_EQ(types, (std::vector<Symbology>{300, 301, 303, 304, 305}));
  EXPECT_EQ(ReadLastCodeType(), 0);
  WriteLastCodeType(305);
  EXPECT_EQ(ReadLastCodeType(), 305);
}

TEST(CodeStructureNames, SortedWithoutEmptyNamesAndFoundFromTheEnd) {
  std::vector<std::u16string> names{u"b", u"", u"a", u"B", u"a"};
  SortCsNames(names);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"B", u"a", u"a", u"b"}));
  EXPECT_EQ(FindCsName(names, u"a"), 2);
  EXPECT_EQ(FindCsName(names, u"c"), -1);
  EXPECT_EQ(qel::Utf16ToUtf8(CodeStructureStatusText(kCsErrUpcLeadingZero)), "UPC-Code benötigt führende 0");
  EXPECT_EQ(qel::Utf16ToUtf8(CodeStructureStatusText(kCsErrUnknownEntry)), "Codestring fehlerhaft");
  EXPECT_TRUE(CodeStructureStatusText(kCsErrNone).empty());
}

}  // namespace
