// How qel has the machine-wide list of device fonts rebuilt: the choice between qelelevation
// through pkexec and the work in process, the argument vector, and what each way leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "devres/fonts/FontRegistryUpdate.h"
#include "devres/fonts/UtilsTtf.h"
#include "foundation/Registry.h"
#include "foundation/TextConv.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using qel::U16;

// A project reader that gives what it was told to.
class CannedReader : public CDeviceFontReader {
 public:
  ProjectFontsRead ReadDeviceFonts(const std::u16string& projectPath,
                                   std::vector<DeviceFontEntry>& fonts) override {
    paths.push_back(projectPath);
    fonts = give;
    return result;
  }
  ProjectFontsRead result = ProjectFontsRead::kRead;
  std::vector<DeviceFontEntry> give;
  std::vector<std::u16string> paths;
};

class FontRegistryUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(tmp_.file("Standard Projekt.qel")) << "<dataroot/>";
    project_ = std::filesystem::canonical(tmp_.file("Standard Projekt.qel")).string();
    ASSERT_TRUE(CUtilsTtf().RegisterFont(u"old 10 nn", u"Old Face"));
  }
  std::vector<std::u16string> Registered() {
    std::vector<std::u16string> names;
    CUtilsTtf().GetRegisteredFonts(names);
    return names;
  }

  qeltest::TempDir tmp_;
  std::string project_;
  CannedReader reader_;
};

TEST_F(FontRegistryUpdateTest, WithoutRightsQelelevationRunsThroughPkexec) {
  const FontRegistryPlan plan =
      PlanFontRegistryUpdate(U16(project_), {false, false}, "/usr/bin/qelelevation");
  EXPECT_EQ(plan.way, FontRegistryWay::kElevated);
  // Three arguments and no shell: the blank in the path needs no quoting.
  EXPECT_EQ(plan.argv, (std::vector<std::string>{"pkexec", "/usr/bin/qelelevation", project_}));

  // A relative path is made absolute, since pkexec runs the program in another folder.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::create_directory(tmp_.file("sub"));
  std::filesystem::current_path(tmp_.path());
  const FontRegistryPlan relative =
      PlanFontRegistryUpdate(u"./sub/../Standard Projekt.qel", {false, false}, "/opt/q/qelelevation");
  std::filesystem::current_path(before);
  ASSERT_EQ(relative.argv.size(), 3u);
  EXPECT_EQ(relative.argv[2], project_);
  EXPECT_EQ(relative.project, U16(project_));
}

TEST_F(FontRegistryUpdateTest, WithRightsTheWorkIsDoneInProcess) {
  for (const FontRegistryRights rights : {FontRegistryRights{true, false}, FontRegistryRights{false, true},
                                          FontRegistryRights{true, true}}) {
    const FontRegistryPlan plan = PlanFontRegistryUpdate(U16(project_), rights, "/usr/bin/qelelevation");
    EXPECT_EQ(plan.way, FontRegistryWay::kInProcess);
    EXPECT_TRUE(plan.argv.empty());
  }
}

// The machine hive of the tests is the test's folder, which this process may write; a
// folder that cannot be made is one it may not.
TEST_F(FontRegistryUpdateTest, RightsFollowTheMachineHive) {
  EXPECT_TRUE(CurrentFontRegistryRights().machineHiveWritable);
  setenv("QEL_REGISTRY_MACHINE_DIR", tmp_.file("not/yet/made").c_str(), 1);
  EXPECT_TRUE(CurrentFontRegistryRights().machineHiveWritable);
  std::ofstream(tmp_.file("plain")) << "x";
  setenv("QEL_REGISTRY_MACHINE_DIR", tmp_.file("plain/machine").c_str(), 1);
  EXPECT_FALSE(CurrentFontRegistryRights().machineHiveWritable);
  setenv("QEL_REGISTRY_MACHINE_DIR", tmp_.str().c_str(), 1);
  // The same decision as the plan's: only an effective root counts as root.
  EXPECT_EQ(CurrentFontRegistryRights().root, ::geteuid() == 0);
}

TEST_F(FontRegistryUpdateTest, InProcessRebuildReplacesTheList) {
  reader_.give = {{u"vy61 12 fn", u"Arial"}, {u"vy62 10 nk", u"Arial"}};
  qeltest::CaptureMessages messages;
  const FontRegistryResult result = UpdateFontRegistry(U16(project_), reader_);
  EXPECT_EQ(result.way, FontRegistryWay::kInProcess);
  EXPECT_TRUE(result.rebuilt);
  EXPECT_EQ(result.exitCode, -1);
  EXPECT_EQ(reader_.paths, std::vector<std::u16string>{U16(project_)});
  EXPECT_EQ(Registered(), (std::vector<std::u16string>{u"vy61 12 fn", u"vy62 10 nk"}));
  EXPECT_TRUE(messages.empty());
}

// A project that is not read whole, or holds no combination, leaves the old list and says so.
TEST_F(FontRegistryUpdateTest, InProcessKeepsTheOldListWhenTheProjectFails) {
  for (ProjectFontsRead read : {ProjectFontsRead::kUnreadable, ProjectFontsRead::kNoCombination}) {
    reader_.result = read;
    reader_.give = {{u"vy61 12 fn", u"Arial"}};
    qeltest::CaptureMessages messages;
    const FontRegistryResult result = UpdateFontRegistry(U16(project_), reader_);
    EXPECT_FALSE(result.rebuilt);
    EXPECT_EQ(Registered(), std::vector<std::u16string>{u"old 10 nn"});
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_NE(messages.text(0).find("bleibt, wie sie war"), std::string::npos) << messages.text(0);
  }
}

// Nothing is started, and no password asked for, for a path qelelevation would refuse.
TEST_F(FontRegistryUpdateTest, NoProjectFileStartsNothing) {
  ::mkfifo(tmp_.file("pipe").c_str(), 0600);
  for (const std::string& path : {std::string(), tmp_.file("missing.qel"), tmp_.str(), tmp_.file("pipe")}) {
    const FontRegistryPlan plan = PlanFontRegistryUpdate(U16(path), {false, false}, "/usr/bin/qelelevation");
    EXPECT_EQ(plan.way, FontRegistryWay::kNone) << path;
    EXPECT_TRUE(plan.argv.empty());
    qeltest::CaptureMessages messages;
    const FontRegistryResult result = RunFontRegistryUpdate(plan, reader_);
    EXPECT_FALSE(result.rebuilt);
    EXPECT_EQ(result.exitCode, -1);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_NE(messages.text(0).find("keine vorhandene Projektdatei"), std::string::npos);
  }
  EXPECT_TRUE(reader_.paths.empty());
  EXPECT_EQ(Registered(), std::vector<std::u16string>{u"old 10 nn"});
}

// The elevated way with stand-ins for pkexec: its exit code decides what the user is told.
TEST_F(FontRegistryUpdateTest, ElevatedWayReadsTheExitCode) {
  struct Case {
    int code;
    bool rebuilt;
    bool message;
  };
  for (const Case c : {Case{kElevationRebuilt, true, false}, Case{kPkexecNotAuthorized, false, false},
                       Case{kPkexecFailed, false, true}, Case{kElevationKept, false, true},
                       Case{kElevationUsage, false, true}}) {
    FontRegistryPlan plan = PlanFontRegistryUpdate(U16(project_), {false, false}, "/usr/bin/qelelevation");
    plan.argv = {"/bin/sh", "-c", "exit " + std::to_string(c.code)};
    qeltest::CaptureMessages messages;
    const FontRegistryResult result = RunFontRegistryUpdate(plan, reader_);
    EXPECT_EQ(result.way, FontRegistryWay::kElevated);
    EXPECT_EQ(result.exitCode, c.code);
    EXPECT_EQ(result.rebuilt, c.rebuilt) << c.code;
    EXPECT_EQ(messages.count(), c.message ? 1u : 0u) << c.code;
  }
  FontRegistryPlan missing = PlanFontRegistryUpdate(U16(project_), {false, false}, "/usr/bin/qelelevation");
  missing.argv[0] = tmp_.file("no-pkexec-here");
  qeltest::CaptureMessages messages;
  const FontRegistryResult result = RunFontRegistryUpdate(missing, reader_);
  EXPECT_EQ(result.exitCode, -1);
  EXPECT_FALSE(result.rebuilt);
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.text(0).find("kann nicht gestartet werden"), std::string::npos) << messages.text(0);
  EXPECT_TRUE(reader_.paths.empty());
}

TEST(ElevationProgramPath, BesideThisProgram) {
  char self[4096] = {};
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  EXPECT_EQ(ElevationProgramPath(),
            (std::filesystem::path(self).parent_path() / "qelelevation").string());
}

}  // namespace
