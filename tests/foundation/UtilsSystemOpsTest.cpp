#include "foundation/UtilsSystemOps.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/AppMode.h"
#include "foundation/Message.h"
#include "foundation/TextConv.h"
#include "platform/File.h"
#include "support/CaptureMessages.h"
#include "support/HeldChild.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The application's side of the preview flag, as the application object fills it.
class TestApp : public qel::CAppMode {
 public:
  TestApp() { qel::SetAppMode(this); }
  ~TestApp() override { qel::SetAppMode(nullptr); }
  bool IsPreviewMode() const override { return m_preview; }
  void SetPreviewMode(bool preview) { m_preview = preview; }

 private:
  bool m_preview = false;
};

TestApp& App() {
  static TestApp app;
  return app;
}

using qel::CUtilsSystemOps;
using qel::U16;
using Ops = CUtilsSystemOps;

// Points the user's temporary folder at a fresh folder and captures every message.
class SystemOps : public testing::Test {
 protected:
  SystemOps() {
    ::setenv("TMPDIR", tmp.str().c_str(), 1);
    App().SetPreviewMode(false);
  }
  ~SystemOps() override {
    App().SetPreviewMode(false);
    ::unsetenv("TMPDIR");
  }
  std::u16string Path(const std::string& name) const { return U16(tmp.file(name)); }
  bool Exists(const std::string& name) const { return fs::exists(fs::symlink_status(tmp.file(name))); }
  void MakeFolders(const std::string& prefix, int from, int to) const {
    for (int n = from; n < to; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "%s%03d", prefix.c_str(), n);
      fs::create_directory(tmp.file(name));
    }
  }

  qeltest::TempDir tmp;
  qeltest::CaptureMessages messages;
};

TEST_F(SystemOps, TempFoldersAreNumberedFromTheFirstFreeName) {
  MakeFolders("qel", 0, 2);
  std::u16string path;
  ASSERT_TRUE(Ops::CreateTempFolder(path));
  EXPECT_EQ(path, Path("qel002"));
  EXPECT_TRUE(Ops::IsDirectory(path));
  ASSERT_TRUE(plat::WriteFileAtomic(tmp.file("qel003"), "a file takes the name too"));
  ASSERT_TRUE(Ops::CreateTempFolder(path));
  EXPECT_EQ(path, Path("qel004"));
  ASSERT_TRUE(Ops::CreateTempFolder(path, u"import"));
  EXPECT_EQ(path, Path("qelimport000"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(SystemOps, TheLastNameIs999AndThenThereIsNone) {
  MakeFolders("qel", 0, 999);
  std::u16string path;
  ASSERT_TRUE(Ops::CreateTempFolder(path));
  EXPECT_EQ(path, Path("qel999"));
  path = u"untouched";
  EXPECT_FALSE(Ops::CreateTempFolder(path));
  EXPECT_EQ(path, u"untouched");
  EXPECT_FALSE(Exists("qel1000"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(SystemOps, PreviewModeHasItsOwnNames) {
  App().SetPreviewMode(true);
  EXPECT_EQ(Ops::TempFolderPrefix(u""), u"qelpre");
  std::u16string path;
  ASSERT_TRUE(Ops::CreateTempFolder(path));
  EXPECT_EQ(path, Path("qelpre000"));
  ASSERT_TRUE(Ops::CreateTempFolder(path, u"import"));
  EXPECT_EQ(path, Path("qelpreimport000"));
  App().SetPreviewMode(false);
  ASSERT_TRUE(Ops::CreateTempFolder(path));
  EXPECT_EQ(path, Path("qel000"));
}

TEST_F(SystemOps, DeleteTempFoldersRemovesOnlyItsOwnModeWithoutSuffix) {
  MakeFolders("qel", 0, 2);
  MakeFolders("qel", 7, 8);  // a gap does not stop the loop
  MakeFolders("qelpre", 0, 1);
  MakeFolders("qelimport", 0, 1);
  ASSERT_TRUE(plat::WriteFileAtomic(tmp.file("qel001/resource.inf"), "x"));
  ASSERT_TRUE(plat::WriteFileAtomic(tmp.file("qel005"), "a file, not a folder"));
  fs::create_directories(tmp.file("outside/keep"));
  fs::create_directory_symlink(tmp.file("outside"), tmp.file("qel006"));
  fs::create_directory_symlink(tmp.file("outside"), tmp.file("qel000/link"));

  Ops::DeleteTempFolders();
  EXPECT_FALSE(Exists("qel000"));
  EXPECT_FALSE(Exists("qel001"));
  EXPECT_FALSE(Exists("qel007"));
  EXPECT_TRUE(Exists("qel005"));
  EXPECT_TRUE(Exists("qel006"));  // a link is nobody's working folder
  EXPECT_TRUE(Exists("outside/keep"));
  EXPECT_TRUE(Exists("qelpre000"));
  EXPECT_TRUE(Exists("qelimport000"));
  EXPECT_FALSE(Exists("qel000.lock"));

  App().SetPreviewMode(true);
  Ops::DeleteTempFolders();
  EXPECT_FALSE(Exists("qelpre000"));
  EXPECT_TRUE(Exists("qelimport000"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(SystemOps, DeleteTempFoldersSparesFoldersOfAnotherRunningInstance) {
  // A second instance's folder stays while it runs; a crashed run's goes, and so does ours.
  qeltest::HeldChild running([&] {
    std::u16string p;
    return Ops::CreateTempFolder(p) && p == Path("qel000");
  });
  ASSERT_TRUE(running.ok());
  pid_t crashed = ::fork();
  ASSERT_GE(crashed, 0);
  if (crashed == 0) {
    std::u16string p;
    std::_Exit(Ops::CreateTempFolder(p) && p == Path("qel001") ? 0 : 1);  // no clean-up at all
  }
  int status = 0;
  ASSERT_EQ(::waitpid(crashed, &status, 0), crashed);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // Ours is made after the forks: a child forked without exec would share its mark.
  std::u16string mine;
  ASSERT_TRUE(Ops::CreateTempFolder(mine));
  EXPECT_EQ(mine, Path("qel002"));

  Ops::DeleteTempFolders();
  EXPECT_TRUE(Exists("qel000"));
  EXPECT_FALSE(Exists("qel001"));
  EXPECT_FALSE(Exists("qel002"));
  EXPECT_TRUE(messages.empty());

  // A new folder of ours does not take the running instance's name.
  std::u16string next;
  ASSERT_TRUE(Ops::CreateTempFolder(next));
  EXPECT_EQ(next, Path("qel001"));

  running.Release();
  Ops::DeleteTempFolders();
  EXPECT_FALSE(Exists("qel000"));
  EXPECT_FALSE(Exists("qel001"));
}

TEST_F(SystemOps, TrailingSlashes) {
  EXPECT_EQ(Ops::RemoveTrailingSlash(u"C:\\"), u"C:");
  EXPECT_EQ(Ops::RemoveTrailingSlash(u"a\\\\"), u"a\\");
  EXPECT_EQ(Ops::RemoveTrailingSlash(u"/tmp/x/"), u"/tmp/x");
  EXPECT_EQ(Ops::RemoveTrailingSlash(u"/tmp/x"), u"/tmp/x");
  EXPECT_EQ(Ops::RemoveTrailingSlash(u""), u"");
  EXPECT_EQ(Ops::AddTrailingSlash(u"", true), u"");
  EXPECT_EQ(Ops::AddTrailingSlash(u"a/", false), u"a/");
  EXPECT_EQ(Ops::AddTrailingSlash(u"a\\", true), u"a\\");
  EXPECT_EQ(Ops::AddTrailingSlash(u"a", false), u"a\\");
  EXPECT_EQ(Ops::AddTrailingSlash(u"a", true), u"a/");
}

TEST_F(SystemOps, ReadFileData) {
  ASSERT_TRUE(plat::WriteFileAtomic(tmp.file("four"), "abcd"));
  std::vector<uint8_t> buf;
  EXPECT_EQ(Ops::ReadFileData(Path("four"), &buf, 10, true), 4);
  EXPECT_EQ(buf, (std::vector<uint8_t>{'a', 'b', 'c', 'd', 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Ops::ReadFileData(Path("four"), &buf, 0, true), 0);  // a buffer is never replaced
  EXPECT_EQ(buf.size(), 10u);
  EXPECT_EQ(Ops::ReadFileData(Path("four"), nullptr, 0, true), 0);
  std::vector<uint8_t> whole, part;
  EXPECT_EQ(Ops::ReadFileData(Path("four"), &whole, 0, true), 4);
  EXPECT_EQ(whole.size(), 4u);
  EXPECT_EQ(Ops::ReadFileData(Path("four"), &part, 2, true), 2);
  EXPECT_EQ(part, (std::vector<uint8_t>{'a', 'b'}));
  EXPECT_TRUE(messages.empty());

  std::vector<uint8_t> none;
  EXPECT_EQ(Ops::ReadFileData(Path("missing"), &none, 0, false), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Ops::ReadFileData(Path("missing"), &none, 0, true), 0);
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.text(0).find(tmp.file("missing")), std::string::npos);
  EXPECT_TRUE(none.empty());
}

TEST_F(SystemOps, WriteFileDataReplacesWholeOrTellsTheUser) {
  const uint8_t bytes[] = {1, 2, 3};
  ASSERT_TRUE(Ops::WriteFileData(Path("f.bin"), bytes, 3));
  ASSERT_TRUE(Ops::WriteFileData(Path("f.bin"), bytes, 2));
  std::string back;
  ASSERT_TRUE(plat::ReadWholeFile(tmp.file("f.bin"), back));
  EXPECT_EQ(back, std::string("\x01\x02", 2));
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(Ops::WriteFileData(Path("no/such/f.bin"), bytes, 3));
  EXPECT_EQ(messages.count(), 1u);
}

TEST_F(SystemOps, ShellOperation) {
  fs::create_directories(tmp.file("src/sub"));
  ASSERT_TRUE(plat::WriteFileAtomic(tmp.file("src/sub/a.txt"), "A"));

  EXPECT_FALSE(Ops::ShellOperation(Ops::FO_DELETE, Path("missing"), u"", true));
  EXPECT_FALSE(Ops::ShellOperation(Ops::FO_DELETE, Path("src"), u"", false));
  EXPECT_TRUE(Exists("src/sub/a.txt"));
  EXPECT_TRUE(messages.empty());

  EXPECT_TRUE(Ops::ShellOperation(Ops::FO_COPY, Path("src/"), Path("copy\\"), false));
  EXPECT_TRUE(Exists("copy/sub/a.txt"));
  EXPECT_TRUE(Ops::ShellOperation(Ops::FO_RENAME, Path("copy/sub/a.txt"), u"b.txt", false));
  EXPECT_TRUE(Exists("copy/sub/b.txt"));
  EXPECT_TRUE(Ops::ShellOperation(Ops::FO_MOVE, Path("copy"), Path("src"), false));
  EXPECT_TRUE(Exists("src/copy/sub/b.txt"));
  EXPECT_TRUE(Ops::ShellOperation(Ops::FO_DELETE, Path("src/sub/a.txt"), u"", false));
  EXPECT_TRUE(Ops::ShellOperation(Ops::FO_DELETE, Path("src"), u"", true));
  EXPECT_FALSE(Exists("src"));
  EXPECT_TRUE(messages.empty());

  ASSERT_TRUE(plat::WriteFileAtomic(tmp.file("x"), "x"));
  ASSERT_TRUE(plat::WriteFileAtomic(tmp.file("y"), "y"));
  EXPECT_FALSE(Ops::ShellOperation(Ops::FO_RENAME, Path("x"), Path("y"), false));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.caption(0), "Error");
  EXPECT_EQ(messages.text(0).rfind("CUtilsSystemOps::ShellOperation(): ", 0), 0u);
  EXPECT_EQ(messages.messages()[0].flags, qel::MB_OK | qel::MB_ICONINFORMATION);
  EXPECT_FALSE(Ops::ShellOperation(Ops::FO_COPY, Path("x"), u"", false));  // no target
  EXPECT_FALSE(Ops::ShellOperation(9, Path("x"), Path("z"), false));
  EXPECT_EQ(messages.count(), 3u);
}

TEST_F(SystemOps, ShowLastErrorAddsTheSystemMessage) {
  errno = ENOENT;
  Ops::ShowLastError(u"/some/program");
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "/some/program: " + std::string(std::strerror(ENOENT)));
  EXPECT_EQ(messages.caption(0), "Error");
}

TEST_F(SystemOps, SaveFileCopy) {
  std::istringstream empty("");
  EXPECT_FALSE(Ops::SaveFileCopy(&empty, Path("empty.bin")));
  EXPECT_FALSE(Exists("empty.bin"));
  EXPECT_FALSE(Ops::SaveFileCopy(nullptr, Path("x.bin")));
  std::istringstream data(std::string("head\0tail", 9));
  data.seekg(3);  // the copy starts at the beginning all the same
  ASSERT_TRUE(Ops::SaveFileCopy(&data, Path("copy.bin")));
  std::string back;
  ASSERT_TRUE(plat::ReadWholeFile(tmp.file("copy.bin"), back));
  EXPECT_EQ(back, std::string("head\0tail", 9));
  EXPECT_FALSE(Ops::SaveFileCopy(&data, u""));
  EXPECT_TRUE(messages.empty());
}

TEST_F(SystemOps, CountFilesMatchesTheMask) {
  fs::create_directory(tmp.file("d"));
  for (const char* n : {"a.lay", "B.LAY", "c.txt"}) ASSERT_TRUE(plat::WriteFileAtomic(tmp.file(std::string("d/") + n), "x"));
  EXPECT_EQ(Ops::CountFiles(Path("d/*")), 5);  // with "." and ".."
  EXPECT_EQ(Ops::CountFiles(Path("d/*.lay")), 2);
  EXPECT_EQ(Ops::CountFiles(Path("d\\c.txt")), 1);
  EXPECT_EQ(Ops::CountFiles(Path("d/")), 0);
  EXPECT_EQ(Ops::CountFiles(Path("missing/*")), 0);
}

TEST_F(SystemOps, StartProgramPassesParametersWithoutAShell) {
  const std::string out = tmp.file("out.txt");
  const std::string trap = tmp.file("PWNED");
  // sh copies its first argument into the file named by the second; the rest is data.
  std::string params = R"(-c "printf %s \"$1\" > \"$2\"" sh "a b; touch )" + trap + R"( $(touch )" + trap +
                       R"() \"quoted\" & |" ")" + out + "\"";
  ASSERT_TRUE(Ops::StartProgram(u"/bin/sh", U16(params), true, false));
  std::string got;
  ASSERT_TRUE(plat::ReadWholeFile(out, got));
  EXPECT_EQ(got, "a b; touch " + trap + " $(touch " + trap + ") \"quoted\" & |");
  EXPECT_FALSE(fs::exists(trap));
  EXPECT_TRUE(messages.empty());

  // changeFolder: the program runs in its own folder.
  fs::create_directory(tmp.file("bin"));
  ASSERT_TRUE(plat::WriteFileAtomic(tmp.file("bin/where.sh"), "#!/bin/sh\npwd > where.txt\n"));
  fs::permissions(tmp.file("bin/where.sh"), fs::perms::owner_all);
  const fs::path before = fs::current_path();
  ASSERT_TRUE(Ops::StartProgram(U16(tmp.file("bin/where.sh")), u"", true, true));
  fs::current_path(before);
  ASSERT_TRUE(plat::ReadWholeFile(tmp.file("bin/where.txt"), got));
  EXPECT_EQ(fs::path(got.substr(0, got.size() - 1)), fs::canonical(tmp.file("bin")));

  // Without waiting it returns at once; the program still runs to its end.
  ASSERT_TRUE(Ops::StartProgram(u"/bin/sh", U16("-c \"sleep 0.2; : > " + tmp.file("late") + "\""), false, false));
  for (int i = 0; i < 100 && !fs::exists(tmp.file("late")); ++i) ::usleep(20000);
  EXPECT_TRUE(fs::exists(tmp.file("late")));

  EXPECT_FALSE(Ops::StartProgram(Path("nothing-here"), u"", true, false));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.caption(0), "Error");
  EXPECT_EQ(messages.text(0).rfind(tmp.file("nothing-here") + ": ", 0), 0u);
}

}  // namespace
