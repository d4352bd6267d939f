// Damaged input through qeltool as the shell runs it: what does not read is named with its
// message and exit code 2, and the project file keeps what it held.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "QelToolRun.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "project/Combination.h"

namespace {

using qeltest::ToolResult;

using qeltest::Read;
using qeltest::Write;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// 16 x 4 dots, a frame.
const std::string kLogo{0, 16, 0, 4, '\xFF', '\xFF', '\x80', '\x01', '\x80', '\x01', '\xFF', '\xFF'};

// A Vy label 32 with a line and logo 1, in label XML; ATTRS stands for more layout attributes.
std::string LabelXml(const std::string& attrs = "") {
  return "<?xml version=\"1.0\"?>\n<dataroot><LAYOUT DEVICE_TYPE=\"2\" DPM=\"8000\" LABEL_X=\"60000\" LABEL_Y=\"40000\" "
         "SIZE_X=\"60000\" SIZE_Y=\"40000\" ID=\"32\" NAME=\"Preis\"" + attrs + ">"
         "<FIELD ID=\"901\" POS_X=\"1000\" POS_Y=\"1000\" WIDTH=\"58000\" HEIGHT=\"1000\"><ATTRS/></FIELD>"
         "<FIELD ID=\"907\" POS_X=\"2000\" POS_Y=\"34000\" WIDTH=\"4000\" HEIGHT=\"2000\"><DATA RSCID=\"1\"/></FIELD>"
         "</LAYOUT></dataroot>\n";
}

// The text from the FILE element of the named device file to its end.
std::size_t FileElement(const std::string& project, const std::string& name) {
  return project.find("<FILE FILENAME=\"" + name + "\"");
}

// Logo 2 of the project damaged three ways: reading skips its file, says so once and exits 2;
// the logo stays, marked as missing its file, and a later save keeps it while logo 1 keeps
// its file.
TEST(QelToolDamagedInput, DamagedEmbeddedFileIsNamedAndItsResourceKept) {
  struct Case {
    const char* what;
    std::function<void(std::string&, std::size_t)> damage;  // the text and the FILE element's place
  };
  const Case cases[] = {
      {"a name leading out of the folder", [](std::string& t, std::size_t at) { t.insert(at + 16, "../"); }},
      {"a size the data cannot hold",
       [](std::string& t, std::size_t at) {
         const std::size_t size = t.find("SIZE=\"12\"", at);
         t.replace(size, 9, "SIZE=\"4294967295\"");
       }},
      {"base64 cut short",
       [](std::string& t, std::size_t at) {
         const std::size_t data = t.find("ABAABP//gAGAAf//", at);
         t.replace(data, 16, "ABAABP//gA");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qeltest::TempDir dir;
    const std::string project = dir.file("p.qel");
    ASSERT_EQ(qeltest::RunQelTool(dir, "new", {project, "2"}).code, 0);
    const std::string logo = Write(dir, "frame.icn", kLogo);
    ASSERT_EQ(qeltest::RunQelTool(dir, "add", {project, logo, logo}).code, 0);
    std::string text = Read(project);
    const std::size_t at = FileElement(text, "icn00002");
    ASSERT_NE(at, std::string::npos);
    c.damage(text, at);
    Write(dir, "p.qel", text);

    ToolResult r = qeltest::RunQelTool(dir, "info", {project});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "qeltool: Logo 2: eingebettete Datei beschädigt\n");
    EXPECT_TRUE(Has(r.out, "  logo 1 ") && Has(r.out, "  logo 2 ")) << r.out;

    // A save after it keeps the logo, now without a file, and is told the same.
    r = qeltest::RunQelTool(dir, "add", {project, Write(dir, "label.xml", LabelXml())});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "qeltool: Logo 2: eingebettete Datei beschädigt\n");
    r = qeltest::RunQelTool(dir, "info", {project});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "  logo 1 ") && Has(r.out, "  logo 2 ") && Has(r.out, "  label 32 ")) << r.out;
    const std::string saved = Read(project);
    EXPECT_NE(FileElement(saved, "icn00001"), std::string::npos) << "logo 1 keeps its file";
    EXPECT_EQ(FileElement(saved, "icn00002"), std::string::npos);
    EXPECT_TRUE(Has(saved, "ID=\"4026793986\"")) << "logo 2 is still in the file";
  }
}

// Labels no device can have are refused when read, with the label's message; the project
// stays as it was.
TEST(QelToolDamagedInput, LabelsOfImpossibleSizeAreRefused) {
  qeltest::TempDir dir;
  const std::string project = dir.file("p.qel");
  ASSERT_EQ(qeltest::RunQelTool(dir, "new", {project, "2"}).code, 0);
  const std::string before = Read(project);
  struct Case {
    const char* attribute;
    const char* value;
  };
  const Case cases[] = {{"LABEL_X", "-5"},        {"LABEL_X", "2147483648"}, {"LABEL_Y", "4294967296"},
                        {"SIZE_X", "0"},          {"SIZE_Y", "2000000000"},  {"DPM", "0"},
                        {"DPM", "99999999"},      {"DPM", "-8000"},          {"LABEL_X", "5000000"}};
  for (const Case& c : cases) {
    std::string xml = LabelXml();
    const std::size_t at = xml.find(std::string(" ") + c.attribute + "=\"");
    const std::size_t value = at + std::string(c.attribute).size() + 3;
    xml.replace(value, xml.find('"', value) - value, c.value);
    const ToolResult r = qeltest::RunQelTool(dir, "add", {project, Write(dir, "l.xml", xml)});
    EXPECT_EQ(r.code, 2) << c.attribute << "=" << c.value;
    EXPECT_TRUE(Has(r.err, "l.xml: the label XML does not read: Das Etikett 32 'Preis' hat keine mögliche Größe"))
        << r.err;
    EXPECT_EQ(Read(project), before);
  }
  // A label file of no resolution is refused the same way.
  {
    CCombination env(u"", u"e", kDeviceVy);
    qel::CLabel label(kDeviceVy, &env);
    qel::CLayoutAttrs attrs = label.GetLayoutAttrs();
    attrs.ID = 40;
    attrs.DPM = 0;
    label.ApplyLayoutAttrs(attrs);
    ASSERT_TRUE(label.SaveFile(qel::U16(dir.file("flat.lay"))));
  }
  ToolResult r = qeltest::RunQelTool(dir, "add", {project, dir.file("flat.lay")});
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(Has(r.err, "flat.lay: the label file does not read: Das Etikett 40 ")) << r.err;
  EXPECT_EQ(Read(project), before);
  r = qeltest::RunQelTool(dir, "add", {project, Write(dir, "l.xml", LabelXml())});
  EXPECT_EQ(r.code, 0) << r.err;
}

// n attributes "a0" to "a(n-1)", each with a value of one digit.
std::string Attributes(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += " a" + std::to_string(i) + "=\"1\"";
  return out;
}

// An element with more attributes than any element of the formats has is refused with the
// parse error's message before libxml2 compares each with all before it (minutes for 200 000),
// in a project and in a label file; markup that only looks like such a tag reads.
TEST(QelToolDamagedInput, AnElementOfTooManyAttributesIsRefusedBeforeItIsParsed) {
  qeltest::TempDir dir;
  const std::string project = dir.file("p.qel");
  ASSERT_EQ(qeltest::RunQelTool(dir, "new", {project, "2"}).code, 0);
  const std::string text = Read(project);
  const std::size_t verbund = text.find("<VERBUND") + 8;
  ASSERT_NE(verbund, std::string::npos + 8);
  struct Case {
    const char* what;
    std::string text;
    int code;
  };
  const Case cases[] = {
      {"200 000 on one element", text.substr(0, verbund) + Attributes(200000) + text.substr(verbund), 2},
      {"257 on one element", text.substr(0, verbund) + Attributes(257) + text.substr(verbund), 2},
      {"240 on one element", text.substr(0, verbund) + Attributes(240) + text.substr(verbund), 0},
      {"in a comment", text.substr(0, verbund - 8) + "<!-- <X" + Attributes(1000) + "> -->" + text.substr(verbund - 8), 0},
      {"in a CDATA section",
       text.substr(0, verbund - 8) + "<Y><![CDATA[<X" + Attributes(1000) + ">]]></Y>" + text.substr(verbund - 8), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolResult r = qeltest::RunQelTool(dir, "info", {Write(dir, "big.qel", c.text)});
    EXPECT_EQ(r.code, c.code) << r.err;
    if (c.code == 2) {
      EXPECT_TRUE(Has(r.err, "Error on line 3, position 3 Error (0xdd1): The element 'VERBUND' has more than 256 "
                             "attributes.")) << r.err;
    }
  }
  const std::string label = LabelXml(Attributes(300));
  const ToolResult r = qeltest::RunQelTool(dir, "add", {project, Write(dir, "l.xml", label)});
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(Has(r.err, "The element 'LAYOUT' has more than 256 attributes.")) << r.err;
  EXPECT_EQ(Read(project), text);
}

// The LABEL elements' IDs of a project file, in the order of the file.
std::vector<std::string> LabelIds(const std::string& project) {
  std::vector<std::string> ids;
  for (std::size_t at = project.find("<LABEL "); at != std::string::npos; at = project.find("<LABEL ", at + 1)) {
    const std::size_t id = project.find(" ID=\"", at) + 5;
    ids.push_back(project.substr(id, project.find('"', id) - id));
  }
  return ids;
}

// A label whose number in the project file can be no resource number is not read as 65535 or 0
// in silence: it is given its layout's own number (or the next free one) and the
// user is told which label and why; the next save keeps it apart from a label added then. A
// label file of such a number is added under the next free one, and says so.
TEST(QelToolDamagedInput, LabelNumbersOutOfRangeAreRenumberedAndSaidSo) {
  const char* numbers[] = {"-1", "4294967296", "1234567890123456789012345678901234567890", "../../x", "0", "65568"};
  for (const char* number : numbers) {
    SCOPED_TRACE(number);
    qeltest::TempDir dir;
    const std::string project = dir.file("p.qel");
    ASSERT_EQ(qeltest::RunQelTool(dir, "new", {project, "2"}).code, 0);
    ASSERT_EQ(qeltest::RunQelTool(dir, "add", {project, Write(dir, "l.xml", LabelXml())}).code, 0);
    std::string text = Read(project);
    const std::size_t id = text.find("<LABEL NAME=\"Preis\" ID=\"32\"");
    ASSERT_NE(id, std::string::npos);
    text.replace(id + std::string("<LABEL NAME=\"Preis\" ID=\"").size(), 2, number);
    Write(dir, "p.qel", text);
    std::string shown = number;
    if (shown.size() > 24) shown = shown.substr(0, 24) + "...";
    ToolResult r = qeltest::RunQelTool(dir, "info", {project});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "qeltool: Etikett 'Preis': die Nummer '" + shown +
                         "' ist keine Etikettennummer; es hat jetzt die Nummer 32.\n");
    // The label's logo field brought its logo along when it was added.
    EXPECT_EQ(r.out, "combination 2 Projekt\n  label 32 Preis\n  logo 1 Logo 1\n");
    r = qeltest::RunQelTool(dir, "add", {project, Write(dir, "l.xml", LabelXml())});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(LabelIds(Read(project)), (std::vector<std::string>{"32", "33"}));
    r = qeltest::RunQelTool(dir, "info", {project});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "combination 2 Projekt\n  label 32 Preis\n  label 33 Preis\n  logo 1 Logo 1\n");
  }
  qeltest::TempDir dir;
  const std::string project = dir.file("p.qel");
  ASSERT_EQ(qeltest::RunQelTool(dir, "new", {project, "2"}).code, 0);
  std::string label = LabelXml();
  label.replace(label.find("ID=\"32\""), 7, "ID=\"-1\"");
  const ToolResult r = qeltest::RunQelTool(dir, "add", {project, Write(dir, "m.xml", label)});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "qeltool: " + dir.file("m.xml") +
                       ": label 'Preis': the number -1 is no label number; it is number 32 now\n");
  EXPECT_EQ(LabelIds(Read(project)), std::vector<std::string>{"32"});
}

// A label file that does not read, given by name or found in a folder, fails the import with
// its message before anything is added; an empty file is no label.
TEST(QelToolDamagedInput, UnreadableLabelFilesFailTheImport) {
  qeltest::TempDir dir;
  const std::string project = dir.file("p.qel");
  ASSERT_EQ(qeltest::RunQelTool(dir, "new", {project, "2"}).code, 0);
  ASSERT_EQ(qeltest::RunQelTool(dir, "add", {project, Write(dir, "label.xml", LabelXml())}).code, 0);
  std::string whole;
  {
    CCombination env(u"", u"e", kDeviceVy);
    qel::CLabel label(kDeviceVy, &env);
    qel::CLayoutAttrs attrs = label.GetLayoutAttrs();
    attrs.ID = 41;
    label.ApplyLayoutAttrs(attrs);
    ASSERT_TRUE(label.SaveFile(qel::U16(dir.file("whole.lay"))));
    whole = Read(dir.file("whole.lay"));
  }
  ASSERT_GT(whole.size(), 40u);
  const std::string before = Read(project);
  std::vector<std::size_t> cuts = {0, 1, 3, 4, 8, 12, 13, 16};
  for (std::size_t n = 20; n < whole.size(); n += 23) cuts.push_back(n);
  cuts.push_back(whole.size() - 1);
  std::filesystem::create_directory(dir.file("in"));
  for (std::size_t n : cuts) {
    SCOPED_TRACE(n);
    const std::string cut = Write(dir, "cut.lay", whole.substr(0, n));
    ToolResult r = qeltest::RunQelTool(dir, "import", {project, cut});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(Has(r.err, "qeltool: " + cut + ": not a label file that can be read: ")) << r.err;
    EXPECT_FALSE(Has(r.out, "added")) << r.out;
    EXPECT_EQ(Read(project), before);
  }
  // In a folder as well.
  Write(dir, "in/a.lay", whole);
  Write(dir, "in/b.lay", "");
  ToolResult r = qeltest::RunQelTool(dir, "import", {project, dir.file("in")});
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(Has(r.err, "b.lay: not a label file that can be read")) << r.err;
  EXPECT_EQ(Read(project), before);
  std::filesystem::remove(dir.file("in/b.lay"));
  r = qeltest::RunQelTool(dir, "import", {project, dir.file("in")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "1 added")) << r.out;
}

// A VyNet layout file reads whatever its lines end with; one whose records do not fit their
// data is named with what was not read, and nothing is added.
TEST(QelToolDamagedInput, VyNetFilesOfAnyLineEndAndWhatWasNotRead) {
  qeltest::TempDir dir;
  const std::string from = dir.file("from.qel");
  ASSERT_EQ(qeltest::RunQelTool(dir, "new", {from, "2"}).code, 0);
  ASSERT_EQ(qeltest::RunQelTool(dir, "add", {from, Write(dir, "label.xml", LabelXml()), Write(dir, "f.icn", kLogo)}).code, 0);
  ASSERT_EQ(qeltest::RunQelTool(dir, "export-vynet", {from, "32", dir.file("crlf.txt")}).code, 0);
  const std::string crlf = Read(dir.file("crlf.txt"));
  const std::size_t firstEnd = crlf.find("\r\n");
  ASSERT_NE(firstEnd, std::string::npos);
  auto replaceAll = [](std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
  };
  const std::string dataLine = crlf.substr(firstEnd + 2, crlf.find("\r\n", firstEnd + 2) - firstEnd - 2);
  struct Case {
    const char* what;
    std::string text;
    int code;
    const char* said;
  };
  const Case cases[] = {
      {"CR LF", crlf, 0, ""},
      {"LF", replaceAll(crlf, "\r\n", "\n"), 0, ""},
      {"CR", replaceAll(crlf, "\r\n", "\r"), 0, ""},
      {"8 MB more data", replaceAll(crlf, dataLine, dataLine + "|" + std::string(8 << 20, '7')), 2,
       "1 Datensätze der VyNet-Datei wurden nicht ganz gelesen"},
      {"one data line of 8 MB", replaceAll(crlf, dataLine, std::string(8 << 20, '1')), 2,
       "1 Datensätze der VyNet-Datei wurden nicht ganz gelesen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string to = dir.file("to.qel");
    std::filesystem::remove(to);
    ASSERT_EQ(qeltest::RunQelTool(dir, "new", {to, "2"}).code, 0);
    const std::string before = Read(to);
    const ToolResult r = qeltest::RunQelTool(dir, "import-vynet", {Write(dir, "in.txt", c.text), to});
    EXPECT_EQ(r.code, c.code) << r.err;
    if (c.code == 0) {
      EXPECT_EQ(r.out, "label 32, 2 fields\n");
      EXPECT_TRUE(Has(qeltest::RunQelTool(dir, "info", {to}).out, "  label 32 Preis"));
    } else {
      EXPECT_TRUE(Has(r.err, c.said)) << r.err;
      EXPECT_EQ(Read(to), before);
    }
  }
}

}  // namespace
