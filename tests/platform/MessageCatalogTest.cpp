// The console programs' catalogue reader against what msgfmt itself writes, in both byte
// orders, and against files that are not whole catalogues.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "platform/MessageCatalog.h"
#include "platform/Process.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr char kPo[] =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Language: en\\n\"\n"
    "\"X-Language-Name: English\\n\"\n\n"
    "msgid \"Öffnen\"\nmsgstr \"Open\"\n\n"
    "msgctxt \"1168\"\nmsgid \"unbenannt\"\nmsgstr \"untitled\"\n\n"
    "msgctxt \"1142\"\nmsgid \"Zeile eins\\nzwei\"\nmsgstr \"Line one\\ntwo\"\n\n"
    "msgid \"Nicht übersetzt\"\nmsgstr \"\"\n";

class Catalog : public ::testing::Test {
 protected:
  // msgfmt writes the catalogue; the reader must read what the translators' tool made.
  std::string Compile(const std::string& endianness) {
    const std::string po = (dir.path() / "en.po").string(), mo = (dir.path() / (endianness + ".mo")).string();
    std::ofstream(po) << kPo;
    const pid_t pid = plat::StartProcess("msgfmt", {"--endianness=" + endianness, "-o", mo, po});
    EXPECT_GT(pid, 0);
    EXPECT_EQ(plat::WaitProcess(pid), 0);
    return mo;
  }
  qeltest::TempDir dir;
};

TEST_F(Catalog, ReadsWhatMsgfmtWritesInEitherByteOrder) {
  for (const std::string order : {"little", "big"}) {
    SCOPED_TRACE(order);
    plat::MessageCatalog catalog;
    std::string error;
    ASSERT_TRUE(catalog.Load(Compile(order), &error)) << error;
    ASSERT_NE(catalog.Find("", "Öffnen"), nullptr);
    EXPECT_EQ(*catalog.Find("", "Öffnen"), "Open");
    ASSERT_NE(catalog.Find("1168", "unbenannt"), nullptr);
    EXPECT_EQ(*catalog.Find("1168", "unbenannt"), "untitled");
    EXPECT_EQ(*catalog.Find("1142", "Zeile eins\nzwei"), "Line one\ntwo");
    // The same text without its context, an untranslated and an unknown one: none.
    EXPECT_EQ(catalog.Find("", "unbenannt"), nullptr);
    EXPECT_EQ(catalog.Find("", "Nicht übersetzt"), nullptr);
    EXPECT_EQ(catalog.Find("", "Schließen"), nullptr);
    EXPECT_EQ(catalog.Header("Language"), "en");
    EXPECT_EQ(catalog.Header("X-Language-Name"), "English");
    EXPECT_EQ(catalog.Header("Missing"), "");
  }
}

TEST_F(Catalog, DamagedFilesAreRefusedAndTranslateNothing) {
  std::string whole;
  {
    std::ifstream in(Compile("little"), std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string wrongRevision = whole;
  wrongRevision[6] = 1;  // a major revision this reader does not know
  std::string outside = whole;
  outside[whole.size() - 1] = 'x';  // the last text loses its closing NUL
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"empty", ""},
               {"not a catalogue", "just some text that is long enough"},
               {"cut after the head", whole.substr(0, 40)},
               {"cut inside the texts", whole.substr(0, whole.size() - 8)},
               {"unknown revision", wrongRevision},
               {"text without its end", outside}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir.path() / "damaged.mo").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    plat::MessageCatalog catalog;
    std::string error;
    EXPECT_FALSE(catalog.Load(path, &error));
    EXPECT_NE(error.find("damaged.mo"), std::string::npos) << error;
    EXPECT_TRUE(catalog.Empty());
    EXPECT_EQ(catalog.Find("", "Öffnen"), nullptr);
  }
  plat::MessageCatalog missing;
  EXPECT_FALSE(missing.Load((dir.path() / "none.mo").string()));
}

TEST_F(Catalog, TheLocaleChoosesTheCatalogue) {
  for (const char* language : {"en", "fr_CH"}) {
    fs::create_directories(dir.path() / language / "LC_MESSAGES");
    std::ofstream(dir.path() / language / "LC_MESSAGES" / "qel.mo") << "x";
  }
  const std::string folder = dir.str();
  auto at = [&](const char* language) { return folder + "/" + language + "/LC_MESSAGES/qel.mo"; };
  const struct {
    const char* lcAll;
    const char* lang;
    const char* language;
    std::string found;
  } cases[] = {
      {"", "en_US.UTF-8", "", at("en")},        // the country's form missing: the language
      {"", "fr_CH.UTF-8", "", at("fr_CH")},     // the country's own first
      {"de_DE.UTF-8", "en_US.UTF-8", "", ""},   // LC_ALL wins, and has none
      {"", "de_DE.UTF-8", "xx:en", at("en")},   // gettext's list of languages
      {"", "C.UTF-8", "en", ""},                // no locale: no list either
      {"", "", "", ""},
  };
  std::map<std::string, std::optional<std::string>> kept;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
    if (const char* v = std::getenv(var)) kept[var] = v;
    else kept[var] = std::nullopt;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll) + "|" + c.lang + "|" + c.language);
    setenv("LC_ALL", c.lcAll, 1);
    setenv("LANG", c.lang, 1);
    setenv("LANGUAGE", c.language, 1);
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(plat::FindLocaleCatalog(folder, "qel"), c.found);
  }
  for (const auto& [var, value] : kept)
    if (value) setenv(var.c_str(), value->c_str(), 1);
    else unsetenv(var.c_str());
}

}  // namespace
