// The label tool run as a child process on a resource folder.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

std::string ToolPath() {
  char self[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  // build/tests/engine/engine_tests -> build/tools/labeltool/labeltool
  return (std::filesystem::path(std::string(self, static_cast<std::size_t>(n))).parent_path() / ".." / ".." / "tools" /
          "labeltool" / "labeltool")
      .lexically_normal()
      .string();
}

int RunTool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(LayTool, DrawsADescribedLabelAsPbm) {
  const std::string tool = ToolPath();
  ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
  qeltest::TempDir dir;
  const std::string d = dir.str();
  // A 2 x 2 logo of the folder, a framed rectangle and a line.
  enginetest::WriteFile(d + "/icn00003", std::string("\0\x02\0\x02\xC0\0\xC0\0", 8));
  enginetest::WriteFile(d + "/resource.inf", "icn00003\n");
  enginetest::WriteFile(d + "/label.txt",
                        "# test label\n"
                        "label 20 4\n"
                        "field 2 0 0 4 4 size=1 attr=0x2000000\n"
                        "field 7 8 0 12 4 attr=0x2000000 : 3\n"
                        "field 1 14 0 20 4 size=1 attr=0x4000000\n");
  ASSERT_EQ(RunTool({tool, d, d + "/label.txt", d + "/out.pbm"}), 0);
  const std::string pbm = Read(d + "/out.pbm");
  ASSERT_EQ(pbm.substr(0, 8), "P4\n20 4\n");
  ASSERT_EQ(pbm.size(), 8u + 4 * 3);
  const auto row = [&](int y) { return pbm.substr(8 + 3 * y, 3); };
  EXPECT_EQ(row(0), std::string("\xF0\xC3\xF0", 3));  // frame, logo, top line
  EXPECT_EQ(row(1), std::string("\x90\xC0\x00", 3));
  EXPECT_EQ(row(3), std::string("\xF0\x00\x00", 3));

  enginetest::WriteFile(d + "/bad.txt", "label 20 4\nfield 2 0 0 : x\n");
  EXPECT_EQ(RunTool({tool, d, d + "/bad.txt", d + "/bad.pbm"}), 1);
  enginetest::WriteFile(d + "/nologo.txt", "label 20 4\nfield 7 0 0 4 4 : 9\n");
  EXPECT_EQ(RunTool({tool, d, d + "/nologo.txt", d + "/nologo.pbm"}), 2);
  EXPECT_FALSE(std::filesystem::exists(d + "/nologo.pbm"));
  EXPECT_EQ(RunTool({tool, "--help"}), 0);
}

}  // namespace
