// Delivery through a transfer file: written beside as "<path>.1..." and renamed onto the path, so
// that the transfer program never sees half a file; an existing file is replaced only after
// the question, a file another program holds is left alone, and a path that came from a
// project file is used only when it lies in a trusted folder or the user agrees. Path
// comparisons by whole components.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "ExchangeProject.h"
#include "exchange/manager/ExchangePaths.h"
#include "exchange/manager/ExportManager.h"
#include "exchange/vynet/VyNetExchange.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Registry.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using namespace managertest;

struct Page : qel::CExportProgress {
  void AddLog(const std::u16string* t, const std::u16string*, const std::u16string*) override {
    if (t) lines.push_back(qel::Utf16ToUtf8(*t));
  }
  std::vector<std::string> lines;
};

class TransferFile : public ::testing::Test {
 protected:
  void SetUp() override {
    qel::InstallVyNetExchange();
    std::filesystem::create_directories(dir.file("kib"));
    path = dir.file("kib/vy.txt");
  }
  void TearDown() override { qel::UninstallVyNetExchange(); }

  // One send of label 32 to the transfer-file device; the log's line of the delivery.
  std::string Send(bool fromFile) {
    ExchangeProject p(kDeviceVy);
    p.AddLabel(LabelXml(kDeviceVy));
    auto* d = p.AddDevice<CHalvornDeviceVy>(u"Kib");
    d->COMMTYPE = 2;
    d->VYINPUT = qel::U16(path);
    d->SetPathsFromFile(fromFile);
    ResourceList resources = p.Resources(kResourceLabel), devices{d};
    qel::CExportManager manager(&resources, &devices);
    Page page;
    const std::vector<std::string> before = Beside();
    manager.Export(&page);
    // What the file must hold when written: the records as a VyNet file.
    const std::string expected = dir.file("expected.txt");
    manager.GetCommands().WriteFile(qel::U16(expected), true);
    plat::ReadWholeFile(expected, written);
    EXPECT_FALSE(written.empty());
    EXPECT_EQ(Beside(), before) << "never left beside";
    // The delivery's own line; what did not arrive follows it.
    for (auto it = page.lines.rbegin(); it != page.lines.rend(); ++it)
      if (it->rfind("Schreibe Datei", 0) == 0) return *it;
    return "";
  }
  // The names in the transfer file's folder other than the transfer file's own.
  std::vector<std::string> Beside() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("kib")))
      if (e.path().filename() != "vy.txt") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Content() const {
    std::string s;
    plat::ReadWholeFile(path, s);
    return s;
  }

  qeltest::TempDir dir;
  qeltest::CaptureMessages messages;
  std::string path, written;
};

TEST_F(TransferFile, WrittenReplacedOrLeftAlone) {
  const std::string head = "Schreibe Datei " + path + "...";
  // No file yet: written without a question.
  EXPECT_EQ(Send(false), head + "OK");
  EXPECT_EQ(Content(), written);
  EXPECT_TRUE(messages.empty());

  // An old file and the answer No: it stays, and nothing else is shown.
  ASSERT_TRUE(plat::WriteFileAtomic(path, "old"));
  messages.Answer(qel::IDNO);
  EXPECT_EQ(Send(false), head + "Fehler");
  EXPECT_EQ(Content(), "old");
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "Übertragungsdatei existiert bereits! Wollen Sie die Datei überschreiben?");

  // The answer Yes: replaced, asked once.
  messages.clear();
  messages.Answer(qel::IDYES);
  EXPECT_EQ(Send(false), head + "OK");
  EXPECT_EQ(Content(), written);
  EXPECT_EQ(messages.count(), 1u);

  // Held by the transfer program: left as it is.
  ASSERT_TRUE(plat::WriteFileAtomic(path, "busy"));
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  messages.clear();
  EXPECT_EQ(Send(false), head + "Fehler");
  ::close(fd);
  EXPECT_EQ(Content(), "busy");
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "Übertragung ist aktiv! Bitte versuchen Sie es später wieder!");
}

// A file of the user's with the name the delivery once wrote beside stays as it is, and
// nothing of the delivery is left beside the transfer file.
TEST_F(TransferFile, FilesBesideTheTransferFileStay) {
  ASSERT_TRUE(plat::WriteFileAtomic(path + ".1", "mine"));
  EXPECT_EQ(Send(false), "Schreibe Datei " + path + "...OK");
  EXPECT_EQ(Content(), written);
  std::string mine;
  ASSERT_TRUE(plat::ReadWholeFile(path + ".1", mine));
  EXPECT_EQ(mine, "mine");
  EXPECT_EQ(Beside(), std::vector<std::string>{"vy.txt.1"});
}

TEST_F(TransferFile, PathFromAProjectFileIsConfirmedFirst) {
  // Shown and refused by default: nothing written.
  EXPECT_NE(Send(true).find("Fehler"), std::string::npos);
  EXPECT_FALSE(plat::FileExists(path));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.text(0).find(path), std::string::npos) << "the path is shown";
  // Agreed to: written.
  messages.clear();
  messages.Answer(qel::IDYES);
  EXPECT_NE(Send(true).find("OK"), std::string::npos);
  EXPECT_EQ(Content(), written);
  // Under a folder the user trusts: no question.
  ASSERT_TRUE(plat::WriteFileAtomic(path, "old"));
  qel::CRegistry(qel::HKEY_CURRENT_USER)
      .WriteString(qel::kQelSettingsKey, qel::kTrustedExchangeFoldersValue, u"/nowhere;" + qel::U16(dir.file("kib")));
  messages.clear();
  messages.Answer(qel::IDYES);  // the replace question only
  EXPECT_NE(Send(true).find("OK"), std::string::npos);
  EXPECT_EQ(messages.count(), 1u);
}

// The transfer program is started beside the file when the setting says so, once.
TEST_F(TransferFile, TransferProgramStartedOnlyWhenSet) {
  const std::string program = dir.file("kib.sh"), marker = dir.file("started");
  ASSERT_TRUE(plat::WriteFileAtomic(program, "#!/bin/sh\necho x >> '" + marker + "'\n"));
  ASSERT_EQ(::chmod(program.c_str(), 0700), 0);
  qel::CDefaultAttributes& defaults = qel::QelGetDefaults();
  const qel::CDefaultAttributes saved = defaults;
  defaults.KibApp = qel::U16(program);
  for (const bool launch : {false, true}) {
    SCOPED_TRACE(launch);
    defaults.LaunchCommApp = launch;
    std::vector<std::string> lines;
    ExchangeProject p(kDeviceVy);
    p.AddLabel(LabelXml(kDeviceVy));
    auto* d = p.AddDevice<CHalvornDeviceVy>(u"Kib");
    d->COMMTYPE = 2;
    d->VYINPUT = qel::U16(path);
    ResourceList resources = p.Resources(kResourceLabel), devices{d};
    qel::CExportManager manager(&resources, &devices);
    Page page;
    ::unlink(path.c_str());
    manager.Export(&page);
    EXPECT_TRUE(plat::FileExists(path)) << "written either way";
    const bool said = std::find(page.lines.begin(), page.lines.end(), "Starte \"kib.sh\"") != page.lines.end();
    EXPECT_EQ(said, launch);
  }
  // The program runs on its own: waited for, with room for a loaded machine. The shell makes
  // the marker before it writes its line, so the wait is for the line, not the file.
  std::string runs;
  for (int i = 0; i < 3000 && (!plat::ReadWholeFile(marker, runs) || runs.empty() || runs.back() != '\n'); ++i)
    ::usleep(10000);
  EXPECT_EQ(runs, "x\n");
  EXPECT_TRUE(messages.empty()) << messages.text(0);
  defaults = saved;
}

TEST(ExchangePaths, WholeComponents) {
  const struct {
    const char16_t* path;
    const char16_t* folder;
    bool under;
  } cases[] = {
      {u"/a/b/c.bat", u"/a/b", true},   {u"/a/b/c.bat", u"/a/b/", true},  {u"/a/bc/x", u"/a/b", false},
      {u"/a/b/../x", u"/a/b", false},   {u"/a/b/./c/d", u"/a/b/c", true}, {u"/a", u"/a/b", false},
      {u"", u"/a", false},              {u"/a/x", u"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qel::IsPathUnder(c.path, c.folder), c.under) << qel::Utf16ToUtf8(c.path) << " in " << qel::Utf16ToUtf8(c.folder);
}

}  // namespace
