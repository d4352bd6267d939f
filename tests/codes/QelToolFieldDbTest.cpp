// qeltool fielddb as a child process: the lists of a device type, one variable, the usage
// errors and a missing field database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/DataFolder.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

class QelToolFieldDb : public ::testing::Test {
 protected:
  int Run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {QELTOOL_PATH, "fielddb"};
    argv.insert(argv.end(), args.begin(), args.end());
    const int rc = qeltest::RunProgram(argv, dir_.file("out"), dir_.file("err"));
    out_ = qeltest::ReadAll(dir_.file("out"));
    err_ = qeltest::ReadAll(dir_.file("err"));
    return rc;
  }
  qeltest::TempDir dir_;  // the child's registry lies in it too
  std::string out_, err_;
};

TEST_F(QelToolFieldDb, ListsGroupsAndVariables) {
  ASSERT_EQ(Run({"vy"}), 0) << err_;
  EXPECT_NE(out_.find("12 groups"), std::string::npos) << out_;
  EXPECT_NE(out_.find("group 10 parent 5 Einfacher Text\n"), std::string::npos);
  EXPECT_NE(out_.find("variable 7 kind 4 group 2 Preis\n"), std::string::npos);
  EXPECT_NE(out_.find("variable 906 kind 6 group 4 Strichcode (frei)\n"), std::string::npos);
  EXPECT_TRUE(err_.empty()) << err_;
  ASSERT_EQ(Run({"8"}), 0) << err_;
  EXPECT_NE(out_.find("19 groups, 648 variables"), std::string::npos) << out_.substr(0, 200);
  EXPECT_NE(out_.find("variable 111 kind 6 group 17 0111: Strichcode 02\n"), std::string::npos);
}

TEST_F(QelToolFieldDb, FindsOneVariable) {
  ASSERT_EQ(Run({"16", "--find", "15"}), 0) << err_;
  EXPECT_NE(out_.find("id 15\nname Abteilungsnummer\n"), std::string::npos) << out_;
  EXPECT_NE(out_.find("device type 16\n"), std::string::npos);
  EXPECT_EQ(Run({"qo", "--find", "15"}), 2);
  EXPECT_EQ(err_, "qeltool: no variable 15 for device type 1\n");
}

TEST_F(QelToolFieldDb, UsageErrors) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"3"}, {"vy", "--find"}, {"vy", "--find", "x"}, {"vy", "--suche", "1"}, {"vy", "1"}}) {
    EXPECT_EQ(Run(args), 1);
    EXPECT_EQ(err_.rfind("usage: qeltool fielddb", 0), 0u) << err_;
  }
}

TEST_F(QelToolFieldDb, AMissingDatabaseIsOneLineNamingIt) {
  ::setenv(qel::kDataFolderVariable, dir_.file("leer").c_str(), 1);
  const int rc = Run({"2"});
  ::unsetenv(qel::kDataFolderVariable);
  EXPECT_EQ(rc, 2);
  EXPECT_EQ(err_.find('\n'), err_.size() - 1) << err_;
  EXPECT_NE(err_.find(dir_.file("leer") + "/database/fenar.xml"), std::string::npos) << err_;
  EXPECT_TRUE(out_.empty());
}

}  // namespace
