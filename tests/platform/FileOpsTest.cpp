#include "platform/FileOps.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/File.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// tree/a.txt, tree/sub/b.txt, tree/sub/deeper/c.txt
void MakeTree(const std::string& root) {
  fs::create_directories(root + "/sub/deeper");
  ASSERT_TRUE(plat::WriteFileAtomic(root + "/a.txt", "A"));
  ASSERT_TRUE(plat::WriteFileAtomic(root + "/sub/b.txt", "B"));
  ASSERT_TRUE(plat::WriteFileAtomic(root + "/sub/deeper/c.txt", "C"));
}

std::string Read(const std::string& path) {
  std::string s;
  return plat::ReadWholeFile(path, s) ? s : "<missing>";
}

TEST(FileOps, DeleteTreeRemovesLinksButNeverFollowsThem) {
  qeltest::TempDir dir;
  const std::string tree = dir.file("tree"), outside = dir.file("outside");
  MakeTree(tree);
  fs::create_directories(outside + "/keep");
  ASSERT_TRUE(plat::WriteFileAtomic(outside + "/keep/precious.txt", "P"));
  ASSERT_TRUE(plat::WriteFileAtomic(outside + "/file.txt", "F"));
  fs::create_directory_symlink(outside, tree + "/sub/link-to-folder");
  fs::create_symlink(outside + "/file.txt", tree + "/link-to-file");
  fs::create_symlink(dir.file("nowhere"), tree + "/dangling");

  EXPECT_TRUE(plat::DeletePath(tree));
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
  EXPECT_EQ(Read(outside + "/keep/precious.txt"), "P");
  EXPECT_EQ(Read(outside + "/file.txt"), "F");

  // A link handed over itself is removed as a link.
  fs::create_directory_symlink(outside, dir.file("top-link"));
  EXPECT_TRUE(plat::DeletePath(dir.file("top-link")));
  EXPECT_EQ(Read(outside + "/keep/precious.txt"), "P");

  errno = 0;
  EXPECT_FALSE(plat::DeletePath(dir.file("missing")));
  EXPECT_EQ(errno, ENOENT);
}

TEST(FileOps, CopyTreeKeepsLinksAsLinksAndGoesIntoExistingFolders) {
  qeltest::TempDir dir;
  const std::string tree = dir.file("tree");
  MakeTree(tree);
  fs::create_symlink("a.txt", tree + "/rel-link");
  ::chmod((tree + "/a.txt").c_str(), 0750);

  ASSERT_TRUE(plat::CopyPath(tree, dir.file("copy")));  // new name
  EXPECT_EQ(Read(dir.file("copy/sub/deeper/c.txt")), "C");
  EXPECT_TRUE(fs::is_symlink(dir.file("copy/rel-link")));
  EXPECT_EQ(fs::read_symlink(dir.file("copy/rel-link")), "a.txt");
  plat::FileStatus st;
  ASSERT_TRUE(plat::GetFileStatus(dir.file("copy/a.txt"), st));
  EXPECT_EQ(st.mode, 0750u);

  fs::create_directory(dir.file("into"));
  ASSERT_TRUE(plat::CopyPath(tree, dir.file("into")));  // existing folder: under its own name
  EXPECT_EQ(Read(dir.file("into/tree/sub/b.txt")), "B");

  // Copying again replaces files whole.
  ASSERT_TRUE(plat::WriteFileAtomic(tree + "/a.txt", "A2"));
  ASSERT_TRUE(plat::CopyPath(tree + "/a.txt", dir.file("copy/a.txt")));
  EXPECT_EQ(Read(dir.file("copy/a.txt")), "A2");

  errno = 0;
  EXPECT_FALSE(plat::CopyPath(tree, tree + "/sub/inside"));  // would never end
  EXPECT_EQ(errno, EINVAL);
  EXPECT_FALSE(fs::exists(tree + "/sub/inside"));
  EXPECT_FALSE(plat::CopyPath(dir.file("missing"), dir.file("x")));
}

TEST(FileOps, MoveAndRename) {
  qeltest::TempDir dir;
  const std::string tree = dir.file("tree");
  MakeTree(tree);
  fs::create_directory(dir.file("dest"));
  ASSERT_TRUE(plat::MovePath(tree, dir.file("dest")));
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_EQ(Read(dir.file("dest/tree/sub/b.txt")), "B");

  ASSERT_TRUE(plat::RenamePath(dir.file("dest/tree"), dir.file("renamed")));
  EXPECT_EQ(Read(dir.file("renamed/a.txt")), "A");
  ASSERT_TRUE(plat::WriteFileAtomic(dir.file("other.txt"), "O"));
  errno = 0;
  EXPECT_FALSE(plat::RenamePath(dir.file("other.txt"), dir.file("renamed/a.txt")));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(Read(dir.file("renamed/a.txt")), "A");

  ASSERT_TRUE(plat::MovePath(dir.file("other.txt"), dir.file("renamed/a.txt")));  // a move replaces
  EXPECT_EQ(Read(dir.file("renamed/a.txt")), "O");
  EXPECT_FALSE(plat::MovePath(dir.file("renamed"), dir.file("renamed/sub/x")));
}

TEST(FileOps, StatusTellsKinds) {
  qeltest::TempDir dir;
  ASSERT_TRUE(plat::WriteFileAtomic(dir.file("f"), "12345"));
  fs::create_symlink(dir.file("f"), dir.file("l"));
  plat::FileStatus st;
  ASSERT_TRUE(plat::GetFileStatus(dir.file("f"), st));
  EXPECT_EQ(st.kind, plat::FileKind::File);
  EXPECT_EQ(st.size, 5u);
  EXPECT_GT(st.modified, 0);
  ASSERT_TRUE(plat::GetFileStatus(dir.file("l"), st));
  EXPECT_EQ(st.kind, plat::FileKind::Link);
  ASSERT_TRUE(plat::GetFileStatus(dir.str(), st));
  EXPECT_EQ(st.kind, plat::FileKind::Directory);
  EXPECT_FALSE(plat::GetFileStatus(dir.file("none"), st));
}

TEST(File, ReadHeadAndCopy) {
  qeltest::TempDir dir;
  ASSERT_TRUE(plat::WriteFileAtomic(dir.file("f"), "abcd"));
  std::string s;
  ASSERT_TRUE(plat::ReadFileHead(dir.file("f"), 2, s));
  EXPECT_EQ(s, "ab");
  ASSERT_TRUE(plat::ReadFileHead(dir.file("f"), 10, s));
  EXPECT_EQ(s, "abcd");
  EXPECT_FALSE(plat::ReadFileHead(dir.file("none"), 1, s));
  EXPECT_FALSE(plat::CopyFileAtomic(dir.str(), dir.file("g")));  // a folder is no file
  EXPECT_FALSE(fs::exists(dir.file("g")));
  EXPECT_FALSE(plat::CopyFileAtomic(dir.file("f"), dir.file("no/such/folder")));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);  // nothing left behind
}

}  // namespace
