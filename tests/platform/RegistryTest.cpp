#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

#include "platform/File.h"
#include "platform/RegistryFormat.h"
#include "platform/RegistryHive.h"
#include "platform/RegistryStore.h"
#include "support/TempDir.h"

namespace {

using namespace plat;

// Sets an environment variable for the life of the object and restores it afterwards.
class EnvGuard {
 public:
  EnvGuard(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvGuard() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

RegHive RoundTrip(const RegHive& hive) {
  RegHive back;
  std::string error;
  std::string text = FormatHive(hive, "test");
  EXPECT_TRUE(ParseHive(text, back, error)) << error << "\n" << text;
  EXPECT_EQ(FormatHive(back, "test"), text);
  return back;
}

TEST(RegistryFormat, EveryTypeAndEscapeRoundTrips) {
  RegHive hive;
  RegKey* key = nullptr;
  ASSERT_EQ(hive.Create("SOFTWARE\\HALVORN\\Qelstudio\\Settings", key), RegStatus::kOk);
  std::string awkward = std::string("q\"b\\s\nn\rr\tt") + '\0' + "z\x01\x7F\xFF\xC3" + "\xC3\xA4\xE2\x82\xAC";
  key->SetValue(RegValue::Text("Text", kRegSz, awkward));
  key->SetValue(RegValue::Text("", kRegSz, "default value"));
  key->SetValue(RegValue::Text("Path", kRegExpandSz, "%HOME%\\x"));
  key->SetValue(RegValue::Text("Link", kRegLink, "\\Registry\\Machine\\x"));
  key->SetValue(RegValue::Dword("Count", 0xDEADBEEF));
  key->SetValue(RegValue{"BigEndian", kRegDwordBigEndian, std::string("\x01\x02\x03\x04", 4)});
  key->SetValue(RegValue::MultiText("List", {"one", "", "thr\"ee"}));
  key->SetValue(RegValue::MultiText("Empty list", {}));
  key->SetValue(RegValue::Binary("Bytes", std::string("\x00\xAB\x10", 3)));
  key->SetValue(RegValue::Binary("No bytes", ""));
  key->SetValue(RegValue{"Short dword", kRegDword, std::string("\x01\x02", 2)});
  key->SetValue(RegValue{"Open list", kRegMultiSz, std::string("a\0b", 3)});
  key->SetValue(RegValue{"Qword", 11, std::string("\x01\x00\x00\x00\x00\x00\x00\x80", 8)});
  RegKey* odd = nullptr;
  ASSERT_EQ(hive.Create("Odd [name] 100% \xC3\xA4\\Empty", odd), RegStatus::kOk);
  hive.Root().SetValue(RegValue::Dword("AtRoot", 7));

  RegHive back = RoundTrip(hive);
  const RegKey* k = back.Find("SOFTWARE\\HALVORN\\Qelstudio\\Settings");
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(k->ValueCount(), key->ValueCount());
  for (std::size_t i = 0; i < k->ValueCount(); ++i) {
    EXPECT_EQ(k->ValueAt(i).name, key->ValueAt(i).name);
    EXPECT_EQ(k->ValueAt(i).type, key->ValueAt(i).type) << k->ValueAt(i).name;
    EXPECT_EQ(k->ValueAt(i).data, key->ValueAt(i).data) << k->ValueAt(i).name;
  }
  ASSERT_NE(back.Find("Odd [name] 100% \xC3\xA4\\Empty"), nullptr);
  EXPECT_EQ(back.Find("Odd [name] 100% \xC3\xA4")->Name(), "Odd [name] 100% \xC3\xA4");
  ASSERT_NE(back.Root().FindValue("AtRoot"), nullptr);
}

TEST(RegistryFormat, IsReadableText) {
  RegHive hive;
  RegKey* key = nullptr;
  ASSERT_EQ(hive.Create("SOFTWARE\\HALVORN", key), RegStatus::kOk);
  key->SetValue(RegValue::Text("Folder", kRegSz, "/home/anna/Etiketten \xC3\xA4"));
  key->SetValue(RegValue::Dword("Flags", 42));
  key->SetValue(RegValue::Binary("Raw", std::string("\x00\xAB\x10", 3)));
  key->SetValue(RegValue::MultiText("Files", {"a.lay", "b.lay"}));
  std::string text = FormatHive(hive, "HKEY_CURRENT_USER");
  EXPECT_EQ(text.rfind(kHiveHeader, 0), 0u);
  EXPECT_NE(text.find("\n[SOFTWARE]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n[SOFTWARE\\HALVORN]\n"
                      "\"Folder\" = sz:\"/home/anna/Etiketten \xC3\xA4\"\n"
                      "\"Flags\" = dword:0000002a\n"
                      "\"Raw\" = binary:00ab10\n"
                      "\"Files\" = multi_sz:\"a.lay\",\"b.lay\"\n"),
            std::string::npos)
      << text;
}

TEST(RegistryFormat, ReadsCrLfCommentsAndHandEditedSpacing) {
  std::string text = std::string(kHiveHeader) +
                     "\r\n; comment\r\n\r\n  [A\\B]  \r\n"
                     "  \"x\"=dword:1F\r\n\"y\" =   multi_sz: \"p\" , \"q\"\r\n"
                     "\"z\"=hex(0):\r\n\"w\"=dword_be:00000102\r\n";
  RegHive hive;
  std::string error;
  ASSERT_TRUE(ParseHive(text, hive, error)) << error;
  const RegKey* k = hive.Find("a\\b");
  ASSERT_NE(k, nullptr);
  std::uint32_t n = 0;
  ASSERT_TRUE(RegDwordOf(*k->FindValue("X"), n));
  EXPECT_EQ(n, 0x1Fu);
  std::vector<std::string> texts;
  ASSERT_TRUE(RegMultiTextsOf(*k->FindValue("y"), texts));
  EXPECT_EQ(texts, (std::vector<std::string>{"p", "q"}));
  EXPECT_EQ(k->FindValue("z")->type, kRegNone);
  EXPECT_EQ(k->FindValue("w")->data, std::string("\x00\x00\x01\x02", 4));
  ASSERT_TRUE(RegDwordOf(*k->FindValue("w"), n));
  EXPECT_EQ(n, 0x102u);
}

TEST(RegistryFormat, DamageIsReportedWithItsLine) {
  struct Case {
    std::string text;
    std::string line;
  } cases[] = {
      {"not a hive\n", "line 1"},
      {std::string(kHiveHeader) + "\n\"v\" = sz:\"x\"\n", "line 2"},  // value before a key
      {std::string(kHiveHeader) + "\n[A]\n\"v\" = sz:\"x\n", "line 3"},
      {std::string(kHiveHeader) + "\n[A]\n\"v\" = sz:\"\\q\"\n", "line 3"},
      {std::string(kHiveHeader) + "\n[A]\n\"v\" = dword:123456789\n", "line 3"},
      {std::string(kHiveHeader) + "\n[A]\n\"v\" = binary:abc\n", "line 3"},
      {std::string(kHiveHeader) + "\n[A]\n\"v\" = float:1\n", "line 3"},
      {std::string(kHiveHeader) + "\n[A]\n\"v\" = sz:\"x\" trailing\n", "line 3"},
      {std::string(kHiveHeader) + "\n[A]\n\"v\" = sz:\"x\"\n\"V\" = sz:\"y\"\n", "line 4"},
      {std::string(kHiveHeader) + "\n[A\\\\B]\n", "line 2"},
      {std::string(kHiveHeader) + "\n[A%4]\n", "line 2"},
      {std::string(kHiveHeader) + "\njunk\n", "line 2"},
  };
  for (const auto& c : cases) {
    RegHive hive;
    std::string error;
    EXPECT_FALSE(ParseHive(c.text, hive, error)) << c.text;
    EXPECT_EQ(error.rfind(c.line + ":", 0), 0u) << error;
  }
  RegHive empty;
  std::string error;
  EXPECT_TRUE(ParseHive("", empty, error));
  EXPECT_EQ(empty.Root().SubKeyCount(), 0u);
}

TEST(RegistryHive, NamesIgnoreCaseAndKeepTheirCreatedCase) {
  RegHive hive;
  RegKey* key = nullptr;
  ASSERT_EQ(hive.Create("Software\\Halvorn", key), RegStatus::kOk);
  RegKey* same = nullptr;
  ASSERT_EQ(hive.Create("SOFTWARE\\HALVORN\\", same), RegStatus::kOk);
  EXPECT_EQ(key, same);
  EXPECT_EQ(hive.Root().SubKeyCount(), 1u);
  EXPECT_EQ(hive.Root().SubKeyAt(0).Name(), "Software");
  key->SetValue(RegValue::Dword("Name", 1));
  key->SetValue(RegValue::Dword("NAME", 2));
  ASSERT_EQ(key->ValueCount(), 1u);
  EXPECT_EQ(key->ValueAt(0).name, "Name");
  std::uint32_t n = 0;
  ASSERT_TRUE(RegDwordOf(*key->FindValue("name"), n));
  EXPECT_EQ(n, 2u);
  // Beyond ASCII: umlauts, Latin Extended-A and Cyrillic fold as Windows does.
  EXPECT_TRUE(RegNamesEqual("Schrift\xC3\xA4rten", "SCHRIFT\xC3\x84RTEN"));
  EXPECT_TRUE(RegNamesEqual("\xC5\x82\xC3\xB3" "d\xC5\xBA", "\xC5\x81\xC3\x93" "D\xC5\xB9"));
  EXPECT_TRUE(RegNamesEqual("\xD1\x88\xD1\x80\xD0\xB8\xD1\x84\xD1\x82", "\xD0\xA8\xD0\xA0\xD0\x98\xD0\xA4\xD0\xA2"));
  EXPECT_FALSE(RegNamesEqual("a", "b"));
  EXPECT_FALSE(RegNamesEqual("a", "ab"));
}

TEST(RegistryHive, SubKeysEnumerateSortedValuesInCreationOrder) {
  RegHive hive;
  RegKey* key = nullptr;
  ASSERT_EQ(hive.Create("K", key), RegStatus::kOk);
  for (const char* n : {"b", "A", "c", "B2", "a1"}) key->CreateSubKey(n);
  std::vector<std::string> order;
  for (std::size_t i = 0; i < key->SubKeyCount(); ++i) order.push_back(key->SubKeyAt(i).Name());
  EXPECT_EQ(order, (std::vector<std::string>{"A", "a1", "b", "B2", "c"}));
  for (const char* n : {"z", "m", "a"}) key->SetValue(RegValue::Dword(n, 0));
  key->SetValue(RegValue::Dword("M", 5));  // rewritten: keeps its place
  std::vector<std::string> values;
  for (std::size_t i = 0; i < key->ValueCount(); ++i) values.push_back(key->ValueAt(i).name);
  EXPECT_EQ(values, (std::vector<std::string>{"z", "m", "a"}));
}

TEST(RegistryHive, InvalidPathsAreRefused) {
  RegHive hive;
  RegKey* key = nullptr;
  EXPECT_EQ(hive.Create("A\\\\B", key), RegStatus::kInvalidName);
  EXPECT_EQ(hive.Create("\\A", key), RegStatus::kInvalidName);
  EXPECT_EQ(hive.Create("A\\B\x01", key), RegStatus::kInvalidName);
  EXPECT_EQ(hive.Create(std::string(256, 'x'), key), RegStatus::kInvalidName);
  EXPECT_EQ(hive.Create(std::string(255, 'x'), key), RegStatus::kOk);
  std::string deep;
  for (std::size_t i = 0; i < kRegMaxDepth; ++i) deep += "d\\";
  EXPECT_EQ(hive.Create(deep, key), RegStatus::kOk);
  EXPECT_EQ(hive.Create(deep + "d", key), RegStatus::kInvalidName);
  EXPECT_EQ(hive.Root().SubKeyCount(), 2u);
  EXPECT_EQ(hive.Create("", key), RegStatus::kOk);
  EXPECT_EQ(key, &hive.Root());
}

TEST(RegistryHive, DeleteKeyRemovesTheWholeTree) {
  RegHive hive;
  RegKey* key = nullptr;
  ASSERT_EQ(hive.Create("A\\B\\C\\D", key), RegStatus::kOk);
  ASSERT_EQ(hive.Create("A\\B2", key), RegStatus::kOk);
  key->SetValue(RegValue::Dword("v", 1));
  EXPECT_EQ(hive.DeleteKey("a\\b"), RegStatus::kOk);
  EXPECT_EQ(hive.Find("A\\B"), nullptr);
  EXPECT_EQ(hive.Find("A\\B\\C\\D"), nullptr);
  EXPECT_NE(hive.Find("A\\B2"), nullptr);
  EXPECT_EQ(hive.DeleteKey("A\\B"), RegStatus::kNotFound);
  EXPECT_EQ(hive.DeleteKey("X\\Y"), RegStatus::kNotFound);
  EXPECT_EQ(hive.DeleteKey(""), RegStatus::kInvalidName);
}

class RegistryStoreTest : public ::testing::Test {
 protected:
  qeltest::TempDir dir_;
  EnvGuard user_{kRegUserDirEnv, dir_.str().c_str()};
  EnvGuard machine_{kRegMachineDirEnv, dir_.file("machine").c_str()};
};

TEST_F(RegistryStoreTest, HiveFolderFollowsTheEnvironmentAndXdg) {
  EXPECT_EQ(RegHiveDirectory(RegRoot::kCurrentUser), dir_.str());
  EXPECT_EQ(RegHiveDirectory(RegRoot::kLocalMachine), dir_.file("machine"));
  EXPECT_EQ(RegStore(RegRoot::kCurrentUser).HivePath(), dir_.file("registry-user.hive"));
  {
    EnvGuard noUser(kRegUserDirEnv, "");
    EnvGuard noMachine(kRegMachineDirEnv, nullptr);
    EnvGuard xdg("XDG_CONFIG_HOME", "/xdg/config");
    EXPECT_EQ(RegHiveDirectory(RegRoot::kCurrentUser), "/xdg/config/qelstudio");
    EXPECT_EQ(RegHiveDirectory(RegRoot::kLocalMachine), "/var/lib/qelstudio");
    EnvGuard relative("XDG_CONFIG_HOME", "relative/config");
    EnvGuard home("HOME", "/home/anna");
    EXPECT_EQ(RegHiveDirectory(RegRoot::kCurrentUser), "/home/anna/.config/qelstudio");
    EnvGuard unsetXdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(RegHiveDirectory(RegRoot::kCurrentUser), "/home/anna/.config/qelstudio");
  }
}

TEST_F(RegistryStoreTest, WritesCreateFolderAndPathAndReadBack) {
  RegStore machine(RegRoot::kLocalMachine);
  RegHive hive;
  EXPECT_EQ(machine.Load(hive), RegStatus::kOk);  // no file yet: an empty hive
  EXPECT_EQ(hive.Root().SubKeyCount(), 0u);
  EXPECT_EQ(machine.SetValue("SOFTWARE\\HALVORN\\Qelstudio\\Fonts", RegValue::Dword("Count", 3)),
            RegStatus::kOk);
  EXPECT_TRUE(FileExists(dir_.file("machine/registry-machine.hive")));
  RegStore user(RegRoot::kCurrentUser);
  EXPECT_EQ(user.SetValue("SOFTWARE\\HALVORN", RegValue::Text("X", kRegSz, "user")), RegStatus::kOk);
  RegValue v;
  EXPECT_EQ(machine.GetValue("software\\halvorn\\qelstudio\\fonts", "COUNT", v), RegStatus::kOk);
  EXPECT_EQ(v.name, "Count");
  EXPECT_EQ(machine.GetValue("SOFTWARE\\HALVORN", "X", v), RegStatus::kNotFound);
  EXPECT_EQ(user.GetValue("SOFTWARE\\HALVORN", "X", v), RegStatus::kOk);
  EXPECT_EQ(v.data, "user");
  EXPECT_EQ(user.OpenKey("SOFTWARE\\HALVORN"), RegStatus::kOk);
  EXPECT_EQ(user.OpenKey("SOFTWARE\\Other"), RegStatus::kNotFound);
  EXPECT_EQ(user.SetValue("A\\\\B", RegValue::Dword("x", 1)), RegStatus::kInvalidName);
  EXPECT_EQ(user.CreateKey("SOFTWARE\\Empty\\Key"), RegStatus::kOk);
  EXPECT_EQ(user.OpenKey("SOFTWARE\\Empty\\Key"), RegStatus::kOk);
  // No temporary file is left beside the hives.
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
    std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "machine" || name == "registry-user.hive" || name == "registry-user.hive.lock")
        << name;
  }
}

TEST_F(RegistryStoreTest, UserFolderIsPrivate) {
  EnvGuard nested(kRegUserDirEnv, dir_.file("a/b/qelstudio").c_str());
  RegStore user(RegRoot::kCurrentUser);
  ASSERT_EQ(user.SetValue("K", RegValue::Dword("v", 1)), RegStatus::kOk);
  struct stat st {};
  ASSERT_EQ(::stat(dir_.file("a/b/qelstudio").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(RegistryStoreTest, EnumerationByIndex) {
  RegStore user(RegRoot::kCurrentUser);
  for (const char* k : {"K\\zeta", "K\\Alpha", "K\\beta"}) ASSERT_EQ(user.CreateKey(k), RegStatus::kOk);
  ASSERT_EQ(user.SetValue("K", RegValue::Dword("second", 2)), RegStatus::kOk);
  ASSERT_EQ(user.SetValue("K", RegValue::Dword("first", 1)), RegStatus::kOk);
  std::vector<std::string> keys;
  std::string name;
  for (std::size_t i = 0; user.EnumKey("K", i, name) == RegStatus::kOk; ++i) keys.push_back(name);
  EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "beta", "zeta"}));
  EXPECT_EQ(user.EnumKey("K", 3, name), RegStatus::kNoMoreItems);
  RegValue v;
  ASSERT_EQ(user.EnumValue("K", 0, v), RegStatus::kOk);
  EXPECT_EQ(v.name, "second");
  ASSERT_EQ(user.EnumValue("K", 1, v), RegStatus::kOk);
  EXPECT_EQ(v.name, "first");
  EXPECT_EQ(user.EnumValue("K", 2, v), RegStatus::kNoMoreItems);
  EXPECT_EQ(user.EnumValue("Missing", 0, v), RegStatus::kNotFound);
}

TEST_F(RegistryStoreTest, DeletionOfValueAndWholeTree) {
  RegStore user(RegRoot::kCurrentUser);
  ASSERT_EQ(user.SetValue("A\\B\\C", RegValue::Dword("deep", 1)), RegStatus::kOk);
  ASSERT_EQ(user.SetValue("A", RegValue::Dword("keep", 1)), RegStatus::kOk);
  ASSERT_EQ(user.SetValue("A", RegValue::Dword("drop", 1)), RegStatus::kOk);
  EXPECT_EQ(user.DeleteValue("A", "DROP"), RegStatus::kOk);
  EXPECT_EQ(user.DeleteValue("A", "drop"), RegStatus::kNotFound);
  RegValue v;
  EXPECT_EQ(user.GetValue("A", "keep", v), RegStatus::kOk);
  EXPECT_EQ(user.DeleteKey("A\\B"), RegStatus::kOk);
  EXPECT_EQ(user.OpenKey("A\\B\\C"), RegStatus::kNotFound);
  EXPECT_EQ(user.OpenKey("A"), RegStatus::kOk);
  EXPECT_EQ(user.DeleteKey("A\\B"), RegStatus::kNotFound);
  EXPECT_EQ(user.DeleteKey(""), RegStatus::kInvalidName);
}

TEST_F(RegistryStoreTest, DamagedHiveIsReportedAndKeptBesideTheNewOne) {
  RegStore user(RegRoot::kCurrentUser);
  ASSERT_EQ(user.SetValue("A", RegValue::Dword("old", 1)), RegStatus::kOk);
  std::string damaged;
  ASSERT_TRUE(ReadWholeFile(user.HivePath(), damaged));
  std::string brokenLine =
      "line " + std::to_string(std::count(damaged.begin(), damaged.end(), '\n') + 1);
  damaged += "\"broken = sz:\n";
  ASSERT_TRUE(WriteFileAtomic(user.HivePath(), damaged));

  RegHive hive;
  EXPECT_EQ(user.Load(hive), RegStatus::kDamaged);
  EXPECT_NE(user.LastError().find(user.HivePath()), std::string::npos) << user.LastError();
  EXPECT_NE(user.LastError().find("damaged"), std::string::npos);
  EXPECT_NE(user.LastError().find(brokenLine), std::string::npos) << user.LastError() << damaged;
  RegValue v;
  EXPECT_EQ(user.GetValue("A", "old", v), RegStatus::kDamaged);
  // A failing change does not touch the damaged file.
  EXPECT_EQ(user.DeleteValue("A", "old"), RegStatus::kNotFound);
  std::string still;
  ASSERT_TRUE(ReadWholeFile(user.HivePath(), still));
  EXPECT_EQ(still, damaged);

  ASSERT_EQ(user.SetValue("B", RegValue::Dword("new", 2)), RegStatus::kOk);
  ASSERT_FALSE(user.KeptDamagedFile().empty());
  EXPECT_EQ(user.KeptDamagedFile().rfind(user.HivePath() + ".damaged-", 0), 0u);
  EXPECT_NE(user.LastError().find(user.KeptDamagedFile()), std::string::npos) << user.LastError();
  std::string kept;
  ASSERT_TRUE(ReadWholeFile(user.KeptDamagedFile(), kept));
  EXPECT_EQ(kept, damaged);
  EXPECT_EQ(user.Load(hive), RegStatus::kOk);
  EXPECT_EQ(hive.Find("A"), nullptr);
  EXPECT_NE(hive.Find("B"), nullptr);

  // A second damage within the same second gets a name of its own.
  ASSERT_TRUE(WriteFileAtomic(user.HivePath(), "garbage"));
  std::string first = user.KeptDamagedFile();
  ASSERT_EQ(user.SetValue("C", RegValue::Dword("v", 3)), RegStatus::kOk);
  EXPECT_NE(user.KeptDamagedFile(), first);
  ASSERT_TRUE(ReadWholeFile(user.KeptDamagedFile(), kept));
  EXPECT_EQ(kept, "garbage");
  ASSERT_TRUE(ReadWholeFile(first, kept));
  EXPECT_EQ(kept, damaged);
}

TEST_F(RegistryStoreTest, UnreadableHiveIsAnIoErrorAndNothingIsWritten) {
  RegStore user(RegRoot::kCurrentUser);
  std::filesystem::create_directory(user.HivePath());  // a folder where the file should be
  RegHive hive;
  EXPECT_EQ(user.Load(hive), RegStatus::kIoError);
  EXPECT_NE(user.LastError().find(user.HivePath()), std::string::npos);
  EXPECT_EQ(user.SetValue("A", RegValue::Dword("v", 1)), RegStatus::kIoError);
  EXPECT_TRUE(DirectoryExists(user.HivePath()));
}

}  // namespace
