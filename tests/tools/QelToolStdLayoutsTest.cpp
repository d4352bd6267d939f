// qeltool stdlayouts: the scale set of the standard layout catalogue written into a folder,
// and the ways the command refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/File.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

struct Result {
  int code;
  std::string out, err;
};

Result StdLayouts(const qeltest::TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {QELTOOL_PATH, "stdlayouts"});
  const std::string out = dir.file("stdout"), err = dir.file("stderr");
  Result r{qeltest::RunProgram(args, {"/dev/null", out, err}), {}, {}};
  plat::ReadWholeFile(out, r.out);
  plat::ReadWholeFile(err, r.err);
  return r;
}

int Files(const std::filesystem::path& folder) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.path().extension() == ".txt";
  return n;
}

TEST(QelToolStdLayouts, ScaleSetInFourFolders) {
  qeltest::TempDir dir;
  const std::filesystem::path root = dir.file("set");
  std::filesystem::create_directory(root);
  const Result r = StdLayouts(dir, {root.string(), "--device", "1"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "qo tzachinese tzakorean tzathai: 72 files\n");
  for (const char* folder : {"qo", "tzachinese", "tzakorean", "tzathai"}) EXPECT_EQ(Files(root / folder), 18) << folder;
  EXPECT_FALSE(std::filesystem::exists(root / "vy"));
  std::string first;
  ASSERT_TRUE(plat::ReadWholeFile((root / "qo" / "steti001.txt").string(), first));
  EXPECT_NE(first.find("Halvorn"), std::string::npos);
}

TEST(QelToolStdLayouts, RefusesWithoutFolderOrWithAWrongType) {
  qeltest::TempDir dir;
  EXPECT_EQ(StdLayouts(dir, {}).code, 1);
  EXPECT_EQ(StdLayouts(dir, {dir.str(), "--device", "nonsense"}).code, 1);
  const Result missing = StdLayouts(dir, {dir.file("none")});
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("no folder"), std::string::npos) << missing.err;
}

}  // namespace
