// What qeltool does at its start, as the shell runs it: the working folders a killed run left
// in the temporary folder go; those of live runs, of other users and other names stay. What
// lies in the temporary folder under a working folder's name, or its mark's, and is not the
// program's own is passed over, never followed; a temporary folder that cannot be used is
// named as the reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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

// qeltool with TMPDIR set to the folder.
qeltest::ToolResult RunWithTmp(const qeltest::TempDir& dir, const std::string& tmp, const std::string& subcommand,
                               std::vector<std::string> args) {
  args.insert(args.begin(), "TMPDIR=" + tmp);
  args.insert(args.begin(), "/usr/bin/env");
  args.insert(args.begin() + 2, {QELTOOL_PATH, subcommand});
  qeltest::ToolResult r{qeltest::RunProgram(args, {"/dev/null", dir.file("stdout"), dir.file("stderr")}), {}, {}};
  plat::ReadWholeFile(dir.file("stdout"), r.out);
  plat::ReadWholeFile(dir.file("stderr"), r.err);
  return r;
}

constexpr char kLabel[] =
    "<?xml version=\"1.0\"?>\n<dataroot><LAYOUT DEVICE_TYPE=\"2\" DPM=\"8000\" LABEL_X=\"60000\" LABEL_Y=\"40000\" "
    "SIZE_X=\"60000\" SIZE_Y=\"40000\" ID=\"32\" NAME=\"Preis\">"
    "<FIELD ID=\"901\" POS_X=\"1000\" POS_Y=\"1000\" WIDTH=\"58000\" HEIGHT=\"1000\"><ATTRS/></FIELD>"
    "</LAYOUT></dataroot>\n";

TEST(QelToolStart, WhatIsNotTheProgramsOwnIsPassedOverNeverFollowed) {
  struct Case {
    const char* what;
    std::function<void(const std::string& tmp, const std::string& outside)> place;
    const char* name = "qel000.lock";  // what it is placed as
  };
  const Case cases[] = {
      {"a link to a file", [](const std::string& tmp, const std::string& outside) {
         ASSERT_TRUE(plat::WriteFileAtomic(outside + "/victim", "keep"));
         fs::create_symlink(outside + "/victim", tmp + "/qel000.lock");
       }},
      {"a link to nothing", [](const std::string& tmp, const std::string& outside) {
         fs::create_symlink(outside + "/made", tmp + "/qel000.lock");
       }},
      {"a folder", [](const std::string& tmp, const std::string&) { fs::create_directory(tmp + "/qel000.lock"); }},
      {"a pipe", [](const std::string& tmp, const std::string&) {
         ASSERT_EQ(::mkfifo((tmp + "/qel000.lock").c_str(), 0600), 0);
       }},
      {"a second name of a file", [](const std::string& tmp, const std::string& outside) {
         ASSERT_TRUE(plat::WriteFileAtomic(outside + "/victim", "keep"));
         fs::create_hard_link(outside + "/victim", tmp + "/qel000.lock");
       }},
      {"a link as the working folder", [](const std::string& tmp, const std::string& outside) {
         fs::create_directory_symlink(outside, tmp + "/qel000");
       }, "qel000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qeltest::TempDir dir;
    const std::string tmp = dir.file("tmp"), outside = dir.file("outside");
    fs::create_directory(tmp);
    fs::create_directory(outside);
    c.place(tmp, outside);
    const std::string there = tmp + "/" + c.name;
    const fs::file_type type = fs::symlink_status(there).type();
    const std::string project = dir.file("p.qel");
    qeltest::ToolResult r = RunWithTmp(dir, tmp, "new", {project, "2"});
    ASSERT_EQ(r.code, 0) << r.err;
    r = RunWithTmp(dir, tmp, "add", {project, qeltest::Write(dir, "label.xml", kLabel)});
    ASSERT_EQ(r.code, 0) << r.err;
    r = RunWithTmp(dir, tmp, "info", {project});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "combination 2 Projekt\n  label 32 Preis\n");
    r = RunWithTmp(dir, tmp, "render", {project, "32", dir.file("label.pbm")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "1 fields, 1 drawn, 480 x 320 dots\n");
    // What was there is as it was, and nothing came beside what it leads to.
    EXPECT_EQ(fs::symlink_status(there).type(), type);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(outside)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, fs::exists(outside + "/victim") ? std::vector<std::string>{"victim"} : std::vector<std::string>{});
    if (fs::exists(outside + "/victim")) {
      EXPECT_EQ(qeltest::Read(outside + "/victim"), "keep");
    }
  }
}

TEST(QelToolStart, ATemporaryFolderThatCannotBeUsedIsTheNamedReason) {
  qeltest::TempDir dir;
  const std::string project = dir.file("p.qel");
  ASSERT_EQ(qeltest::RunQelTool(dir, "new", {project, "2"}).code, 0);
  ASSERT_EQ(qeltest::RunQelTool(dir, "add", {project, qeltest::Write(dir, "label.xml", kLabel)}).code, 0);
  const std::string missing = dir.file("none");
  const qeltest::ToolResult r = RunWithTmp(dir, missing, "render", {project, "32", dir.file("label.pbm")});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "qeltool: " + project + ": no working folder for the device resources: " + missing +
                       "/qel000: No such file or directory\n");
  EXPECT_FALSE(fs::exists(dir.file("label.pbm")));
}

}  // namespace
