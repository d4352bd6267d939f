#include "foundation/Registry.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "foundation/TextConv.h"
#include "platform/File.h"
#include "platform/RegistryStore.h"
#include "support/TempDir.h"

namespace {

using namespace qel;

constexpr char16_t kSettings[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Settings";

class RegistryTest : public ::testing::Test {
 protected:
  RegistryTest() {
    ::setenv(plat::kRegUserDirEnv, dir_.file("user").c_str(), 1);
    ::setenv(plat::kRegMachineDirEnv, dir_.file("machine").c_str(), 1);
  }
  ~RegistryTest() override {
    ::unsetenv(plat::kRegUserDirEnv);
    ::unsetenv(plat::kRegMachineDirEnv);
  }
  std::string UserHive() const { return dir_.file("user/registry-user.hive"); }
  qeltest::TempDir dir_;
};

TEST_F(RegistryTest, MissingOrWronglyTypedValuesLeaveTheDefault) {
  CRegistry reg(HKEY_CURRENT_USER);
  std::u16string text = u"default";
  std::uint32_t number = 77;
  EXPECT_FALSE(reg.ReadString(kSettings, u"Missing", text));
  EXPECT_FALSE(reg.ReadDword(u"SOFTWARE\\Nowhere", u"Missing", number));
  ASSERT_TRUE(reg.WriteString(kSettings, u"Text", u"12"));
  ASSERT_TRUE(reg.WriteDword(kSettings, u"Number", 12));
  EXPECT_FALSE(reg.ReadDword(kSettings, u"Text", number));   // text read as DWORD
  EXPECT_FALSE(reg.ReadString(kSettings, u"Number", text));  // DWORD read as text
  EXPECT_EQ(text, u"default");
  EXPECT_EQ(number, 77u);
  EXPECT_TRUE(reg.LastError().empty());
  CRegistryValue value;
  EXPECT_FALSE(reg.ReadValue(kSettings, u"Missing", value));
  EXPECT_EQ(value.Type(), REG_NONE);
}

TEST_F(RegistryTest, WriteCreatesWholePathAndTextKeepsItsCharacters) {
  CRegistry reg(HKEY_CURRENT_USER);
  std::u16string text = U16("Etiketten \xC3\xA4\xE2\x82\xAC \xF0\x9F\x98\x80 \"q\" \\ end");
  ASSERT_TRUE(reg.WriteString(u"A\\B\\C\\D", u"Name", text));
  std::u16string back;
  ASSERT_TRUE(reg.ReadString(u"a\\b\\c\\d", u"NAME", back));
  EXPECT_EQ(back, text);
  CRegistryValue value;
  ASSERT_TRUE(reg.ReadValue(u"A\\B\\C\\D", u"Name", value));
  EXPECT_EQ(value.Type(), REG_SZ);
  EXPECT_EQ(value.Size(), (text.size() + 1) * 2);
  // The hive holds UTF-8.
  std::string hive;
  ASSERT_TRUE(plat::ReadWholeFile(UserHive(), hive));
  EXPECT_NE(hive.find("[A\\B\\C\\D]\n\"Name\" = sz:\"Etiketten \xC3\xA4\xE2\x82\xAC \xF0\x9F\x98\x80"),
            std::string::npos)
      << hive;
  // Empty text: two zero bytes.
  ASSERT_TRUE(reg.WriteString(u"A", u"Empty", u""));
  ASSERT_TRUE(reg.ReadValue(u"A", u"Empty", value));
  EXPECT_EQ(value.Size(), 2u);
  back = u"x";
  ASSERT_TRUE(reg.ReadString(u"A", u"Empty", back));
  EXPECT_EQ(back, u"");
}

TEST_F(RegistryTest, TypedValuesAndRefusals) {
  CRegistry reg(HKEY_CURRENT_USER);
  CRegistryValue expand;
  expand.SetString(u"%HOME%\\labels", true);
  ASSERT_TRUE(reg.WriteValue(kSettings, u"Expand", expand));
  std::u16string text;
  ASSERT_TRUE(reg.ReadString(kSettings, u"Expand", text));
  EXPECT_EQ(text, u"%HOME%\\labels");  // not expanded

  CRegistryValue link(u"\\Registry\\Machine\\Target");
  link.SetType(REG_LINK);
  ASSERT_TRUE(reg.WriteValue(kSettings, u"Link", link));
  ASSERT_TRUE(reg.ReadString(kSettings, u"Link", text));
  EXPECT_EQ(text, u"\\Registry\\Machine\\Target");

  const char16_t multi[] = u"one\0two\0";  // with the array's zero: "one\0two\0\0"
  CRegistryValue list;
  std::memcpy(list.Allocate(sizeof multi), multi, sizeof multi);
  list.SetType(REG_MULTI_SZ);
  ASSERT_TRUE(reg.WriteValue(kSettings, u"List", list));
  text = u"kept";
  EXPECT_FALSE(reg.ReadString(kSettings, u"List", text));
  EXPECT_EQ(text, u"kept");
  CRegistryValue back;
  ASSERT_TRUE(reg.ReadValue(kSettings, u"List", back));
  EXPECT_EQ(back.Type(), REG_MULTI_SZ);
  ASSERT_EQ(back.Size(), sizeof multi);
  EXPECT_EQ(std::memcmp(back.Data(), multi, sizeof multi), 0);

  CRegistryValue big;
  const std::uint8_t be[] = {0x01, 0x02, 0x03, 0x04};
  std::memcpy(big.Allocate(4), be, 4);
  big.SetType(REG_DWORD_BIG_ENDIAN);
  ASSERT_TRUE(reg.WriteValue(kSettings, u"Big", big));
  std::uint32_t number = 0, expected;
  std::memcpy(&expected, be, 4);
  ASSERT_TRUE(reg.ReadDword(kSettings, u"Big", number));
  EXPECT_EQ(number, expected);  // byte for byte, not swapped

  const std::uint8_t bytes[] = {0x00, 0xAB, 0x10};
  CRegistryValue bin;
  std::memcpy(bin.Allocate(3), bytes, 3);
  bin.SetType(REG_BINARY);
  ASSERT_TRUE(reg.WriteValue(kSettings, u"Bin", bin));
  EXPECT_FALSE(reg.ReadString(kSettings, u"Bin", text));
  EXPECT_FALSE(reg.ReadDword(kSettings, u"Bin", number));
  ASSERT_TRUE(reg.ReadValue(kSettings, u"Bin", back));
  EXPECT_EQ(back.Type(), REG_BINARY);
  ASSERT_EQ(back.Size(), 3u);
  EXPECT_EQ(std::memcmp(back.Data(), bytes, 3), 0);

  std::string hive;
  ASSERT_TRUE(plat::ReadWholeFile(UserHive(), hive));
  EXPECT_NE(hive.find("\"List\" = multi_sz:\"one\",\"two\"\n"), std::string::npos) << hive;
  EXPECT_NE(hive.find("\"Big\" = dword_be:01020304\n"), std::string::npos) << hive;
  EXPECT_NE(hive.find("\"Bin\" = binary:00ab10\n"), std::string::npos) << hive;
  EXPECT_NE(hive.find("\"Expand\" = expand_sz:\"%HOME%\\\\labels\"\n"), std::string::npos) << hive;
}

TEST_F(RegistryTest, ValueObject) {
  CRegistryValue empty;
  EXPECT_EQ(empty.Data(), nullptr);
  EXPECT_EQ(empty.Size(), 0u);
  EXPECT_EQ(empty.Type(), REG_NONE);
  std::u16string text = u"x";
  std::uint32_t number = 5;
  EXPECT_FALSE(empty.GetString(text));
  EXPECT_FALSE(empty.GetDword(number));
  CRegistryValue dword(std::uint32_t{0x12345678});
  EXPECT_EQ(dword.Type(), REG_DWORD);
  EXPECT_EQ(dword.Size(), 4u);
  ASSERT_TRUE(dword.GetDword(number));
  EXPECT_EQ(number, 0x12345678u);
  CRegistryValue str(u"abc");
  EXPECT_EQ(str.Type(), REG_SZ);
  EXPECT_EQ(str.Size(), 8u);
  ASSERT_TRUE(str.GetString(text));
  EXPECT_EQ(text, u"abc");
  str.Free();
  EXPECT_EQ(str.Data(), nullptr);
  EXPECT_EQ(str.Size(), 0u);
  ASSERT_TRUE(str.GetString(text));  // still a text type, no data: empty
  EXPECT_EQ(text, u"");
  CRegistryValue shortDword;
  shortDword.Allocate(2);
  shortDword.SetType(REG_DWORD);
  EXPECT_FALSE(shortDword.GetDword(number));
}

TEST_F(RegistryTest, DeleteValueAndWholeTree) {
  CRegistry reg(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.WriteDword(u"Top\\Mid\\Leaf", u"deep", 1));
  ASSERT_TRUE(reg.WriteDword(u"Top\\Mid\\Leaf2\\Leaf3", u"deeper", 1));
  ASSERT_TRUE(reg.WriteDword(u"Top", u"a", 1));
  ASSERT_TRUE(reg.WriteDword(u"Top", u"b", 2));
  EXPECT_TRUE(reg.Delete(u"Top", u"a"));
  std::uint32_t n = 0;
  EXPECT_FALSE(reg.ReadDword(u"Top", u"a", n));
  EXPECT_TRUE(reg.ReadDword(u"Top", u"b", n));
  EXPECT_FALSE(reg.Delete(u"Top", u"a"));  // already gone
  EXPECT_TRUE(reg.Delete(u"Top\\Mid"));
  EXPECT_FALSE(reg.ReadDword(u"Top\\Mid\\Leaf", u"deep", n));
  EXPECT_FALSE(reg.Walk(u"Top\\Mid", 0));
  EXPECT_TRUE(reg.ReadDword(u"Top", u"b", n));
  EXPECT_FALSE(reg.Delete(u"Top\\Mid"));
  EXPECT_FALSE(reg.Delete(u""));  // not the root
  // The default value (empty name) is a value like any other.
  ASSERT_TRUE(reg.WriteString(u"Top", u"", u"default"));
  EXPECT_TRUE(reg.Delete(u"Top", u""));
  EXPECT_TRUE(reg.ReadDword(u"Top", u"b", n));
}

// Records every callback as one line.
class RecordingWalker : public CRegistry {
 public:
  using CRegistry::CRegistry;
  int OnValue(const std::u16string& keyPath, const std::u16string& valueName,
              const CRegistryValue& value, std::uint16_t depth) override {
    std::u16string text;
    std::uint32_t n = 0;
    std::string shown = value.GetString(text) ? Utf16ToUtf8(text)
                        : value.GetDword(n)   ? std::to_string(n)
                                              : "?";
    log.push_back("value " + Utf16ToUtf8(keyPath) + " | " + Utf16ToUtf8(valueName) + "=" + shown +
                  " @" + std::to_string(depth));
    return --budget;
  }
  int OnKey(const std::u16string& subKeyName, std::uint16_t depth) override {
    log.push_back("key " + Utf16ToUtf8(subKeyName) + " @" + std::to_string(depth));
    return --budget;
  }
  std::vector<std::string> log;
  int budget = 1000;
};

void FillTree(CRegistry& reg) {
  ASSERT_TRUE(reg.WriteString(u"W", u"v1", u"x"));
  ASSERT_TRUE(reg.WriteDword(u"W", u"v2", 2));
  ASSERT_TRUE(reg.WriteDword(u"W\\b\\deep", u"d", 4));
  ASSERT_TRUE(reg.WriteDword(u"W\\A", u"a", 3));
  ASSERT_TRUE(reg.WriteDword(u"W\\b", u"bv", 5));
}

TEST_F(RegistryTest, WalkOrderDepthsAndPaths) {
  RecordingWalker walker(HKEY_CURRENT_USER);
  FillTree(walker);
  ASSERT_TRUE(walker.Walk(u"W", kRegWalkValues | kRegWalkKeys));
  EXPECT_EQ(walker.log, (std::vector<std::string>{
                            "value W | v1=x @0",
                            "value W | v2=2 @0",
                            "key A @0",
                            "value W\\A | a=3 @1",
                            "key b @0",
                            "value W\\b | bv=5 @1",
                            "key deep @1",
                            "value W\\b\\deep | d=4 @2",
                        }));
  walker.log.clear();
  ASSERT_TRUE(walker.Walk(u"W", kRegWalkKeys));
  EXPECT_EQ(walker.log, (std::vector<std::string>{"key A @0", "key b @0", "key deep @1"}));
  walker.log.clear();
  ASSERT_TRUE(walker.Walk(u"w\\B", kRegWalkValues));  // the path as the caller gives it
  EXPECT_EQ(walker.log, (std::vector<std::string>{"value w\\B | bv=5 @0",
                                                  "value w\\B\\deep | d=4 @1"}));
  walker.log.clear();
  ASSERT_TRUE(walker.Walk(u"W", 0));
  EXPECT_TRUE(walker.log.empty());
  EXPECT_FALSE(walker.Walk(u"Missing", 3));
}

TEST_F(RegistryTest, WalkFromTheRootStartsWithAnEmptyPath) {
  RecordingWalker walker(HKEY_CURRENT_USER);
  ASSERT_TRUE(walker.WriteDword(u"SOFTWARE\\X", u"v", 1));
  ASSERT_TRUE(walker.Walk(u"", 3));
  EXPECT_EQ(walker.log, (std::vector<std::string>{"key SOFTWARE @0", "key X @1",
                                                  "value \\SOFTWARE\\X | v=1 @2"}));
}

TEST_F(RegistryTest, CallbackReturningZeroStopsAtOnce) {
  RecordingWalker walker(HKEY_CURRENT_USER);
  FillTree(walker);
  walker.budget = 4;  // the fourth callback returns 0
  EXPECT_FALSE(walker.Walk(u"W", 3));
  EXPECT_EQ(walker.log.size(), 4u);
  EXPECT_EQ(walker.log.back(), "value W\\A | a=3 @1");
  // The base callbacks return 0.
  CRegistry base(HKEY_CURRENT_USER);
  EXPECT_FALSE(base.Walk(u"W", kRegWalkValues));
  EXPECT_FALSE(base.Walk(u"W", kRegWalkKeys));
  EXPECT_TRUE(base.Walk(u"W\\A", kRegWalkKeys));  // no sub-key to report
  EXPECT_TRUE(base.Walk(u"W", 0));
}

TEST_F(RegistryTest, WalkReportsTextsInTheirWindowsLayout) {
  struct SizeWalker : CRegistry {
    using CRegistry::CRegistry;
    int OnValue(const std::u16string&, const std::u16string&, const CRegistryValue& v,
                std::uint16_t) override {
      sizes.push_back(v.Size());
      types.push_back(v.Type());
      return 1;
    }
    std::vector<std::uint32_t> sizes, types;
  } walker(HKEY_CURRENT_USER);
  ASSERT_TRUE(walker.WriteString(u"S", u"long", u"abcdef"));
  ASSERT_TRUE(walker.WriteString(u"S", u"short", u"a"));
  ASSERT_TRUE(walker.WriteDword(u"S", u"n", 1));
  ASSERT_TRUE(walker.Walk(u"S", kRegWalkValues));
  EXPECT_EQ(walker.sizes, (std::vector<std::uint32_t>{14, 4, 4}));
  EXPECT_EQ(walker.types, (std::vector<std::uint32_t>{REG_SZ, REG_SZ, REG_DWORD}));
}

TEST_F(RegistryTest, RootsHaveTheirOwnHivesAndUnknownRootsFail) {
  CRegistry user(HKEY_CURRENT_USER), machine(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.WriteString(u"SOFTWARE\\HALVORN\\Qelstudio\\Fonts", u"F1", u"machine"));
  std::u16string text;
  EXPECT_FALSE(user.ReadString(u"SOFTWARE\\HALVORN\\Qelstudio\\Fonts", u"F1", text));
  ASSERT_TRUE(machine.ReadString(u"SOFTWARE\\HALVORN\\Qelstudio\\Fonts", u"F1", text));
  EXPECT_EQ(text, u"machine");
  EXPECT_TRUE(plat::FileExists(dir_.file("machine/registry-machine.hive")));
  CRegistry other(0x80000000u);  // HKEY_CLASSES_ROOT has no hive here
  EXPECT_FALSE(other.WriteDword(u"X", u"v", 1));
  EXPECT_FALSE(other.ReadString(u"X", u"v", text));
  EXPECT_FALSE(other.Walk(u"", 3));
  EXPECT_FALSE(other.Delete(u"X"));
}

TEST_F(RegistryTest, DamagedHiveFailsReadsWithAClearError) {
  CRegistry reg(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.WriteString(kSettings, u"Folder", u"/old"));
  ASSERT_TRUE(plat::WriteFileAtomic(UserHive(), "QELSTUDIO REGISTRY HIVE 1\n[A]\nbroken\n"));
  std::u16string text = u"default";
  EXPECT_FALSE(reg.ReadString(kSettings, u"Folder", text));
  EXPECT_EQ(text, u"default");
  EXPECT_NE(reg.LastError().find("damaged"), std::string::npos) << reg.LastError();
  EXPECT_NE(reg.LastError().find("line 3"), std::string::npos) << reg.LastError();
  EXPECT_FALSE(reg.Walk(u"", 3));
  ASSERT_TRUE(reg.WriteString(kSettings, u"Folder", u"/new"));
  EXPECT_NE(reg.LastError().find(".damaged-"), std::string::npos) << reg.LastError();
  ASSERT_TRUE(reg.ReadString(kSettings, u"Folder", text));
  EXPECT_EQ(text, u"/new");
}

}  // namespace
