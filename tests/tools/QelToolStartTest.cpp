// What qeltool does at its start, as the shell runs it: the working folders a killed run left
// in the temporary folder go; those of live runs, of other users and other names stay.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "QelToolRun.h"
#include "platform/TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(QelToolStart, RemovesTheWorkingFoldersKilledRunsLeft) {
  qeltest::TempDir dir;
  const std::string tmp = dir.file("tmp");
  ASSERT_EQ(::mkdir(tmp.c_str(), 0700), 0);
  auto folder = [&](const std::string& name, bool marked) {
    fs::create_directory(tmp + "/" + name);
    ASSERT_TRUE(plat::WriteFileAtomic(tmp + "/" + name + "/icn00001", "logo"));
    if (marked) {
      ASSERT_TRUE(plat::WriteFileAtomic(tmp + "/" + name + ".lock", ""));
    }
  };
  // Left by killed runs: the folder and its mark, which nobody holds (and one without mark).
  folder("qel000", true);
  folder("qelpre004", true);
  folder("qel007", false);
  // A live run's folder: this test holds its mark.
  ASSERT_TRUE(plat::CreateOwnedFolder(tmp + "/qel001"));
  ASSERT_TRUE(plat::WriteFileAtomic(tmp + "/qel001/icn00001", "logo"));
  // Not working folders of the program.
  folder("qel0001", true);
  folder("qelzeug", true);
  folder("qelzip000", true);
  // Another user's, where the test may give one away.
  const bool otherUser = ::geteuid() == 0;
  if (otherUser) {
    folder("qel002", true);
    ASSERT_EQ(::chown((tmp + "/qel002").c_str(), 65534, 65534), 0);
  }

  const int code = qeltest::RunProgram({"/usr/bin/env", "TMPDIR=" + tmp, QELTOOL_PATH, "version"}, "/dev/null");
  EXPECT_EQ(code, 0);
  for (const char* gone : {"qel000", "qel000.lock", "qelpre004", "qelpre004.lock", "qel007"})
    EXPECT_FALSE(fs::exists(tmp + "/" + gone)) << gone;
  for (const char* kept : {"qel001/icn00001", "qel001.lock", "qel0001/icn00001", "qelzeug/icn00001", "qelzip000/icn00001"})
    EXPECT_TRUE(fs::exists(tmp + "/" + kept)) << kept;
  if (otherUser) {
    EXPECT_TRUE(fs::exists(tmp + "/qel002/icn00001"));
  }
  EXPECT_EQ(plat::DeleteOwnedFolder(tmp + "/qel001"), plat::OwnedDeleteResult::Deleted);
}

}  // namespace
