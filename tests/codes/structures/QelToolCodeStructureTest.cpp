// qeltool codestructure and oldcodes as child processes: what they print, their exit codes
// and their one line on a failure.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/LabelToolRun.h"
#include "support/TempDir.h"

namespace {

using labeltool_test::ReadAll;
using labeltool_test::RunTool;

class QelToolCodes : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), QELTOOL_PATH);
    return RunTool(args, dir_.file("out"), dir_.file("err"));
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_.file(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string Out() const { return ReadAll(dir_.file("out")); }
  std::string Err() const { return ReadAll(dir_.file("err")); }

  qeltest::TempDir dir_;
};

const char kGs1[] =
    "<CODESTRUCTURE NUMMER=\"5\" BEZEICHNUNG=\"GS1\" CODETYP=\"302\">"
    "<AUFBAUVORSCHRIFT CODEINHALT=\"16\"/><AUFBAUVORSCHRIFT CODEINHALT=\"2\" WERT=\"0950110153000\"/>"
    "<AUFBAUVORSCHRIFT CODEINHALT=\"17\"/><AUFBAUVORSCHRIFT CODEINHALT=\"10\"/>"
    "<AUFBAUVORSCHRIFT CODEINHALT=\"23\"/><AUFBAUVORSCHRIFT CODEINHALT=\"3\" STELLEN=\"13\" GEWICHTUNG=\"3\"/>"
    "</CODESTRUCTURE>";

TEST_F(QelToolCodes, CodeStructurePrintsItsStrings) {
  const std::string path = Write("gs1.xml", kGs1);
  ASSERT_EQ(Run({"codestructure", path, "--content", "60=LOT\\42", "--content", "1=1234"}), 0) << Err();
  EXPECT_EQ(Out(),
            "code: 010950110153000310LOT\\\\42\\x803102001234\n"
            "composite: \n"
            "plain: (01) 09501101530003 (10) LOT\\\\42 (3102) 001234\n");
  EXPECT_EQ(Err(), "");
}

TEST_F(QelToolCodes, CodeStructureFailures) {
  const std::string path = Write("short.xml",
                                 "<CODESTRUCTURE CODETYP=\"302\"><AUFBAUVORSCHRIFT CODEINHALT=\"16\"/>"
                                 "<AUFBAUVORSCHRIFT CODEINHALT=\"2\" WERT=\"12\"/></CODESTRUCTURE>");
  EXPECT_EQ(Run({"codestructure", path}), 2) << "AI 01 with three digits";
  EXPECT_EQ(Err(), "qeltool: " + path + ": the code structure does not build: error 6 in line 1\n");
  EXPECT_EQ(Out(), "code: 01123\ncomposite: \nplain: (01) 123\n") << "what the barcode field still gets";

  EXPECT_EQ(Run({"codestructure"}), 1);
  EXPECT_EQ(Run({"codestructure", path, "--content", "x=1"}), 1);
  EXPECT_EQ(Run({"codestructure", path, "--bogus"}), 1);
  EXPECT_EQ(Run({"codestructure", dir_.file("missing.xml")}), 2);
  EXPECT_EQ(Err(), "qeltool: " + dir_.file("missing.xml") + ": cannot be read\n");

  const std::string broken = Write("broken.xml", "<CODESTRUCTURE");
  EXPECT_EQ(Run({"codestructure", broken}), 2);
  const std::string err = Err();
  EXPECT_EQ(err.rfind("qeltool: " + broken + ": no code structure (Error processing XML file", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line";
}

TEST_F(QelToolCodes, CodeStructureBuildsByPositionForRy) {
  const std::string path = Write("ry.xml",
                                 "<CODESTRUCTURE CODETYP=\"300\" CODELENGTH=\"10\">"
                                 "<AUFBAUVORSCHRIFT CODEINHALT=\"44\" STELLEN=\"3\" GEWICHTUNG=\"8\"/></CODESTRUCTURE>");
  ASSERT_EQ(Run({"codestructure", path, "--device", "8", "--content", "44=12345678"}), 0) << Err();
  EXPECT_EQ(Out(), "code: 0000000012\ncomposite: \nplain: 0000000012\n");
}

TEST_F(QelToolCodes, OldCodesPrintsEachStructure) {
  const std::string path =
      Write("old.xml", "<r><CODE><Nummer>3</Nummer><Codetyp>303</Codetyp><Aufbauvorschrift/></CODE>"
                       "<CODE><Nummer>4</Nummer></CODE></r>");
  ASSERT_EQ(Run({"oldcodes", path}), 0) << Err();
  EXPECT_EQ(Out(),
            "<CODESTRUCTURE NUMMER=\"3\" BEZEICHNUNG=\"\" KOMMENTAR=\"\" CODETYP=\"303\" COMPOSITE=\"4294967295\" "
            "DEVICETYP=\"0\" CODELENGTH=\"4294967295\"/>\n"
            "<CODESTRUCTURE NUMMER=\"4\" BEZEICHNUNG=\"\" KOMMENTAR=\"\" CODETYP=\"4294967295\" "
            "COMPOSITE=\"4294967295\" DEVICETYP=\"0\" CODELENGTH=\"4294967295\"/>\n");
  EXPECT_EQ(Err(), "qeltool: " + path + ": Leere Aufbauvorschriften wurden übersprungen. Betroffene Codes: 3\n");
  EXPECT_EQ(Run({"oldcodes", Write("bad.xml", "<r>")}), 2);
  EXPECT_EQ(Run({"oldcodes"}), 1);
}

}  // namespace
