// The variable database: adding, naming, the per-family indexes and lists, lookups by kind
// and VyNet code, content lists, applied texts, var lists and copies.
#include "codes/fielddb/DbLayoutFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codes/fielddb/VariableNames.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "tests/codes/FieldDbSupport.h"
#include "tests/support/TempDir.h"

namespace {

using fielddbtest::Valued;
using fielddbtest::Var;

std::u16string Text(const CLayoutFieldVar* v) {
  std::u16string t;
  v->GetDefaultText(t);
  return t;
}

TEST(DbLayoutFields, DuplicatesAreRefusedWhateverTheirType) {
  CDbLayoutFields db;
  EXPECT_TRUE(db.AddVariable(Var(7, kDeviceVy)));
  EXPECT_FALSE(db.AddVariable(Var(7, kDeviceQo)));
  EXPECT_FALSE(db.AddVariable(nullptr));
  EXPECT_EQ(db.GetVariableCount(), 1u);
  EXPECT_EQ(db.FindVariableById(7)->GetDeviceType(), kDeviceVy);  // the first one stays
  EXPECT_TRUE(db.AddGroup(std::make_unique<CVarFieldGroup>(3, kDeviceVy, 0, u"a")));
  EXPECT_FALSE(db.AddGroup(std::make_unique<CVarFieldGroup>(3, kDeviceRy, 0, u"b")));
  EXPECT_FALSE(db.AddGroup(nullptr));
  EXPECT_EQ(db.GetGroupCount(), 1u);
}

// Each requested type reads the index of its family; printer and Fe2 variables enter the Vy
// and Qo indexes too; types without a family find nothing.
TEST(DbLayoutFields, FindVariableReadsTheFamilyIndex) {
  CDbLayoutFields db;
  for (auto [id, type] : std::vector<std::pair<VariableId, DeviceType>>{
           {1, kDeviceQo}, {2, kDeviceVy}, {6, kDeviceLabelPrinter}, {8, kDeviceRy}, {16, kDeviceFe2},
           {32, kDeviceTzaChina}, {99, 0}})
    ASSERT_TRUE(db.AddVariable(Var(id, type)));
  struct Case {
    DeviceType requested;
    std::vector<VariableId> found;
  };
  const Case cases[] = {
      {kDeviceQo, {1, 16, 32}}, {kDeviceVy, {2, 6}}, {kDeviceLabelPrinter, {6}}, {kDeviceRy, {8}},
      {kDeviceFe2, {16}},       {kDeviceTzaChina, {1, 16, 32}}, {kDeviceTzaKorea, {1, 16, 32}},
      {kDeviceTzaThailand, {1, 16, 32}}, {0, {}}, {3, {}},
  };
  for (const Case& c : cases) {
    std::vector<VariableId> found;
    for (VariableId id : {1, 2, 6, 8, 16, 32, 99})
      if (db.FindVariable(id, c.requested)) found.push_back(id);
    EXPECT_EQ(found, c.found) << c.requested;
  }
  EXPECT_NE(db.FindVariableById(99), nullptr);  // any type, type 0 included
}

// The whole VariableId is the key: 1 and 65537 share their low 16 bits and are two variables.
TEST(DbLayoutFields, LookupsCompareTheWholeId) {
  CDbLayoutFields db;
  ASSERT_TRUE(db.AddVariable(Var(1, kDeviceVy, kLayText, 4)));
  ASSERT_TRUE(db.AddVariable(Var(65537, kDeviceVy, kLayText, 65540)));
  EXPECT_EQ(db.FindVariable(1, kDeviceVy)->GetVariableId(), 1);
  EXPECT_EQ(db.FindVariable(65537, kDeviceVy)->GetVariableId(), 65537);
  EXPECT_EQ(db.FindVariableById(65537)->GetVariableId(), 65537);
  EXPECT_EQ(db.FindVariable(-65535, kDeviceVy), nullptr);  // 0xFFFF0001: the same low bits
  EXPECT_EQ(db.FindFirstInGroup(4, kDeviceVy)->GetVariableId(), 1);
  EXPECT_EQ(db.FindFirstInGroup(65540, kDeviceVy)->GetVariableId(), 65537);
}

TEST(DbLayoutFields, FirstInGroupPerFamily) {
  CDbLayoutFields db;
  ASSERT_TRUE(db.AddVariable(Var(10, kDeviceRy, kLaySimpleText, 3)));
  ASSERT_TRUE(db.AddVariable(Var(11, kDeviceRy, kLaySimpleText, 3)));
  ASSERT_TRUE(db.AddVariable(Var(20, kDeviceLabelPrinter, kLayText, 3)));
  EXPECT_EQ(db.FindFirstInGroup(3, kDeviceRy)->GetVariableId(), 10);
  EXPECT_EQ(db.FindFirstInGroup(3, kDeviceVy)->GetVariableId(), 20);
  EXPECT_EQ(db.FindFirstInGroup(3, kDeviceQo), nullptr);
  EXPECT_EQ(db.FindFirstInGroup(3, 0), nullptr);
}

// Lists of variables and groups and the lookups by kind and VyNet code each have their own
// rule of which types a requested type takes.
TEST(DbLayoutFields, ListsAndLookupsMatchTypesByTheirRules) {
  const DeviceType types[] = {kDeviceQo, kDeviceVy, kDeviceLabelPrinter, kDeviceRy, kDeviceFe2,
                              kDeviceTzaChina, kDeviceTzaKorea, kDeviceTzaThailand, 3};
  CDbLayoutFields db;
  for (DeviceType t : types) {
    auto v = Var(kFirstGenericVariable + t, t, kLayLogo);
    v->SetVyNetCode(500);
    ASSERT_TRUE(db.AddVariable(std::move(v)));
    ASSERT_TRUE(db.AddGroup(std::make_unique<CVarFieldGroup>(t, t, 0, u"g")));
  }
  struct Case {
    DeviceType requested;
    std::vector<DeviceType> listed, grouped, found;
  };
  const Case cases[] = {
      {kDeviceQo, {1, 16}, {1}, {16}},
      {kDeviceVy, {2, 6}, {2}, {6}},
      {kDeviceLabelPrinter, {2, 6}, {2, 6}, {6}},
      {kDeviceRy, {8}, {8}, {8}},
      {kDeviceFe2, {1, 16}, {1, 16}, {16}},
      {kDeviceTzaChina, {1, 32}, {1, 32}, {1}},
      {kDeviceTzaThailand, {1, 128}, {1, 128}, {1}},
      {3, {3}, {3}, {3}},
  };
  for (const Case& c : cases) {
    std::vector<CLayoutFieldVar*> vars;
    std::vector<CVarFieldGroup*> groups;
    std::vector<DeviceType> listed, grouped;
    db.ListVariables(&vars, c.requested);
    for (auto* v : vars) listed.push_back(v->GetDeviceType());
    db.ListGroups(&groups, c.requested);
    for (auto* g : groups) grouped.push_back(g->GetDeviceType());
    EXPECT_EQ(listed, c.listed) << c.requested;
    EXPECT_EQ(grouped, c.grouped) << c.requested;
    // The last candidate in list order wins.
    ASSERT_NE(db.FindVariableByKind(kLayLogo, c.requested), nullptr) << c.requested;
    EXPECT_EQ(db.FindVariableByKind(kLayLogo, c.requested)->GetDeviceType(), c.found.back()) << c.requested;
    EXPECT_EQ(db.FindVariableByVyNetCode(500, c.requested)->GetDeviceType(), c.found.back()) << c.requested;
    CCedListFieldData content;
    EXPECT_EQ(db.FillContentList(&content, c.requested), static_cast<int>(c.grouped.size())) << c.requested;
  }
  EXPECT_EQ(db.ListVariables(nullptr, kDeviceVy), 0);
  EXPECT_EQ(db.ListGroups(nullptr, kDeviceVy), 0);
  EXPECT_EQ(db.FillContentList(nullptr, kDeviceVy), 0);
}

TEST(DbLayoutFields, ByKindTakesOnlyGenericVariablesAndTheLastOne) {
  CDbLayoutFields db;
  ASSERT_TRUE(db.AddVariable(Var(61, kDeviceVy, kLayText)));
  EXPECT_EQ(db.FindVariableByKind(kLayText, kDeviceVy), nullptr);
  ASSERT_TRUE(db.AddVariable(Var(904, kDeviceVy, kLayText)));
  ASSERT_TRUE(db.AddVariable(Var(990, kDeviceVy, kLayText)));
  EXPECT_EQ(db.FindVariableByKind(kLayText, kDeviceVy)->GetVariableId(), 990);
  EXPECT_EQ(db.FindVariableByKind(kLayCode, kDeviceVy), nullptr);
}

TEST(DbLayoutFields, AVariableWithoutVyNetCodeNeverMatches) {
  CDbLayoutFields db;
  ASSERT_TRUE(db.AddVariable(Var(1, kDeviceVy)));  // no code: -1
  auto zero = Var(2, kDeviceVy);
  zero->SetVyNetCode(0);
  ASSERT_TRUE(db.AddVariable(std::move(zero)));
  EXPECT_EQ(db.FindVariableByVyNetCode(0xFFFF, kDeviceVy), nullptr);
  EXPECT_EQ(db.FindVariableByVyNetCode(0, kDeviceVy)->GetVariableId(), 2);
}

// Names from the string table: general numbers for every type but Ry, Ry numbers with their
// prefix, the file's name where the table has none.
TEST(DbLayoutFields, NamesComeFromTheStringTable) {
  CDbLayoutFields db;
  ASSERT_TRUE(db.AddVariable(Var(7, kDeviceVy, kLayText, 0, u"price")));
  ASSERT_TRUE(db.AddVariable(Var(237, kDeviceQo, kLayText, 0, u"Datei 237")));
  ASSERT_TRUE(db.AddVariable(Var(904, kDeviceQo, kLayText, 0, u"Text (frei)")));
  ASSERT_TRUE(db.AddVariable(Var(1, kDeviceRy, kLaySimpleText, 0, u"x")));
  ASSERT_TRUE(db.AddVariable(Var(86, kDeviceRy, kLaySimpleText, 0, u"Aus der Datei")));
  ASSERT_TRUE(db.AddVariable(Var(8101, kDeviceRy, kLaySimpleText, 0, u"x")));
  for (VariableId id : {310, 311, 315, 316, 337, 338}) ASSERT_TRUE(db.AddVariable(Var(id, kDeviceRy, kLaySimpleText)));
  EXPECT_EQ(db.FindVariableById(7)->GetName(), u"Preis");
  EXPECT_EQ(db.FindVariableById(237)->GetName(), u"Datei 237");
  EXPECT_EQ(db.FindVariableById(904)->GetName(), u"Text (frei)");
  EXPECT_EQ(db.FindVariableById(1)->GetName(), u"0001: Beizeichenblock 01");
  EXPECT_EQ(db.FindVariableById(86)->GetName(), u"0086: Aus der Datei");
  EXPECT_EQ(db.FindVariableById(8101)->GetName(), u"8101: Tarafestwertspeicher Nr. 01");
  for (VariableId id : {310, 311, 315, 316, 337, 338})
    EXPECT_EQ(db.FindVariableById(id)->GetName(), qel::U16("0" + std::to_string(id) + ": Fähigkeitsindex Prozesssteuerung"));

  ASSERT_TRUE(db.AddGroup(std::make_unique<CVarFieldGroup>(19, kDeviceRy, 0, u"f")));
  ASSERT_TRUE(db.AddGroup(std::make_unique<CVarFieldGroup>(20, kDeviceRy, 0, u"Gruppe 20")));
  ASSERT_TRUE(db.AddGroup(std::make_unique<CVarFieldGroup>(1, kDeviceVy, 0, u"Meine")));
  EXPECT_EQ(db.GetGroupAt(0)->GetName(), u"FPV Statistik");
  EXPECT_EQ(db.GetGroupAt(1)->GetName(), u"Gruppe 20");
  EXPECT_EQ(db.GetGroupAt(2)->GetName(), u"Meine");
  EXPECT_FALSE(db.TranslateVariableName(nullptr));
  EXPECT_FALSE(db.TranslateGroupName(nullptr));
}

// Every number with a name has its string, and every string its text.
TEST(DbLayoutFields, EveryNamedNumberHasItsText) {
  int general = 0, ry = 0, groups = 0;
  auto count = [](std::uint32_t stringId, int& n) {
    if (stringId == 0) return;
    ++n;
    EXPECT_TRUE(qel::HasQelString(stringId)) << stringId;
  };
  for (VariableId id = -5; id <= 10000; ++id) {
    count(VariableNameStringId(kDeviceVy, id), general);
    count(VariableNameStringId(kDeviceRy, id), ry);
    count(GroupNameStringId(kDeviceRy, id), groups);
  }
  EXPECT_EQ(general, 236);
  EXPECT_EQ(ry, 648);
  EXPECT_EQ(groups, 19);
  EXPECT_EQ(GroupNameStringId(kDeviceVy, 1), 0u);
  EXPECT_EQ(qel::LoadQelString(VariableNameStringId(kDeviceRy, 238)), u"Akt. Stück GW2 ");  // as it stands
  EXPECT_EQ(qel::LoadQelString(VariableNameStringId(kDeviceRy, 9099)), u"WOL-Datenspeicher Nr. 99");
  EXPECT_EQ(qel::LoadQelString(VariableNameStringId(kDeviceQo, 236)), u"HMQ Strichcode");
}

// A text whose default value is the file's name shows the designer's name; the default data
// start from the settled value; a variable whose data live in the field has none.
TEST(DbLayoutFields, DefaultsAreSettledWhenAdded) {
  CDbLayoutFields db;
  auto text = Var(61, kDeviceVy, kLayText, 12, u"TEXTFIELD 01");
  text->SetDefaultValue(u"textfield 01");
  ASSERT_TRUE(db.AddVariable(std::move(text)));
  auto ry = Var(5, kDeviceRy, kLaySimpleText, 1, u"x");
  ry->SetDefaultValue(u"X");
  ASSERT_TRUE(db.AddVariable(std::move(ry)));
  auto own = Var(904, kDeviceVy, kLayText);
  own->SetDataInField(1);
  ASSERT_TRUE(db.AddVariable(std::move(own)));
  ASSERT_TRUE(db.AddVariable(Valued(51, kDeviceVy, kLayLogo, u"12")));

  EXPECT_EQ(db.FindVariableById(61)->GetDefaultValue(), u"Textfeld 01");
  EXPECT_EQ(Text(db.FindVariableById(61)), u"Textfeld 01\r\nTextfeld 01");
  EXPECT_EQ(Text(db.FindVariableById(5)), u"0005: Beizeichenblock 05");
  EXPECT_EQ(db.FindVariableById(904)->GetDefaultData(), nullptr);
  EXPECT_EQ(static_cast<const CGofLayFieldIconData*>(db.FindVariableById(51)->GetDefaultData())->GetNumber(), 12u);
}

TEST(DbLayoutFields, APreviewShowsNoDefaultTexts) {
  fielddbtest::PreviewRun preview;
  CDbLayoutFields db;
  ASSERT_TRUE(db.AddVariable(Valued(61, kDeviceVy, kLaySimpleText, u"Frische Ware")));
  ASSERT_TRUE(db.AddVariable(Valued(51, kDeviceVy, kLayLogo, u"3")));
  EXPECT_EQ(db.FindVariableById(61)->GetDefaultValue(), u"");
  EXPECT_EQ(Text(db.FindVariableById(61)), u"");
  EXPECT_EQ(db.FindVariableById(51)->GetDefaultValue(), u"3");
}

class LabelShowing : public CLabelFieldQuery {
 public:
  explicit LabelShowing(VariableId id) : m_id(id) {}
  bool HasVisibleFieldOfVariable(VariableId id) const override { return id == m_id; }

 private:
  VariableId m_id;
};

using fielddbtest::Item;

TEST(DbLayoutFields, ContentListsCarryTextsOutAndBack) {
  CDbLayoutFields db;
  for (VariableId id : {61, 62, 63, 64}) {
    auto v = Var(id, kDeviceVy, kLayText, 12, u"n");
    v->SetDefaultValue(u"alt");
    ASSERT_TRUE(db.AddVariable(std::move(v)));
  }
  ASSERT_TRUE(db.AddVariable(Var(31, kDeviceVy, kLayCode, 4, u"c")));

  CCedListFieldData out;
  ASSERT_EQ(db.FillContentList(&out, kDeviceVy), 5);
  EXPECT_EQ(out.Find(61)->text, u"alt\r\nalt");  // the first text of the data
  EXPECT_EQ(out.Find(31)->text, u"Code 01");     // the name of a variable without text
  EXPECT_EQ(out.Find(31)->kind, kCedItemFromDatabase);

  CCedListFieldData back;
  back.Add(Item(61, u"bearbeitet", kCedItemEdited));
  back.Add(Item(62, u"aus Struktur", kCedItemFromStructure));
  back.Add(Item(63, u"gelistet", kCedItemFromDatabase));
  back.Add(Item(31, u"123", kCedItemEdited));  // not a text variable
  const LabelShowing label(62);
  EXPECT_EQ(db.ApplyTexts(&back, &label), 1);
  EXPECT_EQ(Text(db.FindVariableById(61)), u"bearbeitet");
  EXPECT_EQ(Text(db.FindVariableById(62)), u"alt\r\nalt");  // the label shows it
  EXPECT_EQ(Text(db.FindVariableById(63)), u"alt\r\nalt");
  EXPECT_EQ(db.ApplyTexts(&back, nullptr), 2);
  EXPECT_EQ(Text(db.FindVariableById(62)), u"aus Struktur");
  EXPECT_EQ(db.ApplyTexts(nullptr, nullptr), 0);
}

TEST(DbLayoutFields, VarListsLoadIntoTheDatabase) {
  qeltest::TempDir dir;
  fielddbtest::WriteFile(dir.file("v.txt"), "[Deutsch]\r\n<00005>=\"Erste\"\r\n[User defined]\r\n<00005>=\" Eigene \"\r\n"
                                           "<00110>=\"123\"\r\n");
  CDbLayoutFields db;
  ASSERT_TRUE(db.AddVariable(Var(5, kDeviceRy, kLaySimpleText)));
  ASSERT_TRUE(db.AddVariable(Var(110, kDeviceRy, kLayCode)));
  ASSERT_TRUE(db.LoadVarList(qel::U16(dir.file("v.txt")), nullptr, u"user DEFINED", true));
  EXPECT_EQ(Text(db.FindVariableById(5)), u" Eigene ");
  EXPECT_EQ(db.FindVariableById(5)->GetDataInField(), 1u);
  EXPECT_EQ(db.FindVariableById(110)->GetDataInField(), 0u);  // a barcode takes no text
  EXPECT_FALSE(db.LoadVarList(qel::U16(dir.file("fehlt.txt")), nullptr, u"Deutsch", false));
}

// A copy holds copies, named as they were: a Ry name keeps one number in front.
TEST(DbLayoutFields, CopiesKeepNamesAndData) {
  CDbLayoutFields db;
  auto ry = Var(86, kDeviceRy, kLaySimpleText, 2, u"Aus der Datei");
  ry->SetDefaultValue(u"x");
  ASSERT_TRUE(db.AddVariable(std::move(ry)));
  ASSERT_TRUE(db.AddVariable(Var(36, kDeviceQo, kLayClock)));
  ASSERT_TRUE(db.AddGroup(std::make_unique<CVarFieldGroup>(2, kDeviceRy, 0, u"g")));
  db.FindVariableById(86)->SetDefaultText(u"geändert");

  CDbLayoutFields copy;
  ASSERT_TRUE(copy.AddVariable(Var(999, kDeviceVy)));
  copy.Copy(db);
  copy.Copy(copy);
  ASSERT_EQ(copy.GetVariableCount(), 2u);
  EXPECT_EQ(copy.FindVariableById(999), nullptr);
  CLayoutFieldVar* v = copy.FindVariable(86, kDeviceRy);
  ASSERT_NE(v, nullptr);
  EXPECT_NE(v, db.FindVariableById(86));
  EXPECT_EQ(v->GetName(), u"0086: Aus der Datei");
  EXPECT_EQ(Text(v), u"geändert");
  EXPECT_EQ(copy.FindFirstInGroup(2, kDeviceRy), v);
  EXPECT_EQ(copy.GetGroupAt(0)->GetName(), u"Konstante Texte");
  EXPECT_NE(copy.FindVariable(36, kDeviceQo)->GetDefaultData(), nullptr);
}

TEST(DbLayoutFields, IndexVariableOfNoneDoesNothing) {
  CDbLayoutFields db;
  db.IndexVariable(nullptr);
  EXPECT_EQ(db.FindVariableById(0), nullptr);
}

}  // namespace
