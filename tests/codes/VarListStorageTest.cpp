// Var-list files: round trips through Save and Load, the language and user sections, the keys
// and values that are skipped, missing and damaged files, and a failed write.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "codes/fielddb/ProfileFile.h"
#include "codes/fielddb/VarListStorage.h"
#include "codes/fielddb/GofLayFieldDataFactory.h"
#include "foundation/TextConv.h"
#include "tests/support/TempDir.h"

namespace {

using qel::Utf8ToUtf16;

std::unique_ptr<CLayoutFieldVar> MakeVar(VariableId id, int kind, const std::u16string& value) {
  auto v = std::make_unique<CLayoutFieldVar>();
  v->SetVariableId(id);
  v->SetKind(kind);
  v->SetDefaultValue(value);
  v->SetDeviceType(2);
  v->SetDefaultData(CGofLayFieldDataFactory::CreateFieldData(v.get()));
  v->SetDefaultText(value);  // one line, where a text record starts with two
  return v;
}

// A database's variables: text 42, simple text 7, logo 8, text 0.
struct Vars {
  std::vector<std::unique_ptr<CLayoutFieldVar>> owned;
  std::vector<CLayoutFieldVar*> list;
  Vars() {
    Add(MakeVar(42, kLayText, u"alt"));
    Add(MakeVar(7, kLaySimpleText, u"sieben"));
    Add(MakeVar(8, kLayLogo, u"3"));
    Add(MakeVar(0, kLayText, u"null"));
  }
  void Add(std::unique_ptr<CLayoutFieldVar> v) {
    list.push_back(v.get());
    owned.push_back(std::move(v));
  }
  CLayoutFieldVar& Get(VariableId id) { return *FindVariableInList(&list, id); }
  std::u16string Text(VariableId id) {
    std::u16string t;
    Get(id).GetDefaultText(t);
    return t;
  }
};

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Progress : CRangeProgressControl {
  int lower = -1, upper = -1, pos = -1, steps = 0;
  void SetRange(int l, int u) override { lower = l, upper = u; }
  void SetPos(int p) override { pos = p; }
  void SetStep(int) override {}
  void StepIt() override { ++steps; }
};

class VarListStorageTest : public ::testing::Test {
 protected:
  qeltest::TempDir dir;
  std::string file = dir.file("vars.txt");
  std::u16string path = Utf8ToUtf16(file);
  CVarListStorage storage;
};

TEST_F(VarListStorageTest, SaveWritesTheUserSectionAndLoadReadsItBack) {
  Vars src;
  src.Get(42).SetDefaultText(u" Frische Ware ");
  src.Get(7).SetDefaultText(u"Zeile 1\nC:\\n\\x \"zitiert\" ü€");
  src.Get(0).SetDefaultText(u"");
  ASSERT_TRUE(storage.Save(path, &src.list, nullptr));
  EXPECT_EQ(ReadBytes(file), "[User defined]\r\n<00042>=\" Frische Ware \"\r\n"
                             "<00007>=\"Zeile 1\\nC:\\\\n\\\\x \"zitiert\" \xFC\x80\"\r\n<00000>=\"\"\r\n");

  Vars dst;
  ASSERT_TRUE(storage.Load(path, &dst.list, nullptr, u"User defined", false));
  EXPECT_EQ(dst.Text(42), u" Frische Ware ");
  EXPECT_EQ(dst.Get(42).GetDefaultValue(), u" Frische Ware ");
  EXPECT_EQ(dst.Text(7), u"Zeile 1\r\nC:\\n\\x \"zitiert\" ü€");
  EXPECT_EQ(dst.Text(0), u"null");  // the empty value leaves the text as it was
  EXPECT_EQ(dst.Get(8).GetDefaultValue(), u"3");
  EXPECT_EQ(dst.Get(42).GetDataInField(), 0u);
}

TEST_F(VarListStorageTest, TextsWithoutCodePage1252AreWrittenAsUtf16) {
  Vars src;
  src.Get(42).SetDefaultText(u"Свежий товар");
  ASSERT_TRUE(storage.Save(path, &src.list, nullptr));
  const std::string bytes = ReadBytes(file);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE[\0", 4));
  Vars dst;
  ASSERT_TRUE(storage.Load(path, &dst.list, nullptr, u"user defined", false));
  EXPECT_EQ(dst.Text(42), u"Свежий товар");
  EXPECT_EQ(dst.Text(7), u"sieben");
}

TEST_F(VarListStorageTest, SaveReplacesTheWholeFileAndLastDuplicateWins) {
  WriteBytes(file, "[Deutsch]\r\n<00042>=\"Frisch\"\r\n[User defined]\r\n<00007>=\"alt\"\r\n");
  Vars src;
  auto twin = MakeVar(42, kLayText, u"zweiter");
  src.Add(std::move(twin));
  ASSERT_TRUE(storage.Save(path, &src.list, nullptr));
  EXPECT_EQ(ReadBytes(file), "[User defined]\r\n<00042>=\"zweiter\"\r\n<00007>=\"sieben\"\r\n<00000>=\"null\"\r\n");

  Vars none;
  none.list.clear();
  ASSERT_TRUE(storage.Save(path, &none.list, nullptr));
  EXPECT_EQ(ReadBytes(file), "");
  EXPECT_FALSE(storage.Save(path, nullptr, nullptr));
}

TEST_F(VarListStorageTest, LoadTakesTheWantedSectionIgnoringCase) {
  const std::string shipped =
      "[Deutsch]\r\n<00042>=\"Frische Ware\"\r\n"
      "[Englisch]\r\n<00042>=\"Fresh goods\"\r\n"
      "[User defined]\n<00042>=\"Frische Ware\"\n";
  WriteBytes(file, shipped);
  struct Case {
    std::u16string section;
    std::u16string text;
  } cases[] = {
      {u"user defined", u"Frische Ware"}, {u"USER DEFINED", u"Frische Ware"}, {u"englisch", u"Fresh goods"},
      {VarLanguageSection(kVarLangGerman), u"Frische Ware"}, {u"Kyrillisch", u"alt"}, {u"User", u"alt"},
  };
  for (const Case& c : cases) {
    Vars v;
    EXPECT_TRUE(storage.Load(path, &v.list, nullptr, c.section, false));
    EXPECT_EQ(v.Text(42), c.text) << qel::Utf16ToUtf8(c.section);
  }
  EXPECT_EQ(VarLanguageSection(kVarLangCyrillic), u"Kyrillisch");
  EXPECT_EQ(VarLanguageSection(kVarLangUser), u"User defined");
  EXPECT_EQ(VarLanguageSection(7), u"");
}

TEST_F(VarListStorageTest, KeysOfOtherLengthsAreSkippedAndOddDigitsGiveVariableZero) {
  WriteBytes(file,
             "[User defined]\r\n"
             "<0042>=\"sechs\"\r\n"
             "<000042>=\"acht\"\r\n"
             "<00007>=  \"sieben neu\"  \r\n"
             "<abcde>=\"null neu\"\r\n"
             "<00099>=\"keine Variable\"\r\n"
             "<00008>=\"5\"\r\n");
  Vars v;
  ASSERT_TRUE(storage.Load(path, &v.list, nullptr, u"User defined", true));
  EXPECT_EQ(v.Text(42), u"alt");
  EXPECT_EQ(v.Get(42).GetDataInField(), 0u);
  EXPECT_EQ(v.Text(7), u"sieben neu");
  EXPECT_EQ(v.Get(7).GetDataInField(), 1u);
  EXPECT_EQ(v.Text(0), u"null neu");
  // A logo takes the value but not as text, and stays unmarked.
  EXPECT_EQ(v.Get(8).GetDefaultValue(), u"5");
  EXPECT_EQ(v.Get(8).GetDataInField(), 0u);
}

TEST_F(VarListStorageTest, ProgressCoversEveryKeyAndEveryVariable) {
  WriteBytes(file, "[User defined]\r\n<00042>=\"a\"\r\nx=\"b\"\r\n");
  Vars v;
  Progress p;
  ASSERT_TRUE(storage.Load(path, &v.list, &p, u"User defined", false));
  EXPECT_EQ(p.lower, 0);
  EXPECT_EQ(p.upper, 10 * (8 + 2));
  EXPECT_EQ(p.pos, 0);
  EXPECT_EQ(p.steps, 2);
  Progress s;
  ASSERT_TRUE(storage.Save(path, &v.list, &s));
  EXPECT_EQ(s.upper, 40);
  EXPECT_EQ(s.steps, 4);
}

TEST_F(VarListStorageTest, MissingEmptyOrDamagedFilesChangeNothing) {
  const std::string tooManySections = [] {
    std::string s;
    for (int i = 0; i < 300; ++i) s += "[Abschnitt" + std::to_string(i) + "]\r\n";
    return s + "[User defined]\r\n<00042>=\"neu\"\r\n";
  }();
  struct Case {
    const char* what;
    std::string bytes;
    bool result;
  } cases[] = {
      {"empty", "", false},
      {"only keys", "<00042>=\"neu\"\r\n", false},
      {"too many sections", tooManySections, false},
      {"binary", std::string("\x00\xFF\x01[\x00=\x00\xFE", 8), false},
      {"binary section", std::string("[\x00\xFF]\r\n<00042>\x00=\x01\r\n", 16), true},
      {"odd utf-16", std::string("\xFF\xFE[\0U\0]\0\n\0<\0", 13), true},
      {"unclosed", "[User defined\r\n<00042>\r\n=\"neu\"\r\n<00042>=\"\"\r\n", true},
  };
  for (const Case& c : cases) {
    WriteBytes(file, c.bytes);
    Vars v;
    EXPECT_EQ(storage.Load(path, &v.list, nullptr, u"User defined", true), c.result) << c.what;
    EXPECT_EQ(v.Text(42), u"alt") << c.what;
    EXPECT_EQ(v.Get(42).GetDataInField(), 0u) << c.what;
  }
  Vars v;
  EXPECT_FALSE(storage.Load(Utf8ToUtf16(dir.file("fehlt.txt")), &v.list, nullptr, u"User defined", false));
  EXPECT_FALSE(storage.Load(Utf8ToUtf16(dir.str()), &v.list, nullptr, u"User defined", false));
  WriteBytes(file, "[User defined]\r\n<00042>=\"neu\"\r\n");
  EXPECT_FALSE(storage.Load(path, nullptr, nullptr, u"User defined", false));
}

TEST_F(VarListStorageTest, SectionNamesJustBelowTheLimitStillLoad) {
  // 2045 characters of names with their terminators fit; 2046 are reported as cut.
  const std::string pad(2045 - 13 - 1, 'x');
  WriteBytes(file, "[" + pad + "]\r\n[User defined]\r\n<00042>=\"neu\"\r\n");
  Vars v;
  EXPECT_TRUE(storage.Load(path, &v.list, nullptr, u"User defined", false));
  EXPECT_EQ(v.Text(42), u"neu");
  WriteBytes(file, "[" + pad + "x]\r\n[User defined]\r\n<00042>=\"neu\"\r\n");
  Vars w;
  EXPECT_FALSE(storage.Load(path, &w.list, nullptr, u"User defined", false));
  EXPECT_EQ(w.Text(42), u"alt");
}

TEST_F(VarListStorageTest, AFailedWriteLeavesTheOldFile) {
  const std::string old = "[Deutsch]\r\n<00042>=\"Frisch\"\r\n";
  WriteBytes(file, old);
  Vars src;
  src.Get(42).SetDefaultText(std::u16string(4096, u'A'));
  // Files may not grow beyond 100 bytes: the new file cannot be written whole.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved_ok = storage.Save(path, &src.list, nullptr);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(ReadBytes(file), old);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
  EXPECT_FALSE(storage.Save(Utf8ToUtf16(dir.file("fehlt/vars.txt")), &src.list, nullptr));
}

}  // namespace
