#include "foundation/UtilsDlgItems.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "foundation/EditRules.h"
#include "foundation/TextConv.h"
#include "platform/File.h"
#include "support/ElfRecord.h"
#include "support/TempDir.h"

namespace {

using namespace qel;

TEST(UtilsDlgItems, ListsHoldTheirTextsAndNumbers) {
  // The resolution with a fraction in the user's decimal separator.
  for (char16_t separator : {u',', u'.'}) {
    const TYNumericLocale saved = NumericLocale();
    NumericLocale().decimalSeparator = separator;
    const auto dpm = CUtilsDlgItems::DotsPerMeterEntries();
    NumericLocale() = saved;
    ASSERT_EQ(dpm.size(), 4u);
    EXPECT_EQ(dpm[1].text, u"7" + std::u16string(1, separator) + u"5 Dots / mm");
    EXPECT_EQ(dpm[1].data, 7500);
  }
  EXPECT_EQ(CUtilsDlgItems::LabelNumberEntries(kDeviceQo).size(), 99u);
  EXPECT_EQ(CUtilsDlgItems::LabelNumberEntries(kDeviceTzaKorea).size(), 99u);  // a Qo platform
  const auto vy = CUtilsDlgItems::LabelNumberEntries(kDeviceVy);
  ASSERT_EQ(vy.size(), 250u);
  EXPECT_EQ(vy.back().text, u"250");
  EXPECT_EQ(vy.back().data, 250);
  const auto functions = CUtilsDlgItems::RegistrationFunctionEntries();
  ASSERT_EQ(functions.size(), 11u);
  EXPECT_EQ(functions[0].text, U16("Kopf - Kopfzeile nach Summenregistrierung"));
  EXPECT_EQ(functions[10].data, 11);
  EXPECT_EQ(CUtilsDlgItems::ApplicationEntries()[1].text, U16("VRD2 - Zählen"));
  EXPECT_EQ(CUtilsDlgItems::MakeRegistrationCode(2, 11), 43);
  EXPECT_EQ(CUtilsDlgItems::GetRegistrationText(43), u"VRD2.28P");
}

TEST(UtilsDlgItems, FieldTypeNames) {
  const std::pair<int, const char16_t*> cases[] = {{1, u"GOF_TYPE_LINE"}, {2, u"GOF_TYPE_LINE"}, {4, u"GOF_TYPE_TEXT"},
                                                   {6, u"GOF_TYPE_CODE"}, {7, u"GOF_TYPE_ICON"}, {10, u"GOF_TYPE_RGN"},
                                                   {11, u"GOF_TYPE_SIMPLETEXT"}, {28, u"GOF_TYPE_STAT"},
                                                   {40, u"GOF_TYPE_CLOCK"}, {5, u""}, {0, u""}};
  for (const auto& [kind, name] : cases) EXPECT_EQ(CUtilsDlgItems::GetFieldTypeName(kind), name) << kind;
}

std::u16string Texts(const std::vector<FieldTreeNode>& nodes) {
  std::u16string out;
  for (const auto& n : nodes) {
    if (!out.empty()) out += u' ';
    out += n.text;
    if (!n.children.empty()) out += u"(" + Texts(n.children) + u")";
  }
  return out;
}

TEST(UtilsDlgItems, TheFieldTreePlacesGroupsUnderPlacedParentsAndDropsEmptyOnes) {
  const std::vector<FieldTreeGroup> groups = {
      {4, 1, u"Preise"},      // listed before its parent: found in a later pass
      {1, 0, u"Artikel"},
      {2, 0, u"Leer"},        // stays empty: dropped
      {3, 2, u"Auch leer"},   // dropped first, so that its parent goes too
      {5, 9, u"Waise"},       // its parent never comes
      {6, 0, u"Zeit"},
  };
  const std::vector<FieldTreeVariable> variables = {
      {12, u"Name", 1, 4}, {11, u"Artikelnummer", 1, 4}, {20, u"Grundpreis", 4, 4},
      {30, u"Uhrzeit", 6, 40}, {900, u"Generisch", 1, 4}, {-1, u"Negativ", 1, 4}, {31, u"Verloren", 5, 4},
  };
  FieldTreePlan plan = CUtilsDlgItems::PlanFieldTree(groups, variables, 20, 0);
  EXPECT_EQ(plan.groupsPlaced, 5);
  EXPECT_EQ(Texts(plan.roots), u"Artikel(Artikelnummer Name Preise(Grundpreis)) Zeit(Uhrzeit)");
  EXPECT_EQ(plan.selected, (std::vector<std::size_t>{0, 2, 0}));
  EXPECT_EQ(plan.roots[0].children[0].id, 11);
  EXPECT_TRUE(plan.roots[0].isGroup);

  // A kind filter; an unknown selection falls back to group 1. Only ids up to the number of
  // groups placed are dropped when empty: group 6 stays.
  plan = CUtilsDlgItems::PlanFieldTree(groups, variables, 77, 40);
  EXPECT_EQ(Texts(plan.roots), u"Zeit(Uhrzeit)");
  EXPECT_TRUE(plan.selected.empty());  // group 1 was empty and is gone
  plan = CUtilsDlgItems::PlanFieldTree(groups, variables, 77, 4);
  EXPECT_EQ(Texts(plan.roots), u"Artikel(Artikelnummer Name Preise(Grundpreis)) Zeit");
  EXPECT_EQ(plan.selected, (std::vector<std::size_t>{0}));

  EXPECT_EQ(CUtilsDlgItems::PlanFieldTree({}, variables, 0, 0).groupsPlaced, 0);
}

TEST(UtilsDlgItems, LanguageLibrariesOfTheProgramsVersionAreListed) {
  qeltest::TempDir dir;
  const auto library = [&](const std::string& name, const std::string& version, const std::string& language) {
    ASSERT_TRUE(plat::WriteFileAtomic(dir.file(name), qeltest::ElfWithRecord("QELVERSION 1\nFILEVERSION " + version +
                                                                             "\nTRANSLATION " + language + " 04b0\n",
                                                                         true)));
  };
  library("qel_deu.dll", "2,1,0,7", "0407");
  library("qel_enu.dll", "2,1,0,7", "0409");
  library("qel_fra.dll", "2,1,0,8", "040c");  // another build: left out
  library("qel_.dll", "2,1,0,7", "0410");     // no title after the prefix
  library("qel_ita.DLL", "2,1,0,7", "0410");  // the extension in another case
  const std::u16string folder = U16(dir.str());
  LanguageLibraryList list = CUtilsDlgItems::ListLanguageLibraries(folder, u"2,1,0,7", 0x0409, {});
  ASSERT_EQ(list.libraries.size(), 2u);
  EXPECT_EQ(list.libraries[0].name, U16("Deutsch (Deutschland)"));
  EXPECT_EQ(list.libraries[1].path, U16(dir.file("qel_enu.dll")));
  EXPECT_EQ(list.selected, 1);  // the user's language
  EXPECT_EQ(list.files[static_cast<std::size_t>(list.libraries[1].fileIndex)], list.libraries[1].path);
  list = CUtilsDlgItems::ListLanguageLibraries(folder, u"2,1,0,7", 0x0409, U16(dir.file("qel_deu.dll")));
  EXPECT_EQ(list.selected, 0);  // the library in use wins
  list = CUtilsDlgItems::ListLanguageLibraries(folder, u"2,1,0,7", 0x0405, {});
  EXPECT_EQ(list.selected, 0);  // neither: the first
  EXPECT_TRUE(CUtilsDlgItems::ListLanguageLibraries(folder, u"9,9,9,9", 0x0407, {}).libraries.empty());
}

TEST(UtilsDlgItems, TheUserLanguageComesFromTheLocale) {
  const char* saved[3] = {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
  const std::string keep[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  const std::pair<const char*, std::uint16_t> cases[] = {
      {"de_DE.UTF-8", 0x0407}, {"de_AT", 0x0C07}, {"de_LU.UTF-8", 0x0407}, {"en_GB@euro", 0x0809}, {"C", 0}, {"xx_YY", 0}};
  for (const auto& [lang, id] : cases) {
    setenv("LANG", lang, 1);
    EXPECT_EQ(CUtilsDlgItems::UserDefaultLanguage(), id) << lang;
  }
  const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) setenv(names[i], keep[i].c_str(), 1);
    else unsetenv(names[i]);
  }
}

// The entry chosen: the current setting, else the user's language in the country's form,
// else in any form of it, else the first.
TEST(UtilsDlgItems, TheLanguageEntryPrefersSettingThenCountryThenLanguage) {
  const std::vector<LanguageLibrary> list = {
      {u"Deutsch", u"qel_deutsch", 0, 0x0407}, {u"English", u"qel_en", 1, 0x0409},
      {u"English (GB)", u"qel_en_GB.cat", 2, 0x0809}, {u"Français", u"qel_fr", 3, 0x040C}};
  const struct {
    std::u16string current;
    std::uint16_t user;
    std::int32_t chosen;
  } cases[] = {{u"qel_fr", 0x0809, 3},  {u"", 0x0809, 2}, {u"", 0x0C09, 1} /* Australia: any English */,
               {u"", 0x080C, 3} /* Belgium */, {u"", 0x0C07, 0},  {u"", 0x0410, 0}, {u"", 0, 0},
               {u"qel_gone", 0x0409, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(CUtilsDlgItems::SelectLanguageEntry(list, c.current, c.user), c.chosen) << std::hex << c.user;
  EXPECT_EQ(CUtilsDlgItems::SelectLanguageEntry({}, u"", 0x0409), -1);
}

}  // namespace
