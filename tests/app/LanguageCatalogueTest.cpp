// Other languages come as data only: a catalogue of the program's own version replaces the
// German texts it holds; one of another version or a damaged one is never used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/LanguageCatalogue.h"
#include "foundation/DataFolder.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/Translation.h"
#include "platform/MessageCatalog.h"
#include "tests/support/CaptureMessages.h"
#include "tests/support/TempDir.h"

namespace {

using namespace qel;

class Catalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "lang");
    setenv(kDataFolderVariable, dir.str().c_str(), 1);
    // These cases are about the numbered catalogues alone: no gettext catalogue beside them.
    setenv("QEL_LOCALE_DIR", (dir.path() / "lang").c_str(), 1);
  }
  void TearDown() override {
    SetQelStringCatalogue(nullptr);
    unsetenv(kDataFolderVariable);
    unsetenv("QEL_LOCALE_DIR");
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir.path() / "lang" / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string Head(const std::string& version) {
    return "QELCATALOGUE 1\r\nVERSION " + version + "\r\nLANGUAGE English\r\n";
  }
  qeltest::TempDir dir;
  qeltest::CaptureMessages messages;
};

TEST_F(Catalogue, OwnVersionReplacesTheTextsItHolds) {
  Write("qel_english.cat", Head(Utf16ToUtf8(ProgramVersionText())) + "1168=untitled\n1142=Line one\\nline two\n");
  Write("qel_old.cat", Head("1,0,0,1") + "1168=alt\n");
  Write("notes.txt", "x");
  const auto list = FindLanguageCatalogues(LanguageFolder());
  ASSERT_EQ(list.size(), 2u);  // German built in, then English; the old one is not offered
  EXPECT_EQ(list[0].path, kBuiltInLanguage);
  EXPECT_EQ(list[1].language, u"English");

  // A bare file name is found in the language folder.
  EXPECT_EQ(LoadLanguageCatalogue(u"qel_english.cat"), LanguageLoad::kLoaded);
  EXPECT_EQ(LoadQelString(1168), u"untitled");
  EXPECT_EQ(LoadQelString(1142), u"Line one\nline two");
  EXPECT_EQ(LoadQelString(1143), u"Etikett '%1!s!%2!s!' nicht gefunden und somit nicht gespeichert!");
  EXPECT_EQ(LoadLanguageCatalogue(kBuiltInLanguage), LanguageLoad::kLoaded);
  EXPECT_EQ(LoadQelString(1168), u"unbenannt");
  EXPECT_TRUE(messages.empty());
}

TEST_F(Catalogue, OtherVersionIsRefusedWithAMessage) {
  const std::string old = Write("qel_old.cat", Head("1,0,0,1") + "1168=alt\n");
  EXPECT_EQ(LoadLanguageCatalogue(Utf8ToUtf16(old)), LanguageLoad::kVersionRefused);
  EXPECT_EQ(LoadQelString(1168), u"unbenannt");
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.text(0).find("1,0,0,1"), std::string::npos);
}

TEST_F(Catalogue, DamagedOrMissingIsNotLoaded) {
  const std::string v = Utf16ToUtf8(ProgramVersionText());
  for (const std::string& body : {std::string("1168=ok\nnot a line\n"), std::string("x1=a\n"), std::string("1=bad\\q\n")}) {
    const std::string path = Write("qel_bad.cat", Head(v) + body);
    EXPECT_EQ(LoadLanguageCatalogue(Utf8ToUtf16(path)), LanguageLoad::kNotLoaded) << body;
  }
  EXPECT_EQ(LoadLanguageCatalogue(u"/nowhere/qel_x.cat"), LanguageLoad::kNotLoaded);
  EXPECT_EQ(LoadLanguageCatalogue(u""), LanguageLoad::kNotLoaded);
  EXPECT_EQ(LoadQelString(1168), u"unbenannt");
}

TEST(LanguageGroups, ShownDevices) {
  EXPECT_EQ(ShownDevicesFromGroups(false, true), 241u);
  EXPECT_EQ(ShownDevicesFromGroups(true, false), 14u);
  EXPECT_EQ(ShownDevicesFromGroups(true, true), 255u);
}

// The shipped English catalogue (po/en.po, compiled by the build) as the first start and
// the console programs meet it.
TEST(GettextCatalogue, TheShippedEnglishIsListedAndTranslatesTheTable) {
  const auto list = FindLanguageCatalogues(LanguageFolder());
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0].path, kBuiltInLanguage);
  const auto english = std::find_if(list.begin(), list.end(), [](const auto& e) { return e.path == u"qel_en"; });
  ASSERT_NE(english, list.end());
  EXPECT_EQ(english->language, u"English");
  EXPECT_EQ(english->languageId, 0x0409);  // so a user of any English locale finds it preselected

  const struct {
    std::u16string setting;
    std::string language;
  } settings[] = {{u"qel_en", "en"},      {kBuiltInLanguage, ""}, {u"qel_xx", ""}, {u"qel_../en", ""},
                  {u"qel_english.cat", ""}, {u"", ""},            {u"en", ""}};
  for (const auto& s : settings) EXPECT_EQ(GettextLanguage(s.setting), s.language) << Utf16ToUtf8(s.setting);

  // The translator qeltool installs: the table's texts by id and German text.
  plat::MessageCatalog catalogue;
  ASSERT_TRUE(catalogue.Load(Utf16ToUtf8(GetLocaleFolder()) + "/en/LC_MESSAGES/qel.mo"));
  SetTextTranslator([&](const std::string& context, const char* german) {
    const std::string* s = catalogue.Find(context, german);
    return s ? *s : std::string();
  });
  EXPECT_EQ(LoadQelString(1036), u"Default settings");
  EXPECT_EQ(LoadQelString(1168), u"untitled");
  EXPECT_EQ(LoadQelString(32897), u"Project view\nProject view");
  EXPECT_EQ(LoadQelString(999999), u"");  // no such id: still nothing
  SetTextTranslator(nullptr);
  EXPECT_EQ(LoadQelString(1036), u"Grundeinstellungen");
}

}  // namespace
