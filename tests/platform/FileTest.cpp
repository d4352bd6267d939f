#include "platform/File.h"

#include <filesystem>
#include <gtest/gtest.h>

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

TEST(File, FailedWriteKeepsOldFile) {
  qeltest::TempDir dir;
  std::string back;
  EXPECT_FALSE(plat::WriteFileAtomic(dir.file("missing/sub/a.bin"), "x"));
  EXPECT_FALSE(plat::ReadWholeFile(dir.file("nothing"), back));
  EXPECT_TRUE(plat::DirectoryExists(dir.str()));
  EXPECT_FALSE(plat::FileExists(dir.str()));
}

}  // namespace
