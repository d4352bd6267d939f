// qeltool new, add, info and render on project files, as the shell runs them: a project made,
// a label, a logo and a code structure added, listed, and the label drawn on the project's own
// rebuilt resource folder; the failures leave the project file as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "QelToolRun.h"
#include "ToolLabelFile.h"
#include "support/BarcodeReader.h"
#include "support/SourceDir.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "devres/fonts/VyFont.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornFont.h"
#include "label/LayoutFieldFactory.h"
#include "project/Combination.h"
#include "project/file/XmlSolutionRsc.h"

namespace {

using qeltest::ToolResult;

using qeltest::Read;
using qeltest::Write;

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

// The combination's variable list, from its opening to its closing tag.
std::string CombinationVariables(const std::string& project) {
  const std::string text = Read(project);
  const std::size_t from = text.find("\n    <VARLIST>"), to = text.find("\n    </VARLIST>");
  EXPECT_NE(from, std::string::npos);
  EXPECT_NE(to, std::string::npos);
  return from == std::string::npos || to == std::string::npos ? std::string() : text.substr(from, to - from);
}

// Saved again after it was opened, the variable list of a new project is as it was: the code
// defaults keep their stored lengths (0, the engine measures) beside their strings.
TEST(QelToolProject, VariableDefaultsComeBackAsTheyWereSaved) {
  qeltest::TempDir dir;
  const std::string logo = Write(dir, "frame.icn", kLogo);
  for (const char* type : {"2", "1", "6", "16"}) {
    SCOPED_TRACE(type);
    const std::string project = dir.file(std::string("p") + type + ".qel");
    ASSERT_EQ(qeltest::RunQelTool(dir, "new", {project, type}).code, 0);
    const std::string saved = CombinationVariables(project);
    ASSERT_NE(saved.find("CODE_BSTR=\"3"), std::string::npos) << "a code default with its string";
    ASSERT_NE(saved.find("CODE_SSIZE_LIN=\"0\""), std::string::npos);
    ToolResult r = qeltest::RunQelTool(dir, "add", {project, logo});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(CombinationVariables(project), saved);
  }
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
    if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "CR LF at " << i;
    }
  }
  ASSERT_EQ(qeltest::RunQelTool(dir, "new", {to, "2"}).code, 0);
  r = qeltest::RunQelTool(dir, "import-vynet", {txt, to});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(qeltest::RunQelTool(dir, "info", {to}).out.find("  label 32"), std::string::npos);
  ASSERT_EQ(qeltest::RunQelTool(dir, "add", {to, Write(dir, "frame.icn", kLogo)}).code, 0);
  ASSERT_EQ(qeltest::RunQelTool(dir, "render", {from, "32", dir.file("a.pbm")}).code, 0);
  r = qeltest::RunQelTool(dir, "render", {to, "32", dir.file("b.pbm")});
  // Every field comes back where it was, the barcode on its variable (found by its VyNet
  // code), drawing the same bars.
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "3 fields, 3 drawn, 480 x 320 dots\n");
  std::string a, b;
  const qeltest::Bitmap1View va = qeltest::ReadPbm(Read(dir.file("a.pbm")), a);
  const qeltest::Bitmap1View vb = qeltest::ReadPbm(Read(dir.file("b.pbm")), b);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 480; ++x) ASSERT_EQ(va.dot(x, y), vb.dot(x, y)) << x << "," << y;
  const std::string bars = qeltest::DecodeBitmap(va).text;
  EXPECT_FALSE(bars.empty());
  EXPECT_EQ(qeltest::DecodeBitmap(vb).text, bars);
  EXPECT_EQ(Ink(vb, 16, 272, 48, 288), Ink(va, 16, 272, 48, 288)) << "the logo";
  EXPECT_GT(Ink(vb, 16, 272, 48, 288), 0) << "the logo";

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

// The fields of the project's one label as the project file holds them; a clock's time is
// the time it was read at.
std::string LabelFields(const std::string& project) {
  const std::string text = Read(project);
  const std::size_t from = text.find("<FIELD "), to = text.find("<VARLIST>");
  if (from == std::string::npos || to == std::string::npos || to < from) return {};
  std::string fields = text.substr(from, to - from);
  for (const char* key : {" HOUR=\"", " MINUTE=\"", " SECOND=\""})
    for (std::size_t at = fields.find(key); at != std::string::npos; at = fields.find(key, at + 1)) {
      const std::size_t value = at + std::strlen(key), end = fields.find('"', value);
      fields.replace(value, end - value, "");
    }
  return fields;
}

// Imports the VyNet file into a new Vy project (with logo 1) and renders its label 5.
struct Imported {
  std::string fields, pixels;
  ToolResult render;
};
Imported ImportAndRender(const qeltest::TempDir& dir, const std::string& vynet, const std::string& name) {
  const std::string project = dir.file(name + ".qel"), pbm = dir.file(name + ".pbm");
  Imported got{};
  EXPECT_EQ(qeltest::RunQelTool(dir, "new", {project, "2"}).code, 0);
  EXPECT_EQ(qeltest::RunQelTool(dir, "add", {project, Write(dir, "frame.icn", kLogo)}).code, 0);
  const ToolResult r = qeltest::RunQelTool(dir, "import-vynet", {vynet, project});
  EXPECT_EQ(r.code, 0) << r.err;
  got.fields = LabelFields(project);
  got.render = qeltest::RunQelTool(dir, "render", {project, "5", pbm});
  got.pixels = Read(pbm);
  return got;
}

}  // namespace

// Every field kind with each way a layout names its variable (by kind, by number, the fixed
// texts) goes from a VyNet file into a project, out again and back: the second label is the
// first field by field and draws the same dots. The texts are among them.
TEST(QelToolProject, VyNetLayoutSurvivesExportAndImport) {
  qeltest::TempDir dir;
  struct Field {
    std::string elements, values;
  };
  const Field fields[] = {
      {"EV01|EL01|EL02|EL03|EL04|EW00|GT00", "8|8|230|40|3|Text@20frei"},             // by kind
      {"EV01|EL01|EL02|EL03|EL04|EW09|EW00", "240|8|470|40|1|3"},                      // a device variable
      {"EV02|EL01|EL02|EL03|EL04|EW00|GT00", "8|48|230|80|3|Hallo@20Welt"},            // by kind
      {"EV02|EL01|EL02|EL03|EL04|EW09|EW00|GT00", "240|48|470|80|134|3|Einfach"},      // by number
      {"EV03|EL01|EL02|EL03|EL04|EW00|GT00", "8|88|230|120|3|Hallo@20Welt"},           // the fixed text
      {"EV03|EL01|EL02|EL03|EL04|GT00", "240|88|470|130|Ohne@20Schrift"},              // and no font named
      {"EV0A|EL01|EL02|EL03|EL04|EW00|GT00", "8|136|230|168|3|Fest"},                  // the fixed simple text
      {"EV04|EL01|EL02|EL03|EL04", "240|136|470|230"},                                 // barcode
      {"EV05|EL01|EL02|EL03|EL04|EW07", "8|180|230|184|0"},                            // line
      {"EV06|EL01|EL02|EL03|EL04|EW08", "8|190|230|230|2"},                            // rectangle
      {"EV07|EL01|EL02|EL03|EL04|EW03|EW0A", "8|240|40|260|4|1"},                      // logo 1
      {"EV08|EL01|EL02|EL03|EL04", "240|240|470|272"},                                 // clock
      {"EV09|EL01|EL02|EL03|EL04|EW0A", "8|280|230|310|2"},                            // region
  };
  std::string elements = "!EV00|EW0D|EL01|EL02|EL03|EL04|EL00", values = "3|0|0|480|320|5";
  for (const Field& f : fields) {
    elements += "|" + f.elements + "|LX02";
    values += "|" + f.values;
  }
  const std::string hand = Write(dir, "hand.txt", elements + "|LX02\r\n" + values + "\r\n\r\n");

  const Imported first = ImportAndRender(dir, hand, "first");
  ASSERT_FALSE(first.fields.empty());
  EXPECT_NE(first.fields.find("TEXT=\"Hallo Welt\""), std::string::npos) << first.fields;
  EXPECT_NE(first.fields.find("TEXT=\"Einfach\""), std::string::npos) << first.fields;
  EXPECT_NE(first.fields.find("TEXT=\"Ohne Schrift\""), std::string::npos) << first.fields;
  const std::string out = dir.file("out.txt");
  const ToolResult exported = qeltest::RunQelTool(dir, "export-vynet", {dir.file("first.qel"), "5", out});
  ASSERT_EQ(exported.code, 0) << exported.err;
  const Imported second = ImportAndRender(dir, out, "second");
  EXPECT_EQ(second.fields, first.fields);
  EXPECT_EQ(second.render.code, first.render.code) << second.render.err;
  EXPECT_EQ(second.render.out, first.render.out);
  EXPECT_EQ(second.render.err, first.render.err);
  // The same dots, the clock's (which shows the time it is drawn at) aside.
  std::string bits, bits2;
  const qeltest::Bitmap1View view = qeltest::ReadPbm(first.pixels, bits);
  const qeltest::Bitmap1View view2 = qeltest::ReadPbm(second.pixels, bits2);
  ASSERT_EQ(view.width, 480);
  ASSERT_EQ(view2.width, view.width);
  ASSERT_EQ(view2.height, view.height);
  for (int y = 0; y < view.height; ++y)
    for (int x = 0; x < view.width; ++x) {
      if (x >= 240 && y >= 240 && y < 272) continue;
      ASSERT_EQ(view2.dot(x, y), view.dot(x, y)) << x << "," << y;
    }

  // Every text draws, the one whose file named no font too: each text row holds ink.
  for (const auto& [x0, y0, x1, y1] : {std::array{8, 8, 230, 40}, std::array{8, 48, 230, 80}, std::array{240, 48, 470, 80},
                                       std::array{8, 88, 230, 120}, std::array{240, 88, 470, 130},
                                       std::array{8, 136, 230, 168}})
    EXPECT_GT(Ink(view, x0, y0, x1, y1), 0) << x0 << "," << y0;
}

// A label made in the model goes out as VyNet and back unchanged, field by field and dot for dot.
TEST(QelToolProject, ModelLabelSurvivesVyNetExportAndImport) {
  qeltest::TempDir dir;
  constexpr char kTexts[] =
      "<?xml version=\"1.0\"?>\n<dataroot><LAYOUT DEVICE_TYPE=\"2\" DPM=\"8000\" LABEL_X=\"60000\" LABEL_Y=\"40000\" "
      "SIZE_X=\"60000\" SIZE_Y=\"40000\" ID=\"5\" NAME=\"Texte\">"
      "<FIELD ID=\"901\" POS_X=\"1000\" POS_Y=\"1000\" WIDTH=\"58000\" HEIGHT=\"1000\"><ATTRS/></FIELD>"
      "<FIELD ID=\"904\" POS_X=\"1000\" POS_Y=\"3000\" WIDTH=\"40000\" HEIGHT=\"6000\"><DATA TEXT=\"Frei\"/></FIELD>"
      "<FIELD ID=\"131\" POS_X=\"1000\" POS_Y=\"10000\" WIDTH=\"40000\" HEIGHT=\"6000\"><DATA TEXT=\"Fest\"/></FIELD>"
      "<FIELD ID=\"911\" POS_X=\"1000\" POS_Y=\"17000\" WIDTH=\"40000\" HEIGHT=\"6000\"><DATA TEXT=\"Einfach\"/></FIELD>"
      "<FIELD ID=\"902\" POS_X=\"1000\" POS_Y=\"25000\" WIDTH=\"20000\" HEIGHT=\"6000\"><ATTRS/></FIELD>"
      "<FIELD ID=\"907\" POS_X=\"30000\" POS_Y=\"34000\" WIDTH=\"4000\" HEIGHT=\"2000\"><DATA RSCID=\"1\"/></FIELD>"
      "</LAYOUT></dataroot>\n";
  const std::string made = dir.file("made.qel"), out = dir.file("out.txt");
  ASSERT_EQ(qeltest::RunQelTool(dir, "new", {made, "2"}).code, 0);
  ASSERT_EQ(qeltest::RunQelTool(dir, "add", {made, Write(dir, "texts.xml", kTexts), Write(dir, "frame.icn", kLogo)}).code, 0);
  ASSERT_EQ(qeltest::RunQelTool(dir, "render", {made, "5", dir.file("made.pbm")}).code, 0);
  const ToolResult exported = qeltest::RunQelTool(dir, "export-vynet", {made, "5", out});
  ASSERT_EQ(exported.code, 0) << exported.err;
  const Imported back = ImportAndRender(dir, out, "back");
  EXPECT_EQ(back.render.code, 0) << back.render.err;
  for (const char* text : {"TEXT=\"Frei\"", "TEXT=\"Fest\"", "TEXT=\"Einfach\""})
    EXPECT_NE(back.fields.find(text), std::string::npos) << text << "\n" << back.fields;
  EXPECT_EQ(back.pixels, Read(dir.file("made.pbm")));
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
  ASSERT_TRUE(qeltest::WriteLabelFile(dir.file("in/preis.lay"), 40, u"Vierzig"));
  const std::string codes = qeltest::WriteOldCodeFile(dir, "alt.xml");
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

namespace {

// The ATTRS tag of the project's first field of that variable.
std::string AttrsOf(const std::string& project, const std::string& id) {
  const std::size_t field = project.find("<FIELD ID=\"" + id + "\"");
  if (field == std::string::npos) return {};
  const std::size_t attrs = project.find("<ATTRS", field);
  return attrs == std::string::npos ? std::string() : project.substr(attrs, project.find('>', attrs) - attrs);
}

// A label of 60 x 40 mm with that number and resolution.
void SetLabelPage(qel::CLabel& label, std::int32_t id, std::int32_t dpm) {
  qel::CLayoutAttrs attrs = label.GetLayoutAttrs();
  attrs.ID = id;
  attrs.DPM = dpm;
  attrs.LABEL_X = attrs.SIZE_X = 60000;
  attrs.LABEL_Y = attrs.SIZE_Y = 40000;
  label.ApplyLayoutAttrs(attrs);
}

// A label file read while no engine runs keeps its fields' attributes: a text of font 4,
// right-aligned, and a rectangle of inset 1 and line width 3 come into the project as they
// are, and the label draws its text.
TEST(QelToolProject, AddedLabelFileKeepsItsFieldAttributes) {
  qeltest::TempDir dir;
  const std::string project = dir.file("p.qel");
  ASSERT_EQ(qeltest::RunQelTool(dir, "new", {project, "2"}).code, 0);
  {
    CCombination env(u"", u"e", kDeviceVy);
    qel::CLabel label(kDeviceVy, &env);
    SetLabelPage(label, 32, 8000);
    auto text = qel::CLayoutFieldFactory::CreateField(&label, 904, qel::Rect{2000, 2000, 58000, 12000});
    auto rect = qel::CLayoutFieldFactory::CreateField(&label, 902, qel::Rect{2000, 16000, 58000, 38000});
    ASSERT_TRUE(text && rect);
    text->GetFieldAttrs()->FONT = 4;
    text->GetFieldAttrs()->ADJUST_H = 2;
    rect->GetFieldAttrs()->INSET = 1;
    rect->GetFieldAttrs()->SIZE = 3;
    ASSERT_TRUE(label.InsertField(65535, text));
    ASSERT_TRUE(label.InsertField(65535, rect));
    ASSERT_TRUE(label.SaveFile(qel::U16(dir.file("a.lay"))));
  }
  ToolResult r = qeltest::RunQelTool(dir, "add", {project, dir.file("a.lay")});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string text = AttrsOf(Read(project), "904"), rect = AttrsOf(Read(project), "902");
  EXPECT_NE(text.find(" FONT=\"4\""), std::string::npos) << text;
  EXPECT_NE(text.find(" ADJUST_H=\"2\""), std::string::npos) << text;
  EXPECT_NE(rect.find(" INSET=\"1\""), std::string::npos) << rect;
  EXPECT_NE(rect.find(" SIZE=\"3\""), std::string::npos) << rect;

  const std::string pbm = dir.file("a.pbm");
  r = qeltest::RunQelTool(dir, "render", {project, "32", pbm});
  ASSERT_EQ(r.code, 0) << r.err;
  std::string bits;
  const qeltest::Bitmap1View view = qeltest::ReadPbm(Read(pbm), bits);
  ASSERT_EQ(view.width, 480);
  EXPECT_GT(Ink(view, 16, 16, 464, 96), 0) << "the text is drawn";
  // Inset 1 and width 3: the frame's left edge is 3 dots wide, its inside empty.
  const int row = 216;
  int width = 0;
  for (int x = 0; x < 480 && width < 20; ++x) {
    if (view.dot(x, row)) ++width;
    else if (width) break;
  }
  EXPECT_LE(width, 4) << "a thin frame";
  EXPECT_GT(width, 0);
}

// A Qo label of 120 lines at 200 um steps: lines of two tenths of a millimetre come in whole;
// lines of one tenth are less than a dot at some of those positions, which the project's label
// XML could not keep, and the run says so instead of adding a label without them. The same
// holds for a label archive, whose reader keeps such a field.
TEST(QelToolProject, AddedLabelKeepsEveryFieldOrFails) {
  qeltest::TempDir dir;
  const auto lines = [&dir](const char* name, int height) {
    std::string xml = "<?xml version=\"1.0\"?>\n<dataroot><LAYOUT DEVICE_TYPE=\"1\" DPM=\"8000\" LABEL_X=\"60000\" "
                      "LABEL_Y=\"40000\" SIZE_X=\"60000\" SIZE_Y=\"40000\" ID=\"3\" NAME=\"Linien\">";
    for (int i = 0; i < 120; ++i)
      xml += "<FIELD ID=\"901\" POS_X=\"1000\" POS_Y=\"" + std::to_string(1000 + 200 * i) + "\" WIDTH=\"40000\" HEIGHT=\"" +
             std::to_string(height) + "\"><ATTRS/></FIELD>";
    return Write(dir, name, xml + "</LAYOUT></dataroot>\n");
  };
  const std::string archive = dir.file("thin.lay");
  {
    // One dot (rows 8 to 9) at 8000 dots per metre, none at 7500 (7.5 and 8.25 both round to 8).
    CCombination env(u"", u"e", kDeviceQo);
    qel::CLabel label(kDeviceQo, &env);
    SetLabelPage(label, 3, 8000);
    auto line = qel::CLayoutFieldFactory::CreateField(&label, 901, qel::Rect{1000, 1000, 41000, 1100});
    ASSERT_TRUE(line && label.InsertField(65535, line));
    SetLabelPage(label, 3, 7500);
    ASSERT_TRUE(label.SaveFile(qel::U16(archive)));
  }
  struct Case {
    std::string file;
    int code;
    std::string said;
  };
  const Case cases[] = {
      {lines("whole.xml", 200), 0, ""},
      {lines("thin.xml", 100), 2, "24 fields are less than one dot"},
      {archive, 2, "a field is less than one dot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string project = dir.file(std::filesystem::path(c.file).filename().string() + ".qel");
    ASSERT_EQ(qeltest::RunQelTool(dir, "new", {project, "1"}).code, 0);
    const std::string before = Read(project);
    const ToolResult r = qeltest::RunQelTool(dir, "add", {project, c.file});
    EXPECT_EQ(r.code, c.code) << r.err;
    if (c.code) {
      EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
      EXPECT_EQ(Read(project), before);
      continue;
    }
    const ToolResult drawn = qeltest::RunQelTool(dir, "render", {project, "3", dir.file("whole.pbm")});
    EXPECT_EQ(drawn.code, 0) << drawn.err;
    EXPECT_EQ(drawn.out, "120 fields, 120 drawn, 480 x 320 dots\n");
  }
}

// A device font added numbers itself as an import does: the number its file asks for while
// it is free, the next free one else, and the header always says the number the project gave.
TEST(QelToolProject, AddedFontCarriesTheProjectsNumberInItsHeader) {
  qeltest::TempDir dir;
  const std::string project = dir.file("p.qel");
  ASSERT_EQ(qeltest::RunQelTool(dir, "new", {project, "2"}).code, 0);
  for (const char* name : {"a", "b"}) {
    ToolResult r = qeltest::RunQelTool(dir, "font", {"DejaVu Sans", "8", "8000", dir.file(name), "--number", "61"});
    ASSERT_EQ(r.code, 0) << r.err;
    r = qeltest::RunQelTool(dir, "add", {project, dir.file(name)});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  CombinationList list;
  ASSERT_TRUE(CXmlSolutionRsc().Load(qel::U16(project), &list));
  ASSERT_EQ(list.size(), 1u);
  int fonts = 0;
  for (CHalvornResource* res : list.front()->GetResources()) {
    auto* font = dynamic_cast<CHalvornFont*>(res);
    if (!font || font->GetInternal()) continue;
    ++fonts;
    SCOPED_TRACE(font->GetNumber());
    const std::vector<std::uint8_t>& bytes = font->GetFileData();
    CVyFont vy;
    ASSERT_TRUE(vy.LoadFromBuffer(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    // The header's number word names the font page, 60 + page - 1, and the file.
    EXPECT_EQ(vy.GetFontIndex() + 59, font->GetNumber());
    char file[16];
    std::snprintf(file, sizeof file, "fnt%05d", static_cast<std::uint16_t>(vy.GetFontNumber()));
    EXPECT_EQ(qel::Utf16ToUtf8(font->GetFileName()), file);
  }
  EXPECT_EQ(fonts, 2);
  EXPECT_TRUE(list.front()->FindResource(kResourceFont, 61)) << "the first keeps its own number";
}

// An older project's folder beside it is rebuilt: through a link nothing is touched, and in a
// real folder only the system's own unused device files go.
TEST(QelToolProject, OlderProjectsFolderKeepsTheUsersFiles) {
  qeltest::TempDir dir;
  const std::string made = dir.file("made.qel");
  ASSERT_EQ(qeltest::RunQelTool(dir, "new", {made, "2"}).code, 0);
  ToolResult r = qeltest::RunQelTool(dir, "add", {made, Write(dir, "label.xml", kLabel)});
  ASSERT_EQ(r.code, 0) << r.err;
  std::string old = Read(made);
  const std::size_t build = old.find("BUILD=\"");
  ASSERT_NE(build, std::string::npos);
  old.replace(build, old.find('"', build + 7) - build + 1, "BUILD=\"100\"");
  const std::vector<std::string> userFiles = {"brief.txt", "icn00009", "resource.inf", "gofzgr.bin", "notes"};
  auto fill = [&](const std::string& folder) {
    std::filesystem::create_directories(folder + "/sub");
    for (const std::string& f : userFiles) Write(dir, folder.substr(dir.str().size() + 1) + "/" + f, "mine: " + f);
    Write(dir, folder.substr(dir.str().size() + 1) + "/sub/icn00010", "mine too");
  };
  auto listing = [](const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
      out.push_back(e.path().string().substr(folder.size()) + "=" + (e.is_regular_file() ? Read(e.path().string()) : "/"));
    std::sort(out.begin(), out.end());
    return out;
  };

  fill(dir.file("victim"));
  const std::vector<std::string> before = listing(dir.file("victim"));
  Write(dir, "evil.qel", old);
  std::filesystem::create_directory_symlink("victim", dir.file("evil.rsc"));
  qeltest::RunQelTool(dir, "render", {dir.file("evil.qel"), "32", dir.file("e.pbm")});
  qeltest::RunQelTool(dir, "import", {dir.file("evil.qel"), dir.file("victim")});
  qeltest::RunQelTool(dir, "info", {dir.file("evil.qel")});
  EXPECT_EQ(listing(dir.file("victim")), before) << "nothing behind the link is touched";

  Write(dir, "old.qel", old);
  fill(dir.file("old.rsc"));
  // The render rebuilds the folder first (the label's logo 1 is not there to draw).
  qeltest::RunQelTool(dir, "render", {dir.file("old.qel"), "32", dir.file("o.pbm")});
  for (const char* kept : {"brief.txt", "notes", "sub/icn00010"})
    EXPECT_TRUE(std::filesystem::exists(dir.file("old.rsc/") + kept)) << kept;
  EXPECT_EQ(Read(dir.file("old.rsc/brief.txt")), "mine: brief.txt");
  EXPECT_FALSE(std::filesystem::exists(dir.file("old.rsc/icn00009"))) << "an unused device file of the folder goes";
}

// An older project whose folder beside it is a link: the next save embeds the files behind
// the link with the new ones, and the folder behind the link stays as it was.
TEST(QelToolProject, OlderProjectThroughALinkKeepsItsLogos) {
  qeltest::TempDir dir;
  const std::string made = dir.file("made.qel");
  ASSERT_EQ(qeltest::RunQelTool(dir, "new", {made, "2"}).code, 0);
  ASSERT_EQ(qeltest::RunQelTool(dir, "add", {made, Write(dir, "label.xml", kLabel), Write(dir, "frame.icn", kLogo)}).code, 0);
  std::string old = Read(made);
  const std::size_t build = old.find("BUILD=\"");
  ASSERT_NE(build, std::string::npos);
  old.replace(build, old.find('"', build + 7) - build + 1, "BUILD=\"146\"");
  // Before files were embedded the project held none: they lay in the folder beside it.
  for (std::size_t at = old.find("<FILE "); at != std::string::npos; at = old.find("<FILE ", at)) {
    const std::size_t end = old.find("</FILE>", at);
    ASSERT_NE(end, std::string::npos);
    old.erase(at, end + 7 - at);
  }
  ASSERT_EQ(old.find("FILENAME=\"icn00001\" SIZE="), std::string::npos);
  Write(dir, "old.qel", old);
  std::filesystem::create_directories(dir.file("shared"));
  Write(dir, "shared/icn00001", kLogo);
  Write(dir, "shared/notes", "mine");
  std::filesystem::create_directory_symlink("shared", dir.file("old.rsc"));

  const std::string second{0, 16, 0, 2, '\xFF', '\xFF', '\xFF', '\xFF'};
  const ToolResult r = qeltest::RunQelTool(dir, "add", {dir.file("old.qel"), Write(dir, "second.icn", second)});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string saved = Read(dir.file("old.qel"));
  EXPECT_NE(saved.find("<FILE FILENAME=\"icn00001\" SIZE=\"12\""), std::string::npos) << "the logo behind the link";
  EXPECT_NE(saved.find("<FILE FILENAME=\"icn00002\""), std::string::npos) << "the new logo";
  EXPECT_EQ(Read(dir.file("shared/icn00001")), kLogo);
  EXPECT_EQ(Read(dir.file("shared/notes")), "mine");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.file("shared"))) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"icn00001", "notes"})) << "nothing written behind the link";

  // Opened again, now without the link, the label draws its logo from the project.
  std::filesystem::remove(dir.file("old.rsc"));
  EXPECT_EQ(qeltest::RunQelTool(dir, "render", {dir.file("old.qel"), "32", dir.file("o.pbm")}).code, 0);
}

}  // namespace

namespace {

// qeltool add of label.xml to a project of many large logos, as a child that may be killed.
class SaveRun {
 public:
  explicit SaveRun(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  void Kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
  }
  int Wait() {
    int status = 0;
    if (pid_ > 0) ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }
  ~SaveRun() {
    Kill();
    Wait();
  }

 private:
  pid_t pid_ = -1;
};

class QelToolSave : public ::testing::Test {
 protected:
  // "big.qel" of a Vy combination with 60 logos of 256 x 256 dots.
  void SetUp() override {
    const std::string project = dir.file("big.qel");
    ASSERT_EQ(qeltest::RunQelTool(dir, "new", {project, "2"}).code, 0);
    std::vector<std::string> args{project};
    std::filesystem::create_directory(dir.file("logos"));
    for (int i = 0; i < 60; ++i) {
      std::string logo{'\x01', '\x00', '\x01', '\x00'};  // 256 x 256, width and height big-endian
      for (int b = 0; b < 256 * 32; ++b) logo += static_cast<char>((b * 7 + i) & 0xFF);
      args.push_back(Write(dir, "logos/l" + std::to_string(i) + ".icn", logo));
    }
    ToolResult r = qeltest::RunQelTool(dir, "add", args);
    ASSERT_EQ(r.code, 0) << r.err;
    old = Read(project);
    ASSERT_GT(old.size(), 500000u);
    label = Write(dir, "label.xml", kLabel);
  }
  qeltest::TempDir dir;
  std::string old, label;
};

// Killed at any moment of its save, the project is the old file or the whole new one.
TEST_F(QelToolSave, AKilledSaveLeavesTheOldOrTheNewFile) {
  // The whole new file, made in a folder of its own under the same name.
  std::filesystem::create_directory(dir.file("whole"));
  const std::string whole = dir.file("whole/big.qel");
  ASSERT_TRUE(plat::WriteFileAtomic(whole, old));
  const auto start = std::chrono::steady_clock::now();
  ToolResult r = qeltest::RunQelTool(dir, "add", {whole, label});
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string fresh = Read(whole);
  ASSERT_NE(fresh, old);
  const std::string project = dir.file("big.qel");
  int oldSeen = 0, newSeen = 0;
  constexpr int kMoments = 16;
  for (int k = 0; k <= kMoments; ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(plat::WriteFileAtomic(project, old));
    SaveRun run({QELTOOL_PATH, "add", project, label});
    // Moments spread over the run and half as long again beyond it.
    const auto at = std::chrono::duration_cast<std::chrono::nanoseconds>(took * k * 3 / (2 * kMoments));
    timespec pause{static_cast<time_t>(at.count() / 1000000000), static_cast<long>(at.count() % 1000000000)};
    ::nanosleep(&pause, nullptr);
    run.Kill();
    run.Wait();
    const std::string now = Read(project);
    EXPECT_TRUE(now == old || now == fresh) << "a file of " << now.size() << " bytes";
    (now == old ? oldSeen : newSeen)++;
  }
  EXPECT_GT(oldSeen, 0);
  EXPECT_GT(newSeen, 0) << "the moments reach past the end of the save";
}

// A save that meets a full disk (a file-size limit stands in) leaves the old file and says so.
TEST_F(QelToolSave, ASaveOnAFullDiskLeavesTheOldFile) {
  const std::string project = dir.file("big.qel");
  const int code = qeltest::RunProgram(
      {"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 64; exec \"$0\" add \"$1\" \"$2\" 2>\"$3\"", QELTOOL_PATH, project,
       label, dir.file("err")});
  EXPECT_EQ(code, 2);
  EXPECT_NE(Read(dir.file("err")).find("cannot write"), std::string::npos) << Read(dir.file("err"));
  EXPECT_EQ(Read(project), old);
  for (const auto& e : std::filesystem::directory_iterator(dir.str()))
    EXPECT_NE(e.path().filename().string().rfind(".big.qel", 0), 0u) << "left behind: " << e.path();
}

}  // namespace

namespace {

// A font the project knows only by number (no file) is replaced by the font file that comes
// in, without a question; a folder's device files count in any letter case.
TEST(QelToolProject, FontPlaceholderIsReplacedByTheIncomingFile) {
  qeltest::TempDir dir;
  const std::string project = dir.file("p.qel");
  ASSERT_EQ(qeltest::RunQelTool(dir, "new", {project, "2"}).code, 0);
  std::string text = Read(project);
  const std::size_t end = text.find("</VERBUND>");
  ASSERT_NE(end, std::string::npos);
  // Font 61 (kind 0xF005) without a file.
  text.insert(end, "<FONT ID=\"4026859581\" NAME=\"Platzhalter\"/>");
  Write(dir, "p.qel", text);
  ASSERT_NE(qeltest::RunQelTool(dir, "info", {project}).out.find("  font 61 Platzhalter"), std::string::npos);
  std::filesystem::create_directory(dir.file("in"));
  ToolResult r = qeltest::RunQelTool(dir, "font", {"DejaVu Sans", "8", "8000", dir.file("in/FNT00061"), "--number", "61"});
  ASSERT_EQ(r.code, 0) << r.err;
  r = qeltest::RunQelTool(dir, "import", {project, dir.file("in")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("1 added"), std::string::npos) << r.out;
  r = qeltest::RunQelTool(dir, "info", {project});
  EXPECT_NE(r.out.find("  font 61 "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Platzhalter"), std::string::npos) << r.out;
  CombinationList list;
  ASSERT_TRUE(CXmlSolutionRsc().Load(qel::U16(project), &list));
  auto* font = dynamic_cast<CHalvornFont*>(list.front()->FindResource(kResourceFont, 61));
  ASSERT_TRUE(font);
  EXPECT_FALSE(font->GetFileData().empty());
}

}  // namespace
