#include "platform/Path.h"

#include <gtest/gtest.h>

namespace {

TEST(Path, JoinSplitAndSeparators) {
  EXPECT_EQ(plat::PathJoin("/a/b", "c"), "/a/b/c");
  EXPECT_EQ(plat::PathJoin("/a/b/", "/c"), "/a/b/c");
  EXPECT_EQ(plat::PathJoin("", "c"), "c");
  EXPECT_EQ(plat::PathJoin("/", "c"), "/c");
  EXPECT_EQ(plat::ToPosixPath("C:\\x\\y.lay"), "C:/x/y.lay");
  EXPECT_EQ(plat::PathBaseName("a/b\\c.txt"), "c.txt");
  EXPECT_EQ(plat::PathBaseName("plain"), "plain");
  EXPECT_EQ(plat::PathDirName("a/b\\c.txt"), "a/b");
  EXPECT_EQ(plat::PathDirName("/c"), "/");
  EXPECT_EQ(plat::PathDirName("c"), "");
  EXPECT_EQ(plat::PathExtension("dir.x/file.QEL"), "QEL");
  EXPECT_EQ(plat::PathExtension("dir.x/file"), "");
}

TEST(Path, MaskMatchesIgnoringCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"FNT00001", "fnt*", true},   {"icn00012", "ICN?????", true}, {"icn0001", "icn?????", false},
      {"a.lay", "*.lay", true},     {"a.lay.bak", "*.lay", false},  {"noext", "*.*", true},
      {"abcabd", "*abd", true},     {"", "*", true},                {"x", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

}  // namespace
