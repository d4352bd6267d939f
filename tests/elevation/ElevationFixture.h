#pragma once
// A machine hive, a font folder and project files of the test's own, for qelelevation run as a
// child process and for its classes in this process. The fixture's faces are "Qel Alpha"
// and "Qel Beta"; the list starts with one old entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "devres/InstalledFixtureFonts.h"
#include "devres/RegisteredFonts.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qeltest {

class ElevationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fonts_.Add("alpha.ttf", Face("Qel Alpha"));
    fonts_.Add("beta.ttf", Face("Qel Beta", 700));
    ASSERT_TRUE(fonts_.Activate());
    setenv("FONTCONFIG_FILE", fonts_.conf().c_str(), 1);  // for the child
    ASSERT_TRUE(CUtilsTtf().RegisterFont(u"old 10 nn", u"Old Face"));
  }
  void TearDown() override { unsetenv("FONTCONFIG_FILE"); }

  static TtfFixtureSpec Face(std::string family, std::uint16_t weight = 400) {
    TtfFixtureSpec spec;
    spec.family = std::move(family);
    spec.weight = weight;
    spec.subfamily = weight >= 700 ? "Bold" : "Regular";
    return spec;
  }

  // Writes a project file of that body inside "dataroot"; returns its path.
  std::string Project(const std::string& name, const std::string& body) {
    const std::string path = tmp_.file(name);
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<dataroot>" << body << "</dataroot>\n";
    return path;
  }

  // qelelevation with these arguments; its standard error lands in err_.
  int Run(const std::vector<std::string>& args) {
    std::vector<std::string> argv{QELELEVATION_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string errFile = tmp_.file("stderr.txt");
    const int code = RunProgram(argv, "/dev/null", errFile);
    err_ = ReadAll(errFile);
    return code;
  }

  const FontPairs kOld{{"old 10 nn", "Old Face"}};
  TempDir tmp_;
  InstalledFixtureFonts fonts_{tmp_};
  std::string err_;
};

}  // namespace qeltest
