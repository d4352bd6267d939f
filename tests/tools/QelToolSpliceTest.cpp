// qeltool add, import-vynet and import keep the stored text of the project they change and
// parse only what changes; the file they save is, byte for byte, the one a reading of the
// whole document saves (QEL_PROJECT_SPLICE=0), for labels, logos and fonts added to a
// project with embedded files, a label imported from a VyNet file, files and folders
// imported, and for files the cut leaves to the whole reading.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "QelToolRun.h"
#include "ToolLabelFile.h"
#include "devres/resources/HalvornDevice.h"
#include "exchange/nux/NuxServerFixture.h"
#include "foundation/TextConv.h"
#include "project/file/XmlSolutionRsc.h"

namespace {

using qeltest::Read;
using qeltest::ToolResult;
using qeltest::Write;

std::string Label(int number) {
  return "<?xml version=\"1.0\"?>\n<dataroot><LAYOUT DEVICE_TYPE=\"2\" DPM=\"8000\" LABEL_X=\"60000\" LABEL_Y=\"40000\" "
         "SIZE_X=\"60000\" SIZE_Y=\"40000\" ID=\"" + std::to_string(number) + "\" NAME=\"Preis &amp; mehr\">"
         "<FIELD ID=\"901\" POS_X=\"1000\" POS_Y=\"1000\" WIDTH=\"58000\" HEIGHT=\"1000\"><ATTRS/></FIELD>"
         "<FIELD ID=\"31\" POS_X=\"2000\" POS_Y=\"4000\" WIDTH=\"56000\" HEIGHT=\"28000\"><ATTRS/>"
         "<DATA CODE_ID=\"0\" CODE_DOTS=\"2\" CODE_STR=\"4006381333931\"/></FIELD>"
         "<FIELD ID=\"907\" POS_X=\"2000\" POS_Y=\"34000\" WIDTH=\"4000\" HEIGHT=\"2000\"><DATA RSCID=\"1\"/></FIELD>"
         "</LAYOUT></dataroot>\n";
}

// A logo of 16 x 4 dots, its inside filled with the seed.
std::string Logo(char seed) { return std::string{0, 16, 0, 4, '\xFF', '\xFF', seed, '\x01', seed, '\x01', '\xFF', '\xFF'}; }

ToolResult RunWhole(const qeltest::TempDir& dir, const std::string& command, const std::vector<std::string>& args) {
  ::setenv("QEL_PROJECT_SPLICE", "0", 1);
  ToolResult r = qeltest::RunQelTool(dir, command, args);
  ::unsetenv("QEL_PROJECT_SPLICE");
  return r;
}

ToolResult AddWhole(const qeltest::TempDir& dir, const std::vector<std::string>& args) { return RunWhole(dir, "add", args); }

class QelToolSplice : public ::testing::Test {
 protected:
  void SetUp() override {
    project = dir.file("shop.qel");
    ASSERT_EQ(qeltest::RunQelTool(dir, "new", {project, "2", "--name", "Laden"}).code, 0);
    ToolResult r = qeltest::RunQelTool(dir, "font", {"DejaVu Sans", "8", "8000", dir.file("font61"), "--number", "61"});
    ASSERT_EQ(r.code, 0) << r.err;
    r = qeltest::RunQelTool(dir, "font", {"DejaVu Sans", "10", "8000", dir.file("font62"), "--number", "62"});
    ASSERT_EQ(r.code, 0) << r.err;
    r = AddWhole(dir, {project, Write(dir, "a.xml", Label(32)), Write(dir, "a.icn", Logo('\x80')),
                       Write(dir, "b.icn", Logo('\x81')), dir.file("font61")});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_NE(Read(project).find("<FILE FILENAME=\"icn00002\""), std::string::npos) << "the logos are embedded";
    ASSERT_NE(Read(project).find("<FILE FILENAME=\"fnt"), std::string::npos) << "the font is embedded";
  }

  // The project (changed by change) with the files added, through both readings: the two
  // saved files, whole first, and both runs' exit codes and messages alike.
  std::pair<std::string, std::string> Both(const std::string& name, const std::string& text,
                                           const std::vector<std::string>& files, const std::string& command = "add") {
    // One file name for both, so that their messages compare.
    const std::string path = Write(dir, name + ".qel", text);
    std::vector<std::string> args{path};
    args.insert(args.end(), files.begin(), files.end());
    const ToolResult a = RunWhole(dir, command, args);
    const std::string whole = Read(path);
    Write(dir, name + ".qel", text);
    const ToolResult b = qeltest::RunQelTool(dir, command, args);
    EXPECT_EQ(a.code, b.code) << a.err << b.err;
    EXPECT_EQ(a.err, b.err);
    EXPECT_EQ(a.out, b.out);
    return {whole, Read(path)};
  }

  qeltest::TempDir dir;
  std::string project;
};

TEST_F(QelToolSplice, AddedResourcesSaveAsTheWholeReadingSaves) {
  const std::string stored = Read(project);
  const struct {
    const char* name;
    std::vector<std::string> files;
    const char* added;  // what the saved file then holds
  } cases[] = {
      {"label", {Write(dir, "b.xml", Label(33))}, "ID=\"33\""},
      {"label-taken", {Write(dir, "c.xml", Label(32))}, "ID=\"34\""},
      {"logo", {Write(dir, "c.icn", Logo('\x82'))}, "<FILE FILENAME=\"icn00003\""},
      {"font", {dir.file("font62")}, "WNDFNT_NAME"},
      {"all", {Write(dir, "d.xml", Label(40)), Write(dir, "d.icn", Logo('\x83')), dir.file("font62")}, "ID=\"40\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [whole, cut] = Both(c.name, stored, c.files);
    EXPECT_NE(whole, stored) << "the project changed";
    EXPECT_NE(whole.find(c.added), std::string::npos);
    EXPECT_TRUE(whole == cut) << "the saved files differ";
  }
}

// A label read from a VyNet file goes in as an added one does.
TEST_F(QelToolSplice, ImportedVyNetLabelSavesAsTheWholeReadingSaves) {
  const std::string vynet = dir.file("label.txt");
  ToolResult r = qeltest::RunQelTool(dir, "export-vynet", {project, "32", vynet});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string stored = Read(project), whole = Write(dir, "v-whole.qel", stored), cut = Write(dir, "v-cut.qel", stored);
  ::setenv("QEL_PROJECT_SPLICE", "0", 1);
  const ToolResult a = qeltest::RunQelTool(dir, "import-vynet", {vynet, whole});
  ::unsetenv("QEL_PROJECT_SPLICE");
  const ToolResult b = qeltest::RunQelTool(dir, "import-vynet", {vynet, cut});
  ASSERT_EQ(a.code, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(Read(whole), stored);
  EXPECT_TRUE(Read(whole) == Read(cut)) << "the saved files differ";
}

// What the cut leaves to the whole reading, and what it reads as the whole reading does.
TEST_F(QelToolSplice, FilesTheCutCannotKeepSaveAsTheWholeReadingSaves) {
  const std::string stored = Read(project);
  const std::size_t data = stored.find("<DATA", stored.find("<FILE FILENAME=\"icn00002\""));
  ASSERT_NE(data, std::string::npos);
  const std::size_t text = stored.find('>', data) + 1;
  std::string damaged = stored;
  damaged[text] = damaged[text] == 'A' ? 'B' : 'A';
  std::string commented = stored;
  commented.insert(stored.find("<VERBUND"), "<!-- a note -->");
  std::string older = stored;
  older.replace(older.find("encoding=\"UTF-8\""), 16, "encoding=\"utf-8\"");
  // Markup that does not parse inside a layout or an embedded file: the project does not read.
  std::string badLayout = stored;
  const std::size_t amp = badLayout.find("&amp;", badLayout.find("<LAYOUT", badLayout.find("<LABEL")));
  ASSERT_NE(amp, std::string::npos);
  badLayout.replace(amp, 5, "&bogus;");
  std::string badFile = stored;
  badFile.insert(text, "&bogus;");
  const struct {
    const char* name;
    std::string text;
    bool reads;
  } cases[] = {{"damaged", damaged, true}, {"commented", commented, true}, {"declaration", older, true},
               {"layout", badLayout, false}, {"file", badFile, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [whole, cut] = Both(c.name, c.text, {Write(dir, "e.xml", Label(50))});
    if (c.reads) EXPECT_NE(whole.find("ID=\"50\""), std::string::npos);
    else EXPECT_EQ(whole, c.text) << "the project stays as it was";
    EXPECT_TRUE(whole == cut) << "the saved files differ";
  }
}

// Files and folders imported as the import dialog takes them, a number held already left out.
TEST_F(QelToolSplice, ImportedFilesSaveAsTheWholeReadingSaves) {
  const std::string stored = Read(project);
  namespace fs = std::filesystem;
  fs::create_directory(dir.file("in"));
  Write(dir, "in/icn00005", Logo('\x84'));
  fs::copy_file(dir.file("font62"), dir.file("in/fnt00062"));
  ASSERT_TRUE(qeltest::WriteLabelFile(dir.file("in/preis.lay"), 40, u"Vierzig"));
  const std::string codes = qeltest::WriteOldCodeFile(dir, "alt.xml");
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* added;  // what the saved file then holds
  } cases[] = {
      {"folder", {dir.file("in")}, "<FILE FILENAME=\"icn00005\""},
      {"label", {dir.file("in/preis.lay")}, "ID=\"40\""},
      {"logo-taken", {Write(dir, "icn00001", Logo('\x85'))}, "<FILE FILENAME=\"icn00001\""},
      {"code", {codes}, "BEZEICHNUNG=\"Alt\""},
      {"all", {dir.file("in"), codes}, "ID=\"40\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [whole, cut] = Both(c.name, stored, c.args, "import");
    EXPECT_NE(whole.find(c.added), std::string::npos);
    EXPECT_TRUE(whole == cut) << "the saved files differ";
  }
}

// What a device holds fetched into the project: its label replaces the project's of that
// number, the project's other label and its logos and fonts stay as stored.
TEST_F(QelToolSplice, FetchedResourcesSaveAsTheWholeReadingSaves) {
  ::setenv("XDG_RUNTIME_DIR", dir.str().c_str(), 1);
  qeltest::NuxServerProcess server;
  ASSERT_TRUE(server.Start("[device VY1]\ncategory=2\nversion=20.00\n", dir.str()));
  {
    CombinationList list;
    CXmlSolutionRsc file;
    ASSERT_TRUE(file.Load(qel::Utf8ToUtf16(project), &list));
    ASSERT_FALSE(list.empty());
    auto* device = new CHalvornDeviceVy;
    device->SetNumber(1);
    device->SetName(u"Waage");
    device->NUX_NAME = u"VY1";
    device->RVT = 2000;
    ASSERT_TRUE(list.front()->AddResource(device, nullptr));
    ASSERT_TRUE(CXmlSolutionRsc().Save(qel::Utf8ToUtf16(project), {list.front().get()}));
  }
  ToolResult r = qeltest::RunQelTool(dir, "send", {project, "Waage", "32", "logo:1"});
  ASSERT_EQ(r.code, 0) << r.err;
  r = AddWhole(dir, {project, Write(dir, "f.xml", Label(33))});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string stored = Read(project);
  const auto [whole, cut] = Both("fetch", stored, {"Waage"}, "fetch");
  EXPECT_NE(whole.find("ID=\"33\""), std::string::npos);
  EXPECT_NE(whole, stored) << "the project changed";
  EXPECT_TRUE(whole == cut) << "the saved files differ";
  server.Kill();
  ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
