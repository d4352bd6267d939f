// qeltool new, add, info and render on project files, as the shell runs them: a project made,
// a label, a logo and a code structure added, listed, and the label drawn on the project's own
// rebuilt resource folder; the failures leave the project file as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "QelToolRun.h"
#include "support/BarcodeReader.h"
#include "support/SourceDir.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "project/Combination.h"

namespace {

using qeltest::ToolResult;

std::string Write(const qeltest::TempDir& dir, const std::string& name, const std::string& bytes) {
  EXPECT_TRUE(plat::WriteFileAtomic(dir.file(name), bytes));
  return dir.file(name);
}

std::string Read(const std::string& path) {
  std::string bytes;
  plat::ReadWholeFile(path, bytes);
  return bytes;
}

// A Vy label 32 of 60 x 40 mm: a line on top, the EAN-13 of code field 31 below it, logo 1 at
// (2, 34) mm.
constexpr char kLabel[] =
    "<?xml version=\"1.0\"?>\n<dataroot><LAYOUT DEVICE_TYPE=\"2\" DPM=\"8000\" LABEL_X=\"60000\" LABEL_Y=\"40000\" "
    "SIZE_X=\"60000\" SIZE_Y=\"40000\" ID=\"32\" NAME=\"Preis\">"
    "<FIELD ID=\"901\" POS_X=\"1000\" POS_Y=\"1000\" WIDTH=\"58000\" HEIGHT=\"1000\"><ATTRS/></FIELD>"
    "<FIELD ID=\"31\" POS_X=\"2000\" POS_Y=\"4000\" WIDTH=\"56000\" HEIGHT=\"28000\"><ATTRS/>"
    "<DATA CODE_ID=\"0\" CODE_DOTS=\"2\" CODE_STR=\"4006381333931\"/></FIELD>"
    "<FIELD ID=\"907\" POS_X=\"2000\" POS_Y=\"34000\" WIDTH=\"4000\" HEIGHT=\"2000\"><DATA RSCID=\"1\"/></FIELD>"
    "</LAYOUT></dataroot>\n";

// 16 x 4 dots, a frame.
const std::string kLogo{0, 16, 0, 4, '\xFF', '\xFF', '\x80', '\x01', '\x80', '\x01', '\xFF', '\xFF'};

int Ink(const qeltest::Bitmap1View& v, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += v.dot(x, y);
  return n;
}

TEST(QelToolProject, NewAddInfoRender) {
  qeltest::TempDir dir;
  const std::string project = dir.file("shop.qel");
  ToolResult r = qeltest::RunQelTool(dir, "new", {project, "2", "--name", "Laden"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string code = Write(dir, "code.xml",
                                 "<CODESTRUCTURE NUMMER=\"7\" BEZEICHNUNG=\"Eigen\" CODETYP=\"300\" DEVICETYP=\"4\">"
                                 "<AUFBAUVORSCHRIFT CODEINHALT=\"2\" WERT=\"400638133393\"/></CODESTRUCTURE>");
  r = qeltest::RunQelTool(dir, "add", {project, Write(dir, "label.xml", kLabel), Write(dir, "frame.icn", kLogo), code});
  ASSERT_EQ(r.code, 0) << r.err;
  r = qeltest::RunQelTool(dir, "info", {project});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "combination 2 Laden\n  label 32 Preis\n  logo 1 frame.icn\n  code 7 Eigen\n");
  EXPECT_EQ(qeltest::RunProgram({"xmllint", "--noout", "--nonet", "--relaxng",
                                 qeltest::ProjectSchema(), project}),
            0);

  const std::string pbm = dir.file("label.pbm");
  r = qeltest::RunQelTool(dir, "render", {project, "32", pbm});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "3 fields, 3 drawn, 480 x 320 dots\n");
  std::string bits;
  const qeltest::Bitmap1View view = qeltest::ReadPbm(Read(pbm), bits);
  ASSERT_EQ(view.width, 480);
  // The barcode takes its content from the combination's default code structure of field 31.
  const qeltest::Decoded decoded = qeltest::DecodeBitmap(view);
  EXPECT_EQ(decoded.format, "EAN-13");
  EXPECT_EQ(decoded.text, "1111111111116");
  EXPECT_EQ(Ink(view, 8, 8, 472, 16), 464 * 8) << "the line";
  // The logo came with the project file into the combination's folder.
  EXPECT_EQ(Ink(view, 16, 272, 48, 288), 36);
}

TEST(QelToolProject, FailuresLeaveTheProjectAsItWas) {
  qeltest::TempDir dir;
  const std::string project = dir.file("p.qel");
  EXPECT_EQ(qeltest::RunQelTool(dir, "new", {project}).code, 1);
  EXPECT_EQ(qeltest::RunQelTool(dir, "new", {project, "frog"}).code, 1);
  ASSERT_EQ(qeltest::RunQelTool(dir, "new", {project, "16"}).code, 0);
  EXPECT_EQ(qeltest::RunQelTool(dir, "new", {project, "16"}).code, 2);  // never over an existing file
  const std::string before = Read(project);
  struct Case {
    std::string file, message;
  };
  const Case cases[] = {
      {Write(dir, "vy.xml", kLabel), "a label of device type 2"},
      {Write(dir, "vycode.xml", "<CODESTRUCTURE NUMMER=\"7\" CODETYP=\"300\" DEVICETYP=\"4\"/>"),
       "a code structure of another device family"},
      {Write(dir, "junk.bin", "\x01\x02\x03"), "neither a label"},
      {dir.file("missing.lay"), "cannot read"},
  };
  for (const Case& c : cases) {
    const ToolResult r = qeltest::RunQelTool(dir, "add", {project, c.file});
    EXPECT_EQ(r.code, 2) << c.file;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(Read(project), before);
  }
  // A structure with the Qo device bit is one of the Fe2 family.
  EXPECT_EQ(qeltest::RunQelTool(dir, "add", {project, Write(dir, "qo.xml", "<CODESTRUCTURE NUMMER=\"7\" CODETYP=\"300\" DEVICETYP=\"2\"/>")}).code, 0);
  EXPECT_NE(qeltest::RunQelTool(dir, "info", {project}).out.find("  code 7"), std::string::npos);
  EXPECT_EQ(qeltest::RunQelTool(dir, "render", {project, "5", dir.file("x.pbm")}).code, 2);
  EXPECT_EQ(qeltest::RunQelTool(dir, "info", {Write(dir, "bad.qel", "<dataroot>")}).code, 2);
  EXPECT_EQ(qeltest::RunQelTool(dir, "info", {dir.file("none.qel")}).code, 2);
}

}  // namespace

// A label of a project written as a VyNet file and read into another project draws the same.
TEST(QelToolProject, VyNetExportAndImport) {
  qeltest::TempDir dir;
  const std::string from = dir.file("from.qel"), to = dir.file("to.qel"), txt = dir.file("label.txt");
  ASSERT_EQ(qeltest::RunQelTool(dir, "new", {from, "2"}).code, 0);
  ASSERT_EQ(qeltest::RunQelTool(dir, "add", {from, Write(dir, "label.xml", kLabel), Write(dir, "frame.icn", kLogo)}).code, 0);
  ToolResult r = qeltest::RunQelTool(dir, "export-vynet", {from, "32", txt, "--version", "2000"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string text = Read(txt);
  ASSERT_FALSE(text.empty());
  for (std::size_t i = 0; i < text.size(); ++i) {
    ASSERT_LT(static_cast<unsigned char>(text[i]), 0x80u) << "7-bit at " << i;
    if (text[i] == '\n') ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "CR LF at " << i;
  }
  ASSERT_EQ(qeltest::RunQelTool(dir, "new", {to, "2"}).code, 0);
  r = qeltest::RunQelTool(dir, "import-vynet", {txt, to});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(qeltest::RunQelTool(dir, "info", {to}).out.find("  label 32"), std::string::npos);
  ASSERT_EQ(qeltest::RunQelTool(dir, "add", {to, Write(dir, "frame.icn", kLogo)}).code, 0);
  ASSERT_EQ(qeltest::RunQelTool(dir, "render", {from, "32", dir.file("a.pbm")}).code, 0);
  r = qeltest::RunQelTool(dir, "render", {to, "32", dir.file("b.pbm")});
  // The line and the logo come back where they were. (The barcode's variable has no VyNet
  // code in the provisional field database, so it returns as a generic barcode field
  // without its content, which the run names.)
  ASSERT_EQ(r.code, 2) << r.err;
  EXPECT_EQ(r.out, "3 fields, 2 drawn, 480 x 320 dots\n");
  EXPECT_EQ(r.err, "qeltool: field 2 (Strichcode (frei)): EAN 13: falsche Länge\n");
  std::string a, b;
  const qeltest::Bitmap1View va = qeltest::ReadPbm(Read(dir.file("a.pbm")), a);
  const qeltest::Bitmap1View vb = qeltest::ReadPbm(Read(dir.file("b.pbm")), b);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 480; ++x) ASSERT_EQ(va.dot(x, y), vb.dot(x, y)) << x << "," << y;
  EXPECT_EQ(Ink(vb, 16, 272, 48, 288), Ink(va, 16, 272, 48, 288));

  struct Case {
    std::vector<std::string> args;
    int code;
  };
  const std::string before = Read(to);
  const Case cases[] = {
      {{"export-vynet", from, "32"}, 1},
      {{"export-vynet", from, "x", txt}, 1},
      {{"export-vynet", from, "32", txt, "--version", "70000"}, 1},
      {{"export-vynet", from, "5", txt}, 2},
      {{"import-vynet", txt}, 1},
      {{"import-vynet", dir.file("missing.txt"), to}, 2},
      {{"import-vynet", Write(dir, "junk.txt", "nothing of VyNet\r\n"), to}, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args(c.args.begin() + 1, c.args.end());
    EXPECT_EQ(qeltest::RunQelTool(dir, c.args[0], args).code, c.code) << c.args[0] << " " << c.args.size();
  }
  EXPECT_EQ(Read(to), before) << "a failed import leaves the project as it was";
}
namespace {

TEST(QelToolProject, ImportAddsTheFoldersDeviceLogos) {
  qeltest::TempDir dir;
  const std::string project = dir.file("p.qel");
  ASSERT_EQ(qeltest::RunQelTool(dir, "new", {project, "2", "--name", "Laden"}).code, 0);
  std::filesystem::create_directory(dir.file("in"));
  Write(dir, "in/icn00005", kLogo);
  Write(dir, "in/icn5.bmp", kLogo);
  ToolResult r = qeltest::RunQelTool(dir, "import", {project, dir.file("in")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("01: icn00005"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 added"), std::string::npos) << r.out;
  r = qeltest::RunQelTool(dir, "info", {project});
  EXPECT_NE(r.out.find("  logo 5 Logo 05\n"), std::string::npos) << r.out;
  // Imported again, the taken number adds nothing.
  r = qeltest::RunQelTool(dir, "import", {project, dir.file("in")});
  EXPECT_NE(r.out.find("Ignoriert"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("0 added"), std::string::npos) << r.out;

  EXPECT_EQ(qeltest::RunQelTool(dir, "import", {project}).code, 1);
  EXPECT_EQ(qeltest::RunQelTool(dir, "import", {project, dir.file("none")}).code, 2);
  EXPECT_EQ(qeltest::RunQelTool(dir, "import", {dir.file("none.qel"), dir.file("in")}).code, 2);
}

// Files given one by one and a folder of every kind, against a project that holds some numbers
// already: nothing asked, the held numbers left out, each file reported.
TEST(QelToolProject, ImportTakesLabelsFontsLogosAndCodeFiles) {
  qeltest::TempDir dir;
  const std::string project = dir.file("p.qel");
  ASSERT_EQ(qeltest::RunQelTool(dir, "new", {project, "2", "--name", "Laden"}).code, 0);
  std::filesystem::create_directory(dir.file("in"));
  ToolResult r = qeltest::RunQelTool(dir, "font", {"DejaVu Sans", "8", "8000", dir.file("in/fnt00001"), "--number", "63"});
  ASSERT_EQ(r.code, 0) << r.err;
  Write(dir, "in/icn00007", kLogo);
  {
    CCombination env(u"", u"e", kDeviceVy);
    qel::CLabel label(kDeviceVy, &env);
    qel::CLayoutAttrs attrs = label.GetLayoutAttrs();
    attrs.ID = 40;
    attrs.NAME = u"Vierzig";
    label.ApplyLayoutAttrs(attrs);
    ASSERT_TRUE(label.SaveFile(qel::U16(dir.file("in/preis.lay"))));
  }
  const std::string codes = Write(dir, "alt.xml",
                                  "<?xml version=\"1.0\"?><Codes><CODE><Nummer>9</Nummer><Bezeichnung>Alt</Bezeichnung>"
                                  "<Codetyp>300</Codetyp><Devicetyp>4</Devicetyp></CODE></Codes>");
  r = qeltest::RunQelTool(dir, "import", {project, dir.file("in/preis.lay"), codes, dir.file("in/icn00007")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("preis.lay"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Alt                       \tEingefügt:\tId: 9"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("3 added"), std::string::npos) << r.out;
  // The folder again: label, logo held already; the font is new.
  r = qeltest::RunQelTool(dir, "import", {project, dir.file("in")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("01: fnt00001                  \tEingefügt:\tId: 63"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("01: icn00007                  \tIgnoriert"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 added"), std::string::npos) << r.out;
  r = qeltest::RunQelTool(dir, "info", {project});
  for (const char* line : {"  label 40 Vierzig\n", "  logo 7 Logo 07\n", "  code 9 Alt\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  EXPECT_NE(r.out.find("  font 63 "), std::string::npos) << r.out;

  const std::string before = Read(project);
  EXPECT_EQ(qeltest::RunQelTool(dir, "import", {project, Write(dir, "x.bin", "nichts")}).code, 2);
  EXPECT_EQ(qeltest::RunQelTool(dir, "import", {project, dir.file("in"), dir.file("fehlt.lay")}).code, 2);
  EXPECT_EQ(Read(project), before) << "a refused import leaves the project as it was";
}

}  // namespace
