// Rebuilding the machine-wide list of device fonts in one write of the machine hive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devres/fonts/DeviceFontList.h"
#include "devres/fonts/UtilsTtf.h"
#include "foundation/Registry.h"
#include "foundation/TextConv.h"
#include "RegisteredFonts.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using Pairs = qeltest::FontPairs;
using qeltest::DeviceFontKeyExists;
using qeltest::RegisteredFonts;

class DeviceFontListRebuild : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(machine_.WriteString(kDeviceFontsKey, u"old 10 nn", u"Old Face"));
    ASSERT_TRUE(machine_.WriteString(std::u16string(kDeviceFontsKey) + u"\\Stale", u"x", u"y"));
    ASSERT_TRUE(machine_.WriteString(u"SOFTWARE\\HALVORN\\Qelstudio\\Pathes", u"WinPYMExchange", u"/srv/pym"));
  }

  qeltest::TempDir tmp_;
  qel::CRegistry machine_{qel::HKEY_LOCAL_MACHINE};
};

TEST_F(DeviceFontListRebuild, ReplacesTheWholeKeyAndNothingElse) {
  qeltest::CaptureMessages messages;
  ASSERT_TRUE(ReplaceDeviceFontList({{u"vy61 12 fn", u"Arial"},
                                     {u"qo60 08 nk", u"Schrift \"Grün\" [x] = ; \\ Ä"},
                                     {u"VY61 12 FN", u"Arial Black"},  // same name: later face, first place
                                     {u"unknown 100 nn", u""}}));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(RegisteredFonts(), (Pairs{{"vy61 12 fn", "Arial Black"},
                               {"qo60 08 nk", "Schrift \"Grün\" [x] = ; \\ Ä"},
                               {"unknown 100 nn", ""}}));
  std::u16string text;
  EXPECT_FALSE(machine_.ReadString(std::u16string(kDeviceFontsKey) + u"\\Stale", u"x", text));
  EXPECT_TRUE(machine_.ReadString(u"SOFTWARE\\HALVORN\\Qelstudio\\Pathes", u"WinPYMExchange", text));
  EXPECT_EQ(text, u"/srv/pym");
  // Written whole: nothing but the hive and its lock file is left in the folder.
  for (const auto& entry : std::filesystem::directory_iterator(tmp_.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "registry-machine.hive" || name == "registry-machine.hive.lock") << name;
  }
}

TEST_F(DeviceFontListRebuild, NoEntriesRemoveTheKey) {
  ASSERT_TRUE(ReplaceDeviceFontList({}));
  EXPECT_FALSE(DeviceFontKeyExists());
  EXPECT_TRUE(ReplaceDeviceFontList({}));  // already gone
  std::u16string text;
  EXPECT_TRUE(machine_.ReadString(u"SOFTWARE\\HALVORN\\Qelstudio\\Pathes", u"WinPYMExchange", text));
}

// Names and faces that would break a line or an entry for a reader of the list are left out,
// each with a message; the rest is written.
TEST_F(DeviceFontListRebuild, EntriesThatWouldBreakAreLeftOut) {
  struct Case {
    std::u16string name, face;
    bool listable;
  };
  const Case cases[] = {
      {u"vy61 12 fn", u"Arial", true},
      {u"vy62 12 fn", u"Noto Sans \U0001F600", true},  // a surrogate pair is one character
      {u"vy63 12 fn", u"Zwei\nZeilen", false},
      {u"vy64 12 fn", u"Wagen\rRücklauf", false},
      {u"vy65 12 fn", u"Tab\tulator", false},
      {u"vy66 12 fn", std::u16string(u"Null\0Byte", 9), false},
      {u"vy67 12 fn", u"Del\x7F", false},
      {u"vy68 12 fn", u"Next\x85Line", false},
      {u"vy69 12 fn", u"Zeilen\u2028trenner", false},
      {u"vy70 12 fn", u"Absatz\u2029trenner", false},
      {u"vy71 12 fn", std::u16string(1, char16_t(0xD800)) + u"x", false},  // lone high half
      {u"vy72 12 fn", std::u16string(u"x") + char16_t(0xDC00), false},     // lone low half
      {u"vy73\n12 fn", u"Arial", false},
      {u"", u"Arial", false},
  };
  std::vector<DeviceFontEntry> entries;
  Pairs want;
  std::size_t refused = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(IsListableDeviceFont({c.name, c.face}), c.listable) << qel::Utf16ToUtf8(c.name);
    entries.push_back({c.name, c.face});
    if (c.listable) want.emplace_back(qel::Utf16ToUtf8(c.name), qel::Utf16ToUtf8(c.face));
    refused += c.listable ? 0 : 1;
  }
  qeltest::CaptureMessages messages;
  ASSERT_TRUE(ReplaceDeviceFontList(entries));
  EXPECT_EQ(RegisteredFonts(), want);
  ASSERT_EQ(messages.count(), refused);
  EXPECT_NE(messages.text(0).find("'vy63 12 fn' (TrueType-Schrift 'Zwei?Zeilen')"), std::string::npos)
      << messages.text(0);
}

TEST_F(DeviceFontListRebuild, AHiveThatCannotBeWrittenKeepsTheOldList) {
  const std::string hive = tmp_.file("registry-machine.hive");
  auto content = [&] {
    std::ifstream in(hive);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = content();
  // A folder in the place of the lock file: no write can take the lock (as root, too).
  std::filesystem::remove(hive + ".lock");
  std::filesystem::create_directory(hive + ".lock");
  qeltest::CaptureMessages messages;
  EXPECT_FALSE(ReplaceDeviceFontList({{u"vy61 12 fn", u"Arial"}}));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.text(0).find("nicht geschrieben werden. Die Liste der Geräteschriften bleibt, wie sie war."),
            std::string::npos) << messages.text(0);
  EXPECT_NE(messages.text(0).find("registry-machine.hive.lock"), std::string::npos) << messages.text(0);
  EXPECT_EQ(content(), before);
  EXPECT_EQ(RegisteredFonts(), (Pairs{{"old 10 nn", "Old Face"}}));
}

TEST(DeviceFontListKept, SaysWhyAndThatTheListStays) {
  qeltest::CaptureMessages messages;
  ShowDeviceFontListKept(u"/p/std.qel", ProjectFontsRead::kNoFile);
  ShowDeviceFontListKept(u"/p/std.qel", ProjectFontsRead::kUnreadable);
  ShowDeviceFontListKept(u"/p/std.qel", ProjectFontsRead::kNoCombination);
  ShowDeviceFontListKept(u"/p/std.qel", ProjectFontsRead::kRead);  // nothing to say
  ASSERT_EQ(messages.count(), 3u);
  EXPECT_EQ(messages.text(0), "'/p/std.qel' ist keine vorhandene Projektdatei. Die Liste der Geräteschriften bleibt, wie sie war.");
  EXPECT_EQ(messages.text(1), "Das Projekt '/p/std.qel' konnte nicht vollständig gelesen werden. Die Liste der Geräteschriften bleibt, wie sie war.");
  EXPECT_EQ(messages.text(2), "Das Projekt '/p/std.qel' enthält keine Kombination. Die Liste der Geräteschriften bleibt, wie sie war.");
}

}  // namespace
