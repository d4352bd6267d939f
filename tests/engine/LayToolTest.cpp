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
#include "LabelToolRun.h"
#include "support/TempDir.h"

namespace {

using labeltool_test::RunTool;
using labeltool_test::ToolPath;
std::string Read(const std::string& path) { return labeltool_test::ReadAll(path); }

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
