// The polkit action under which pkexec runs qelelevation, judged by xmllint against polkit's
// own document type.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

constexpr char kPolkitDtd[] = "/usr/share/polkit-1/policyconfig-1.dtd";

TEST(ElevationPolicy, ValidForPolkit) {
  ASSERT_TRUE(std::filesystem::exists(kPolkitDtd)) << "polkitd is not installed (scripts/deps)";
  qeltest::TempDir tmp;
  const std::string err = tmp.file("err.txt");
  EXPECT_EQ(qeltest::RunProgram({"xmllint", "--noout", "--dtdvalid", kPolkitDtd, QEL_ELEVATION_POLICY},
                                "/dev/null", err),
            0)
      << qeltest::ReadAll(err);
}

// pkexec takes the action whose program path is the one it is to run.
TEST(ElevationPolicy, NamesTheInstalledProgram) {
  qeltest::TempDir tmp;
  const std::string out = tmp.file("out.txt");
  auto query = [&](const std::string& xpath) {
    EXPECT_EQ(qeltest::RunProgram({"xmllint", "--xpath", xpath, QEL_ELEVATION_POLICY}, out), 0);
    std::string text = qeltest::ReadAll(out);
    if (!text.empty() && text.back() == '\n') text.pop_back();  // newer xmllint ends the line
    return text;
  };
  EXPECT_EQ(query("string(//action/annotate[@key='org.freedesktop.policykit.exec.path'])"),
            QEL_ELEVATION_INSTALLED);
  EXPECT_EQ(query("string(//action/@id)"), "de.halvorn.qelstudio.qelelevation");
  // An administrator's password every time, in every session.
  EXPECT_EQ(query("string(//defaults/allow_active)"), "auth_admin");
  EXPECT_EQ(query("string(//defaults/allow_inactive)"), "auth_admin");
  EXPECT_EQ(query("string(//defaults/allow_any)"), "auth_admin");
}

}  // namespace
