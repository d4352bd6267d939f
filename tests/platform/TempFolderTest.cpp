#include "platform/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/File.h"
#include "support/HeldChild.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(TempFolder, TmpdirWins) {
  qeltest::TempDir dir;
  ::setenv("TMPDIR", (dir.str() + "/").c_str(), 1);
  EXPECT_EQ(plat::UserTempFolder(), dir.str());
  ::unsetenv("TMPDIR");
  std::string own = plat::UserTempFolder();
  EXPECT_EQ(own, "/tmp/qel-" + std::to_string(::getuid()));
}

TEST(TempFolder, PrivateFolderIsOursAndClosed) {
  qeltest::TempDir dir;
  std::string p = plat::PrivateTempFolder(dir.str());
  ASSERT_EQ(p, dir.file("qel-" + std::to_string(::getuid())));
  struct stat st {};
  ASSERT_EQ(::lstat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(plat::PrivateTempFolder(dir.str()), p);  // again: the same folder
}

TEST(TempFolder, PrivateFolderRefusesLinksFilesAndOthersFolders) {
  const std::string name = "qel-" + std::to_string(::getuid());
  {
    qeltest::TempDir dir;
    fs::create_directory(dir.file("elsewhere"));
    fs::create_directory_symlink(dir.file("elsewhere"), dir.file(name));
    errno = 0;
    EXPECT_EQ(plat::PrivateTempFolder(dir.str()), "");
    EXPECT_EQ(errno, EPERM);
  }
  {
    qeltest::TempDir dir;
    ASSERT_TRUE(plat::WriteFileAtomic(dir.file(name), "x"));
    EXPECT_EQ(plat::PrivateTempFolder(dir.str()), "");
  }
  if (::geteuid() == 0) {
    qeltest::TempDir dir;
    fs::create_directory(dir.file(name));
    ASSERT_EQ(::chown(dir.file(name).c_str(), 65534, 65534), 0);
    EXPECT_EQ(plat::PrivateTempFolder(dir.str()), "");
  }
}

TEST(TempFolder, OwnedFolderIsHeldUntilItsOwnerEnds) {
  qeltest::TempDir dir;
  const std::string mine = dir.file("qel000"), theirs = dir.file("qel001");
  ASSERT_TRUE(plat::CreateOwnedFolder(mine));
  EXPECT_TRUE(plat::IsOwnFolder(mine));
  EXPECT_FALSE(plat::IsFolderInUseByOther(mine));
  errno = 0;
  EXPECT_FALSE(plat::CreateOwnedFolder(mine));
  EXPECT_EQ(errno, EEXIST);

  qeltest::HeldChild child([&] { return plat::CreateOwnedFolder(theirs); });
  ASSERT_TRUE(child.ok());
  EXPECT_TRUE(plat::IsFolderInUseByOther(theirs));
  EXPECT_FALSE(plat::IsOwnFolder(theirs));
  EXPECT_EQ(plat::DeleteOwnedFolder(theirs), plat::OwnedDeleteResult::InUse);
  EXPECT_TRUE(fs::is_directory(theirs));

  child.Release();
  EXPECT_FALSE(plat::IsFolderInUseByOther(theirs));
  EXPECT_EQ(plat::DeleteOwnedFolder(theirs), plat::OwnedDeleteResult::Deleted);
  EXPECT_FALSE(fs::exists(theirs));
  EXPECT_FALSE(fs::exists(theirs + ".lock"));

  EXPECT_EQ(plat::DeleteOwnedFolder(mine), plat::OwnedDeleteResult::Deleted);
  EXPECT_FALSE(plat::IsOwnFolder(mine));
  EXPECT_FALSE(fs::exists(mine));
  EXPECT_FALSE(fs::exists(mine + ".lock"));
}

}  // namespace
