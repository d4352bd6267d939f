// Saving a VyNet command list where the user chooses: the save dialog starts at the file saved
// last, which the registry remembers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "exchange/vynet/VyNetCommands.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Registry.h"
#include "foundation/TextConv.h"
#include "platform/File.h"
#include "support/AnswerFileDialogs.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using qel::CVyNetCommands;
using qel::U16;

std::u16string LastSaved() {
  std::u16string text = u"(none)";
  qel::CRegistry(qel::HKEY_CURRENT_USER).ReadString(qel::kQelSettingsKey, u"LastSavedVyNetFile", text);
  return text;
}

std::string Contents(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(plat::ReadWholeFile(path, bytes)) << path;
  return bytes;
}

TEST(VyNetSaveAs, AsksWhereAndRemembersTheFile) {
  qeltest::TempDir tmp;
  qeltest::CaptureMessages messages;
  qeltest::AnswerFileDialogs dialogs;
  CVyNetCommands list;
  list.Add(u"A!EV00|LX02", u"");

  const std::u16string first = U16(tmp.file("label.txt"));
  dialogs.Choose(first);
  ASSERT_TRUE(list.SaveAs(true));
  ASSERT_EQ(dialogs.requests().size(), 1u);
  const qel::FileDialogRequest& r = dialogs.requests()[0];
  EXPECT_EQ(r.initialPath, u"");  // nothing saved before
  EXPECT_EQ(r.filter, u"VyNet-Dateien (*.txt)|*.txt|Preview-Dateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*||");
  EXPECT_EQ(r.defaultExtension, u"");
  EXPECT_TRUE(r.hideReadOnly);
  EXPECT_TRUE(r.overwritePrompt);
  EXPECT_EQ(Contents(tmp.file("label.txt")), "A!EV00|LX02\r\n\r\n\r\n");
  EXPECT_EQ(LastSaved(), first);

  // The next dialog starts there; without the blank line the entry is two lines.
  const std::u16string second = U16(tmp.file("other.txt"));
  dialogs.Choose(second);
  ASSERT_TRUE(list.SaveAs(false));
  EXPECT_EQ(dialogs.requests()[1].initialPath, first);
  EXPECT_EQ(Contents(tmp.file("other.txt")), "A!EV00|LX02\r\n\r\n");
  EXPECT_EQ(LastSaved(), second);
  EXPECT_TRUE(messages.empty());
}

TEST(VyNetSaveAs, CancelWritesNothingAndForgetsNothing) {
  qeltest::TempDir tmp;
  CVyNetCommands list;
  list.Add(u"!LV01|LX02", u"");
  // No dialogs installed: nobody could answer, so nothing is saved.
  EXPECT_FALSE(list.SaveAs(true));
  EXPECT_EQ(LastSaved(), u"(none)");
  qeltest::AnswerFileDialogs dialogs;
  const std::u16string kept = U16(tmp.file("kept.txt"));
  qel::CRegistry(qel::HKEY_CURRENT_USER).WriteString(qel::kQelSettingsKey, u"LastSavedVyNetFile", kept);
  dialogs.Cancel();
  EXPECT_FALSE(list.SaveAs(true));
  ASSERT_EQ(dialogs.requests().size(), 1u);
  EXPECT_EQ(dialogs.requests()[0].initialPath, kept);
  EXPECT_EQ(LastSaved(), kept);
  EXPECT_FALSE(std::filesystem::exists(tmp.file("kept.txt")));
}

TEST(VyNetSaveAs, FailuresOfTheWriteAreTheResult) {
  qeltest::TempDir tmp;
  qeltest::CaptureMessages messages;
  qeltest::AnswerFileDialogs dialogs;
  // An empty list writes an empty file and counts as not saved.
  CVyNetCommands empty;
  dialogs.Choose(U16(tmp.file("empty.txt")));
  EXPECT_FALSE(empty.SaveAs(true));
  EXPECT_EQ(Contents(tmp.file("empty.txt")), "");
  // A folder that does not exist is reported, and nothing is made there.
  CVyNetCommands list;
  list.Add(u"!LV01|LX02", u"");
  const std::u16string missing = U16(tmp.file("missing/label.txt"));
  dialogs.Choose(missing);
  EXPECT_FALSE(list.SaveAs(true));
  EXPECT_EQ(messages.count(), 1u);
  EXPECT_FALSE(std::filesystem::exists(tmp.file("missing")));
  EXPECT_EQ(LastSaved(), missing);  // the choice is remembered, as the user made it
}

}  // namespace
