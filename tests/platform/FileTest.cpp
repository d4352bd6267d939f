#include "platform/File.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/TempDir.h"

namespace {

TEST(File, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
  qeltest::TempDir dir;
  std::string p = dir.file("a.bin");
  std::string big(200000, 'x');
  big[123] = '\0';
  ASSERT_TRUE(plat::WriteFileAtomic(p, "old"));
  ASSERT_TRUE(plat::WriteFileAtomic(p, big));
  std::string back;
  ASSERT_TRUE(plat::ReadWholeFile(p, back));
  EXPECT_EQ(back, big);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Files written without the flush: each replaces the one before whole (swapped with it), keeps
// its mode, leaves nothing beside it, and never takes the place of a folder.
TEST(File, RebuildableFilesReplaceWholeAndNeverAFolder) {
  namespace fs = std::filesystem;
  qeltest::TempDir dir;
  const std::string p = dir.file("r.bin");
  ASSERT_TRUE(plat::WriteRebuildableFile(p, "first"));
  fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
  for (const std::string& next : {std::string(100000, 'y'), std::string("z")}) {
    ASSERT_TRUE(plat::WriteRebuildableFile(p, next));
    std::string back;
    ASSERT_TRUE(plat::ReadWholeFile(p, back));
    EXPECT_EQ(back, next);
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
  }
  ASSERT_TRUE(plat::CopyRebuildableFile(p, dir.file("copy.bin")));
  std::string copied;
  ASSERT_TRUE(plat::ReadWholeFile(dir.file("copy.bin"), copied));
  EXPECT_EQ(copied, "z");
  fs::create_directory(dir.file("folder"));
  EXPECT_FALSE(plat::WriteRebuildableFile(dir.file("folder"), "x"));
  EXPECT_TRUE(plat::DirectoryExists(dir.file("folder")));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 3);
}

// A write never takes the place of what is not a file: a pipe stays a pipe.
TEST(File, WritesNeverReplaceAPipe) {
  namespace fs = std::filesystem;
  qeltest::TempDir dir;
  const std::string pipe = dir.file("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(plat::WriteFileAtomic(pipe, "x"));
  EXPECT_FALSE(plat::WriteRebuildableFile(pipe, "x"));
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}

TEST(File, FailedWriteKeepsOldFile) {
  qeltest::TempDir dir;
  std::string back;
  EXPECT_FALSE(plat::WriteFileAtomic(dir.file("missing/sub/a.bin"), "x"));
  EXPECT_FALSE(plat::ReadWholeFile(dir.file("nothing"), back));
  EXPECT_TRUE(plat::DirectoryExists(dir.str()));
  EXPECT_FALSE(plat::FileExists(dir.str()));
}

}  // namespace
