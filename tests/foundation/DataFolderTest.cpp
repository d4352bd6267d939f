// The data folder: moved by the environment, else found from the program's own location.
#include "foundation/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "foundation/TextConv.h"

namespace {

using qel::GetDataFolder;
using qel::Utf16ToUtf8;

class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv(qel::kDataFolderVariable)) old_ = old, had_ = true;
    ::unsetenv(qel::kDataFolderVariable);
  }
  void TearDown() override {
    if (had_) ::setenv(qel::kDataFolderVariable, old_.c_str(), 1);
    else ::unsetenv(qel::kDataFolderVariable);
  }
  std::string old_;
  bool had_ = false;
};

TEST_F(DataFolder, ATestInTheBuildTreeFindsTheSourceData) {
  const std::filesystem::path folder = Utf16ToUtf8(GetDataFolder());
  EXPECT_TRUE(std::filesystem::exists(folder / "database" / "fenar.xml")) << folder;
  // Wherever the tests are started from.
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(::chdir("/"), 0);
  EXPECT_EQ(std::filesystem::path(Utf16ToUtf8(GetDataFolder())), folder);
  ASSERT_EQ(::chdir(cwd), 0);
}

TEST_F(DataFolder, TheEnvironmentComesFirstThenTheConfiguredFolder) {
  EXPECT_EQ(GetDataFolder(u"/opt/qel/"), u"/opt/qel");
  ::setenv(qel::kDataFolderVariable, "/tmp/x/../daten/", 1);
  EXPECT_EQ(GetDataFolder(u"/opt/qel"), u"/tmp/daten");
  ::setenv(qel::kDataFolderVariable, "", 1);  // empty counts as not set
  EXPECT_EQ(GetDataFolder(u"/opt/qel"), u"/opt/qel");
}

TEST_F(DataFolder, TheProgramPathIsThisProgram) {
  EXPECT_EQ(std::filesystem::path(qel::GetProgramPath()).filename(), "foundation_tests");
}

}  // namespace
