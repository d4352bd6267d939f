// The label tool run as a child process on a resource folder.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <thread>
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

// A batch: every description into its own picture in one run; a usage error draws nothing,
// and the first page that fails ends the run with the pages before it written.
TEST(LayTool, DrawsABatchOfPagesInOneRun) {
  const std::string tool = ToolPath();
  qeltest::TempDir dir;
  const std::string d = dir.str();
  enginetest::WriteFile(d + "/a.txt", "label 16 2\nfield 2 0 0 8 2 size=1 attr=0x2000000\n");
  enginetest::WriteFile(d + "/b.txt", "label 16 2\nfield 2 8 0 16 2 size=1 attr=0x2000000\n");
  enginetest::WriteFile(d + "/bad.txt", "label 16 2\nfield 7 0 0 4 2 : 9\n");
  ASSERT_EQ(RunTool({tool, d, d + "/a.txt", d + "/a.pbm", d + "/b.txt", d + "/b.pbm", d + "/a.txt", d + "/b.pbm"}), 0);
  EXPECT_EQ(Read(d + "/a.pbm"), std::string("P4\n16 2\n\xFF\x00\xFF\x00", 12));
  EXPECT_EQ(Read(d + "/b.pbm"), Read(d + "/a.pbm"));  // the last page written over it
  EXPECT_EQ(RunTool({tool, d, d + "/b.txt", d + "/c.pbm", d + "/a.txt"}), 1);
  EXPECT_EQ(RunTool({tool, d, d + "/b.txt", d + "/c.pbm", d + "/missing.txt", d + "/d.pbm"}), 1);
  EXPECT_FALSE(std::filesystem::exists(d + "/c.pbm"));
  EXPECT_EQ(RunTool({tool, d, d + "/b.txt", d + "/c.pbm", d + "/bad.txt", d + "/d.pbm", d + "/a.txt", d + "/e.pbm"}), 2);
  EXPECT_EQ(Read(d + "/c.pbm"), std::string("P4\n16 2\n\x00\xFF\x00\xFF", 12));
  EXPECT_FALSE(std::filesystem::exists(d + "/d.pbm"));
  EXPECT_FALSE(std::filesystem::exists(d + "/e.pbm"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d), {}), 6);  // no temporary left
}

// Pages written over files that exist: a run of pages to one name leaves its last page, a
// page that fails leaves the pages before it written, and a file is only ever replaced whole;
// another name of it, or the file a link points to, stays as it was.
TEST(LayTool, WritesOverExistingPicturesWhole) {
  const std::string tool = ToolPath();
  qeltest::TempDir dir;
  const std::string d = dir.str();
  namespace fs = std::filesystem;
  const std::string a("P4\n16 2\n\xFF\x00\xFF\x00", 12), b("P4\n16 2\n\x00\xFF\x00\xFF", 12);
  enginetest::WriteFile(d + "/a.txt", "label 16 2\nfield 2 0 0 8 2 size=1 attr=0x2000000\n");
  enginetest::WriteFile(d + "/b.txt", "label 16 2\nfield 2 8 0 16 2 size=1 attr=0x2000000\n");
  enginetest::WriteFile(d + "/bad.txt", "label 16 2\nfield 7 0 0 4 2 : 9\n");
  enginetest::WriteFile(d + "/wide.txt", "label 24 2\nfield 2 0 0 8 2 size=1 attr=0x2000000\n");

  // Over a picture of the same size and over one of another size.
  enginetest::WriteFile(d + "/same.pbm", b);
  enginetest::WriteFile(d + "/other.pbm", "P4\n1 1\n\x80");
  ASSERT_EQ(RunTool({tool, d, d + "/a.txt", d + "/same.pbm", d + "/a.txt", d + "/other.pbm"}), 0);
  EXPECT_EQ(Read(d + "/same.pbm"), a);
  EXPECT_EQ(Read(d + "/other.pbm"), a);

  // A run over one name, then a page that fails: the run's last page stays written.
  ASSERT_EQ(RunTool({tool, d, d + "/b.txt", d + "/run.pbm", d + "/a.txt", d + "/run.pbm", d + "/a.txt", d + "/run.pbm",
                     d + "/b.txt", d + "/run.pbm", d + "/bad.txt", d + "/run.pbm"}),
            2);
  EXPECT_EQ(Read(d + "/run.pbm"), b);
  ASSERT_EQ(RunTool({tool, d, d + "/a.txt", d + "/run.pbm", d + "/wide.txt", d + "/run.pbm"}), 0);
  EXPECT_EQ(Read(d + "/run.pbm").substr(0, 8), "P4\n24 2\n");

  // A second name of the file, and a link: neither target changes.
  enginetest::WriteFile(d + "/kept.pbm", b);
  fs::create_hard_link(d + "/kept.pbm", d + "/hard.pbm");
  enginetest::WriteFile(d + "/pointed.pbm", b);
  fs::create_symlink(d + "/pointed.pbm", d + "/link.pbm");
  ASSERT_EQ(RunTool({tool, d, d + "/a.txt", d + "/hard.pbm", d + "/a.txt", d + "/link.pbm"}), 0);
  EXPECT_EQ(Read(d + "/hard.pbm"), a);
  EXPECT_EQ(Read(d + "/kept.pbm"), b);
  EXPECT_FALSE(fs::is_symlink(d + "/link.pbm"));
  EXPECT_EQ(Read(d + "/link.pbm"), a);
  EXPECT_EQ(Read(d + "/pointed.pbm"), b);

  // A write that stops part way (a file limit below the picture's size): the run fails and
  // leaves no half picture, under the name or beside it.
  enginetest::WriteFile(d + "/cut.pbm", b);
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 10;
  void (*was)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const int cut = RunTool({tool, d, d + "/a.txt", d + "/cut.pbm"});
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, was);
  EXPECT_EQ(cut, 2);
  EXPECT_EQ(Read(d + "/cut.pbm"), b);
  for (const auto& e : fs::directory_iterator(d))
    EXPECT_NE(e.path().filename().string()[0], '.') << e.path() << " left beside";
}

// A batch ended by a signal while it writes pictures over others of their size: it ends by
// that signal, and every picture is the one before or the new one, never part of each.
TEST(LayTool, SignalEndsTheBatchBetweenWholePictures) {
  const std::string tool = ToolPath();
  qeltest::TempDir dir;
  const std::string d = dir.str();
  // Large pictures, so that the signal meets a write as often as a drawing.
  enginetest::WriteFile(d + "/x.txt", "label 4000 4000\nfield 2 0 0 2000 4000 size=1 attr=0x2000000\n");
  enginetest::WriteFile(d + "/y.txt", "label 4000 4000\nfield 2 2000 0 4000 4000 size=1 attr=0x2000000\n");
  ASSERT_EQ(RunTool({tool, d, d + "/x.txt", d + "/x.pbm", d + "/y.txt", d + "/y.pbm"}), 0);
  const std::string x = Read(d + "/x.pbm"), y = Read(d + "/y.pbm");
  ASSERT_EQ(x.size(), y.size());
  ASSERT_NE(x, y);
  std::vector<std::string> args{tool, d};
  for (int i = 0; i < 400; ++i) {
    args.push_back(d + "/y.txt");
    args.push_back(d + (i % 2 ? "/b.pbm" : "/a.pbm"));
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE(run);
    enginetest::WriteFile(d + "/a.pbm", x);
    enginetest::WriteFile(d + "/b.pbm", x);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), ::environ), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(40 + 7 * run));
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    for (const char* name : {"/a.pbm", "/b.pbm"}) {
      const std::string now = Read(d + name);
      EXPECT_TRUE(now == x || now == y) << name << " is part of each";
    }
  }
}

}  // namespace
