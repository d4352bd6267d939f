// qeltool resources: a family's device resource folder built as the shell runs the tool; the
// engine inside the tool has started on it, and the folder holds what a combination writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/File.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

struct ToolRun {
  int code;
  std::string out, err;
};

// Puts the program and subcommand ahead of the arguments and runs the tool with no input. Each run
// in one folder reuses the files out and err, so both are read back here before another run can
// start.
ToolRun Resources(const qeltest::TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {QELTOOL_PATH, "resources"});
  ToolRun r{qeltest::RunProgram(args, {"/dev/null", dir.file("out"), dir.file("err")}), {}, {}};
  plat::ReadWholeFile(dir.file("out"), r.out);
  plat::ReadWholeFile(dir.file("err"), r.err);
  return r;
}

// The result of the read is dropped, so a missing file shows only in the caller's checks, such as
// the one on the table's size.
std::string Read(const std::string& path) {
  std::string s;
  plat::ReadWholeFile(path, s);
  return s;
}

TEST(QelToolResources, BuildsTheFolderOfAFamily) {
  qeltest::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string summary;
    // Record count of the summary times 28 bytes: 78 records make 2184.
    std::size_t tableBytes;
    std::uint16_t firstFont;
  };
  const Case cases[] = {
      {{"2"}, "17 fonts, 1 logo, 78 character-generator records", 78 * 28, 20487},
      {{"2", "--dpm", "12000"}, "17 fonts, 1 logo, 78 character-generator records", 78 * 28, 25610},
      {{"32"}, "14 fonts, 1 logo, 106 character-generator records", 106 * 28, 20492},
      {{"1", "--submodel", "3"}, "11 fonts, 1 logo, 34 character-generator records", 34 * 28, 20492},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string folder = dir.file("rsc" + std::to_string(++n));
    // The folder goes second, between the family and its options: 2, folder, --dpm, 12000.
    std::vector<std::string> args{c.args[0], folder};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    const ToolRun r = Resources(dir, args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, folder + ": " + c.summary + ", all fonts load\n");
    EXPECT_EQ(r.err, "");
    const std::string table = Read(folder + "/gofzgr.bin");
    ASSERT_EQ(table.size(), c.tableBytes) << "the folder keeps its table";
    // Bytes 2 and 3 hold the number low byte first: 0x07, 0x50 give 0x5007, which is 20487. The
    // casts keep a byte above 0x7F from turning negative.
    EXPECT_EQ(static_cast<std::uint8_t>(table[2]) | static_cast<std::uint8_t>(table[3]) << 8, c.firstFont);
    const std::string list = Read(folder + "/resource.inf");
    EXPECT_NE(list.find("icn44444\r\n"), std::string::npos);
    // Ten characters, line break included: the last entry has no line break after it.
    EXPECT_EQ(list.substr(list.size() - 10), "\r\nrgn00111");
  }
}

TEST(QelToolResources, WrongArgumentsAndMissingSets) {
  qeltest::TempDir dir;
  // The first element names its type because the braced ones give the loop nothing to deduce it
  // from.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"2"}, {"nofamily", dir.file("x")}, {"2", dir.file("x"), "--dpm", "0"},
        {"2", dir.file("x"), "--submodel"}}) {
    const ToolRun r = Resources(dir, args);
    EXPECT_EQ(r.code, 1) << testing::PrintToString(args);
    EXPECT_NE(r.err.find("usage: qeltool resources"), std::string::npos);
  }
  // A plain file already has the folder's name. The arguments are well formed, so the code is 2,
  // not the 1 of a usage error.
  plat::WriteFileAtomic(dir.file("file"), "x");
  ToolRun r = Resources(dir, {"2", dir.file("file")});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("cannot make the folder"), std::string::npos) << r.err;

  // Without the resource library's sets the standard fonts are missing: said, not hidden.
  std::filesystem::create_directory(dir.file("nosets"));
  // The tool inherits this variable, so it is set just for this run and removed before the checks.
  setenv("QEL_GOFRSC_DIR", dir.file("nosets").c_str(), 1);
  r = Resources(dir, {"2", dir.file("empty")});
  unsetenv("QEL_GOFRSC_DIR");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("standard font fnt20487 is missing"), std::string::npos) << r.err;
}

}  // namespace
