#include "codes/structures/DbCodeDependencies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

std::vector<std::int32_t> Ids(const TYCodeList& list) {
  std::vector<std::int32_t> ids;
  for (const auto& item : list) ids.push_back(item->id);
  return ids;
}

bool Holds(const TYCodeList& list, std::int32_t id) {
  const auto ids = Ids(list);
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Resources that hold no string at all: every name is the built-in one.
bool NoStrings(std::uint32_t, std::u16string*) { return false; }

TEST(DbCodeDependencies, ListsEmptyTheListFirstAndNeedOne) {
  CDbCodeDependencies& db = g_dbCodeDependencies;
  TYCodeList list;
  list.push_back(std::make_unique<TYCodeListItem>());
  EXPECT_EQ(db.ListSymbologies(&list), 18);
  EXPECT_EQ(list.size(), 18u);
  EXPECT_EQ(list.front()->id, 300);
  EXPECT_EQ(list.front()->name, u"EAN 13");
  EXPECT_EQ(list.back()->id, 322);
  EXPECT_EQ(db.ListElementFormats(u"", &list), 0);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(db.ListSymbologies(nullptr), 0);
  EXPECT_EQ(db.ListCodeElements(302, nullptr), 0);
  EXPECT_EQ(db.ListElementFormats(u"A", nullptr), 0);
}

TEST(DbCodeDependencies, SymbologyOrderIsTheTableOrder) {
  TYCodeList list;
  g_dbCodeDependencies.ListSymbologies(&list);
  EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{300, 301, 302, 303, 304, 305, 306, 308, 310,
                                                  311, 314, 315, 316, 317, 319, 320, 321, 322}));
}

TEST(DbCodeDependencies, GetSymbology) {
  CDbCodeDependencies& db = g_dbCodeDependencies;
  EXPECT_FALSE(db.GetSymbology(307));
  EXPECT_FALSE(db.GetSymbology(318));
  TYSymbology untouched;
  EXPECT_FALSE(db.GetSymbology(999, &untouched));
  EXPECT_EQ(untouched.symbology, -1);
  EXPECT_EQ(untouched.symbologyMask, -1);
  EXPECT_TRUE(db.GetSymbology(301));
  TYSymbology s;
  ASSERT_TRUE(db.GetSymbology(301, &s));
  EXPECT_EQ(s.symbology, 301);
  EXPECT_EQ(s.vyNetCodeId, 3001);
  EXPECT_EQ(s.name, u"EAN 8");
  EXPECT_EQ(s.minLength, 3);
  EXPECT_EQ(s.maxLength, 8);
  EXPECT_EQ(s.symbologyMask, 0x2);
  EXPECT_EQ(s.propertyMask, 3);
  EXPECT_EQ(s.flagMask, 0x20A0u);
  EXPECT_EQ(s.gs1, 0);
  ASSERT_TRUE(db.GetSymbology(315, &s));
  EXPECT_EQ(s.flagMask, 0x490A0u);
  EXPECT_EQ(s.gs1, 1);
  ASSERT_TRUE(db.GetSymbology(302, &s));
  EXPECT_EQ(s.maxLength, -1);
  // A record is assignable and keeps what it was given.
  TYSymbology copy;
  copy = s;
  EXPECT_EQ(copy.name, u"GS1-128 (EAN 128)");
}

TEST(DbCodeDependencies, ElementFormatsByClassLetters) {
  CDbCodeDependencies& db = g_dbCodeDependencies;
  TYCodeList list;
  EXPECT_EQ(db.ListElementFormats(u"abc", &list), 10);
  EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(list[1]->name, u"0 Nachkomma");
  const std::map<std::u16string, int> counts = {
      {u"D", 20}, {u"E", 17}, {u"F", 29}, {u"G", 1}, {u"H", 6},
      {u"I", 1},  {u"Z", 4},  {u"FHG", 36}, {u"KPST", 0}, {u"dD", 20},
  };
  for (const auto& [letters, n] : counts)
    EXPECT_EQ(db.ListElementFormats(letters, &list), n) << std::string(letters.begin(), letters.end());
  // The format of no class is never listed, whatever the letters.
  std::u16string every;
  for (char16_t c = u'A'; c <= u'Z'; ++c) every += c;
  EXPECT_EQ(db.ListElementFormats(every, &list), 88);
  EXPECT_FALSE(Holds(list, 69));
  EXPECT_EQ(db.ListElementFormats(u"Z", &list), 4);
  EXPECT_EQ(list[0]->id, 901);
  EXPECT_EQ(list[0]->name, u"0 Nachkomma");
}

TEST(DbCodeDependencies, CodeElementsOfASymbology) {
  CDbCodeDependencies& db = g_dbCodeDependencies;
  TYCodeList list;
  db.ListCodeElements(302, &list);
  for (std::int32_t id : {15, 16, 59, 17, 23, 263, 182, 208, 226, 283, 301, 39, 2, 3, 820, 5})
    EXPECT_TRUE(Holds(list, id)) << id;
  for (std::int32_t id : {29, 47, 1, 99, 801, 807, 138, 282}) EXPECT_FALSE(Holds(list, id)) << id;
  // Nothing of mask 0 is listed, even for a symbology that is not in the table.
  EXPECT_EQ(db.ListCodeElements(999, &list), 215 - 5);
  for (std::int32_t id : {1, 45, 46, 47, 48}) EXPECT_FALSE(Holds(list, id));
  // EAN D3 is the one symbology without the scanning numbers.
  db.ListCodeElements(310, &list);
  EXPECT_TRUE(Holds(list, 29));
  EXPECT_FALSE(Holds(list, 820));
  db.ListCodeElements(315, &list);
  EXPECT_TRUE(Holds(list, 16));
  EXPECT_FALSE(Holds(list, 15));
  db.ListCodeElements(317, &list);
  EXPECT_TRUE(Holds(list, 282));
  db.ListCodeElements(300, &list);
  EXPECT_TRUE(Holds(list, 807));
  EXPECT_TRUE(Holds(list, 808));
  db.ListCodeElements(301, &list);
  EXPECT_FALSE(Holds(list, 807));
}

TEST(DbCodeDependencies, CodeElementItemsAndTheIdFilter) {
  CDbCodeDependencies& db = g_dbCodeDependencies;
  TYCodeList list;
  const CodeElementIds ids = {901, 13, 29, 47, 5000};
  EXPECT_EQ(db.ListCodeElements(300, &list, &ids), 3);
  EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{13, 29, 901}));
  EXPECT_EQ(list[0]->name, u"PLU-Nummer");
  EXPECT_EQ(list[0]->number, 11);
  EXPECT_EQ(list[0]->firstText, u"D");
  EXPECT_EQ(list[2]->number, -1);
  EXPECT_EQ(list[2]->firstText, u"KD");
  EXPECT_TRUE(list[2]->secondText.empty());
  const CodeElementIds none;
  EXPECT_EQ(db.ListCodeElements(300, &list, &none), 0);
}

TEST(DbCodeDependencies, GetCodeElementAndFormat) {
  CDbCodeDependencies& db = g_dbCodeDependencies;
  TYCodeElement e;
  EXPECT_FALSE(db.GetCodeElement(13, nullptr));
  EXPECT_FALSE(db.GetCodeElement(6, &e));
  EXPECT_EQ(e.id, -1);
  ASSERT_TRUE(db.GetCodeElement(57, &e));
  EXPECT_EQ(e.name, u"Grundpreis");
  EXPECT_EQ(e.formatClasses, u"D");
  EXPECT_EQ(e.secondClasses, u"AC");
  EXPECT_EQ(e.variableId, 5);
  EXPECT_EQ(e.symbologyMask, 0xFF3FF);
  ASSERT_TRUE(db.GetCodeElement(812, &e));
  EXPECT_EQ(e.name, u"Waagennummer (Bonbeginn)");
  ASSERT_TRUE(db.GetCodeElement(16, &e));
  EXPECT_EQ(e.name, u"AI01");
  EXPECT_EQ(e.symbologyMask, 0x7004);

  TYElementFormat f;
  EXPECT_TRUE(db.GetElementFormat(87));
  EXPECT_FALSE(db.GetElementFormat(67, &f));
  EXPECT_FALSE(db.GetElementFormat(76));
  EXPECT_EQ(f.id, -1);
  ASSERT_TRUE(db.GetElementFormat(87, &f));
  EXPECT_EQ(f.name, u"20 Stellen");
  EXPECT_EQ(f.classLetter, u"D");
  EXPECT_EQ(f.count, 20);
  ASSERT_TRUE(db.GetElementFormat(903, &f));
  EXPECT_EQ(f.name, u"2 Nachkomma");
  EXPECT_EQ(f.classLetter, u"Z");
  EXPECT_EQ(f.count, 2);
  ASSERT_TRUE(db.GetElementFormat(69, &f));
  EXPECT_TRUE(f.classLetter.empty());
}

TEST(DbCodeDependencies, LookupCodeElementByNameOrId) {
  CDbCodeDependencies& db = g_dbCodeDependencies;
  struct Case {
    std::int32_t id;
    const char16_t* name;
    bool withIds;
    bool found;
    std::int32_t idAfter;
  };
  const CodeElementIds ids = {901, 902, 13};
  const Case cases[] = {
      {-1, u"PLU-Nummer", false, true, 13},
      {-1, u"PLU-Nr.", false, false, -1},
      {-1, u"plu-nummer", false, false, -1},
      {-1, u"Gewicht", false, true, 3},
      {-1, u"Gewicht", true, true, 901},
      {-1, u"Preis", true, true, 902},
      {-1, u"Kundennummer", false, true, 143},
      {-1, u"Parameter 2D", false, true, 138},
      {-1, u"AI8005", false, true, 56},
      {-1, u"", false, false, -1},
      {3, u"", true, false, 3},
      {6, u"", false, false, 6},
  };
  for (const Case& c : cases) {
    TYCodeListItem item;
    item.id = c.id;
    item.name = c.name;
    EXPECT_EQ(db.LookupCodeElement(&item, c.withIds ? &ids : nullptr), c.found)
        << std::string(item.name.begin(), item.name.end());
    EXPECT_EQ(item.id, c.idAfter);
    EXPECT_EQ(item.name, c.name);  // a name search writes only the id
    EXPECT_EQ(item.number, 0);
  }
  TYCodeListItem item;
  item.id = 13;
  ASSERT_TRUE(db.LookupCodeElement(&item, &ids));
  EXPECT_EQ(item.name, u"PLU-Nummer");
  EXPECT_EQ(item.number, 11);
  EXPECT_EQ(item.firstText, u"D");
  item.id = 821;
  ASSERT_TRUE(db.LookupCodeElement(&item));
  EXPECT_EQ(item.name, u"IndentNr. Scanning");
  EXPECT_EQ(item.number, -1);
  EXPECT_EQ(item.firstText, u"FHG");
  EXPECT_FALSE(db.LookupCodeElement(nullptr));
}

TEST(DbCodeDependencies, LookupElementFormatByNameOrId) {
  CDbCodeDependencies& db = g_dbCodeDependencies;
  const struct {
    const char16_t* name;
    std::int32_t id;
  } byName[] = {{u"0 Nachkomma", 1}, {u"3 Nachkomma", 4}, {u"01 Stelle", 18},
                {u"Var. für Scancode", 69}, {u"20 Stellen", 87}, {u"0 Nachk.", -1},
                {u"12-stellig", 27}};
  for (const auto& c : byName) {
    TYCodeListItem item;
    item.id = -1;
    item.name = c.name;
    EXPECT_EQ(db.LookupElementFormat(&item), c.id != -1);
    EXPECT_EQ(item.id, c.id);
  }
  TYCodeListItem item;
  item.id = 902;
  ASSERT_TRUE(db.LookupElementFormat(&item));
  EXPECT_EQ(item.name, u"1 Nachkomma");
  item.id = 68;
  item.name = u"kept";
  EXPECT_FALSE(db.LookupElementFormat(&item));
  EXPECT_EQ(item.name, u"kept");
  EXPECT_FALSE(db.LookupElementFormat(nullptr));
}

// Resources that lack the strings show the built-in names, and look-ups follow them.
TEST(DbCodeDependencies, BuiltInNamesWhereTheResourcesLackStrings) {
  CDbCodeDependencies db(NoStrings);
  TYCodeListItem item;
  item.id = -1;
  item.name = u"PLU-Nr.";
  EXPECT_TRUE(db.LookupCodeElement(&item));
  EXPECT_EQ(item.id, 13);
  item.id = -1;
  item.name = u"PLU-Nummer";
  EXPECT_FALSE(db.LookupCodeElement(&item));
  TYElementFormat f;
  ASSERT_TRUE(db.GetElementFormat(901, &f));
  EXPECT_EQ(f.name, u"0 Nachk.");
  item.id = -1;
  item.name = u"0 Nachk.";
  EXPECT_TRUE(db.LookupElementFormat(&item));
  EXPECT_EQ(item.id, 901);
}

}  // namespace
