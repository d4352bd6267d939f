// qeltool render: label XML and label files drawn through the label model into a PBM that
// netpbm reads and a barcode reader decodes; the engine on a resource folder of the test's;
// the failures with their exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "QelToolRun.h"
#include "foundation/Archive.h"
#include "support/BarcodeReader.h"

namespace {

using qeltest::ReadPbm;
using qeltest::ToolResult;

constexpr char kEan[] = "4006381333931";

ToolResult Render(const qeltest::TempDir& dir, std::vector<std::string> args) {
  return qeltest::RunQelTool(dir, "render", std::move(args));
}

std::string WriteFile(const qeltest::TempDir& dir, const std::string& name, const std::string& bytes) {
  EXPECT_TRUE(plat::WriteFileAtomic(dir.file(name), bytes));
  return dir.file(name);
}

// A Vy label of 60 x 40 mm: a line on top, an EAN-13 below it, a logo at (2, 34) mm.
std::string LabelXml() {
  return "<?xml version=\"1.0\"?>\n<dataroot><LAYOUT DEVICE_TYPE=\"2\" DPM=\"8000\" LABEL_X=\"60000\" "
         "LABEL_Y=\"40000\" SIZE_X=\"60000\" SIZE_Y=\"40000\" NAME=\"Test\">"
         "<FIELD ID=\"901\" POS_X=\"1000\" POS_Y=\"1000\" WIDTH=\"58000\" HEIGHT=\"1000\"><ATTRS/></FIELD>"
         "<FIELD ID=\"906\" POS_X=\"2000\" POS_Y=\"4000\" WIDTH=\"56000\" HEIGHT=\"28000\"><ATTRS/>"
         "<DATA CODE_ID=\"0\" CODE_DOTS=\"2\" CODE_FLAGS=\"0\" CODE_HEIGHT=\"0\" CODE_RATIO=\"0\" CODE_COLS=\"0\" "
         "CODE_CORR_LEV=\"0\" CODE_STR=\"" + std::string(kEan) + "\"/></FIELD>"
         "<FIELD ID=\"907\" POS_X=\"2000\" POS_Y=\"34000\" WIDTH=\"4000\" HEIGHT=\"2000\"><DATA RSCID=\"12\"/></FIELD>"
         "</LAYOUT></dataroot>\n";
}

// The same line and barcode as a label file of the current version, built value by value.
std::vector<std::uint8_t> LabelArchive() {
  qel::CArchive ar;
  ar.WriteString(u"KAXI");
  ar.WriteInt32(524);
  for (std::int32_t v : {2, 1}) ar.WriteInt32(v);
  ar.WriteString(u"Test");
  for (std::int32_t v : {8000, 0, 60000, 40000, 60000, 40000, 0, 0, 2000, 0, 130, 9000, 0, 0, 0, 0, 0})
    ar.WriteInt32(v);
  ar.WriteString(u"");
  ar.WriteInt32(2);
  auto head = [&](std::int32_t id, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    for (std::int32_t v : {id, l, t, r, b}) ar.WriteInt32(v);
    for (int i = 0; i < 24; ++i) ar.WriteInt32(-13);  // every attribute as the kind starts
  };
  head(906, 2000, 4000, 58000, 32000);
  ar.WriteUInt16(2);
  ar.WriteUInt32(0);
  for (std::uint16_t v : {0, 0, 0, 0, 0}) ar.WriteUInt16(v);
  ar.WriteString(u"4006381333931");
  ar.WriteUInt32(0);
  ar.WriteString(u"4006381333931");
  ar.WriteString(u"");
  ar.WriteUInt16(0);
  head(901, 1000, 1000, 59000, 2000);
  return ar.TakeBuffer();
}

struct Picture {
  std::string bytes, bits;
  qeltest::Bitmap1View view;
};

Picture ReadPicture(const std::string& path) {
  Picture p;
  EXPECT_TRUE(plat::ReadWholeFile(path, p.bytes));
  p.view = ReadPbm(p.bytes, p.bits);
  return p;
}

int Ink(const qeltest::Bitmap1View& v, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += v.dot(x, y);
  return n;
}

TEST(QelToolRender, XmlAndArchiveDrawTheSameBarcode) {
  qeltest::TempDir dir;
  const std::string xml = WriteFile(dir, "label.xml", LabelXml());
  const std::vector<std::uint8_t> lay = LabelArchive();
  const std::string archive = WriteFile(dir, "label.lay", std::string(lay.begin(), lay.end()));
  std::vector<Picture> pictures;
  for (const std::string& in : {xml, archive}) {
    SCOPED_TRACE(in);
    const std::string pbm = dir.file("out.pbm");
    const ToolResult r = Render(dir, {in, pbm});
    // The XML's logo is not in the empty folder: that field is named, the rest drawn.
    ASSERT_EQ(r.code, in == xml ? 2 : 0) << r.err;
    EXPECT_NE(r.out.find("480 x 320 dots"), std::string::npos) << r.out;
    const std::string info = dir.file("info");
    ASSERT_EQ(qeltest::RunProgram({"pamfile", pbm}, {"/dev/null", info}), 0);
    EXPECT_NE(qeltest::ReadAll(info).find("PBM raw, 480 by 320"), std::string::npos) << qeltest::ReadAll(info);
    pictures.push_back(ReadPicture(pbm));
    const Picture& p = pictures.back();
    ASSERT_EQ(p.view.width, 480);
    const qeltest::Decoded d = qeltest::DecodeBitmap(p.view);
    EXPECT_EQ(d.format, "EAN-13");
    EXPECT_EQ(d.text, kEan);
    EXPECT_EQ(Ink(p.view, 8, 8, 472, 16), 464 * 8) << "the line";
  }
  // Both forms hold the same line and barcode; the XML's logo is not in the empty folder.
  EXPECT_TRUE(pictures[0].bits == pictures[1].bits);
}

TEST(QelToolRender, TheEngineRunsOnTheResourceFolderGiven) {
  qeltest::TempDir dir;
  const std::string folder = dir.file("resources");
  ASSERT_EQ(qeltest::RunProgram({"mkdir", folder}), 0);
  // Logo 12: 16 x 4 dots, a frame.
  WriteFile(dir, "resources/icn00012", std::string{0, 16, 0, 4, '\xFF', '\xFF', '\x80', '\x01', '\x80', '\x01', '\xFF', '\xFF'});
  WriteFile(dir, "resources/resource.inf", "icn00012\r\n");
  const std::string xml = WriteFile(dir, "label.xml", LabelXml());
  ToolResult r = Render(dir, {xml, dir.file("with.pbm"), "--resources", folder});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("3 fields, 3 drawn", 0), 0u) << r.out;
  r = Render(dir, {xml, dir.file("without.pbm")});
  ASSERT_EQ(r.code, 2) << r.err;
  EXPECT_EQ(r.out.rfind("3 fields, 2 drawn", 0), 0u) << r.out;
  EXPECT_NE(r.err.find("Logo 12 fehlt"), std::string::npos) << r.err;
  // The logo's frame in its field at (16, 272) dots, only where the folder has it.
  const Picture with = ReadPicture(dir.file("with.pbm")), without = ReadPicture(dir.file("without.pbm"));
  EXPECT_EQ(Ink(with.view, 16, 272, 48, 288), 36);
  EXPECT_EQ(Ink(without.view, 16, 272, 48, 288), 0);
}

// A label of one free barcode field of the code type with the content given.
std::string CodeLabelXml(int codeType, const std::string& content, int flags = 0) {
  return "<?xml version=\"1.0\"?>\n<dataroot><LAYOUT DEVICE_TYPE=\"2\" DPM=\"8000\" LABEL_X=\"60000\" "
         "LABEL_Y=\"40000\" SIZE_X=\"60000\" SIZE_Y=\"40000\" NAME=\"Test\">"
         "<FIELD ID=\"906\" POS_X=\"2000\" POS_Y=\"4000\" WIDTH=\"56000\" HEIGHT=\"28000\"><ATTRS/>"
         "<DATA CODE_ID=\"" + std::to_string(codeType) + "\" CODE_DOTS=\"2\" CODE_FLAGS=\"" + std::to_string(flags) + "\" CODE_HEIGHT=\"0\" "
         "CODE_RATIO=\"0\" CODE_COLS=\"0\" CODE_CORR_LEV=\"0\" CODE_STR=\"" + content + "\"/></FIELD>"
         "</LAYOUT></dataroot>\n";
}

// Code 128 encodes "-" (and every other printable ASCII character) in every set: such
// contents draw and read back as they were stored (with the check character, flag 0x8,
// which a reader needs).
TEST(QelToolRender, Code128TakesEveryPrintableCharacter) {
  qeltest::TempDir dir;
  for (const std::string content : {"12-34", "AB-12-cd", "A-", "-", "1234-5678-90", "12345-6", "-12345", "123-4567",
                                    "ab-1234-", "1234-ab", "ab12-34cd", "12345678-abc", "x y.z/+%$"}) {
    SCOPED_TRACE(content);
    const std::string xml = WriteFile(dir, "code.xml", CodeLabelXml(3, content, 8));
    const std::string pbm = dir.file("code.pbm");
    const ToolResult r = Render(dir, {xml, pbm});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("1 fields, 1 drawn", 0), 0u) << r.out;
    const Picture p = ReadPicture(pbm);
    const qeltest::Decoded d = qeltest::DecodeBitmap(p.view);
    EXPECT_EQ(d.format, "Code128");
    EXPECT_EQ(d.text, content);
  }
}

// A GS1-128 field's stored code string is drawn as it stands, its AIs written in brackets
// or not; a reader finds a GS1 symbol ("]C1") of the element strings, with the group
// separator after a variable-length element that another follows.
TEST(QelToolRender, Gs1128TakesElementStringsWithOrWithoutBrackets) {
  qeltest::TempDir dir;
  const struct {
    std::string content, read;
  } cases[] = {
      {"1234", "1234"},
      {"10AB-1", "10AB-1"},
      {"(10)AB-1", "10AB-1"},
      {"(10)AB(21)X", "10AB\x1d" "21X"},
      {"(17)261231(10)L7", "1726123110L7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    const std::string xml = WriteFile(dir, "gs1.xml", CodeLabelXml(2, c.content));
    const std::string pbm = dir.file("gs1.pbm");
    const ToolResult r = Render(dir, {xml, pbm});
    ASSERT_EQ(r.code, 0) << r.err;
    const Picture p = ReadPicture(pbm);
    const qeltest::Decoded d = qeltest::DecodeBitmap(p.view);
    EXPECT_EQ(d.format, "Code128");
    EXPECT_EQ(d.symbology, "]C1");
    EXPECT_EQ(d.text, c.read);
  }
}

// A label-printer label of 60 x 40 mm at a resolution, with one free barcode field of the
// size given (micrometres) as a new field stores it: 80 dots per 10 mm, whatever the label's.
std::string SizedCodeLabelXml(int dpm, int codeType, const std::string& content, int width, int height,
                              int module = 2, int flags = 0) {
  return "<?xml version=\"1.0\"?>\n<dataroot><LAYOUT DEVICE_TYPE=\"6\" DPM=\"" + std::to_string(dpm) +
         "\" LABEL_X=\"60000\" LABEL_Y=\"40000\" SIZE_X=\"60000\" SIZE_Y=\"40000\" NAME=\"Test\">"
         "<FIELD ID=\"906\" POS_X=\"2000\" POS_Y=\"2000\" WIDTH=\"" + std::to_string(width) + "\" HEIGHT=\"" +
         std::to_string(height) + "\"><ATTRS/><DATA CODE_ID=\"" + std::to_string(codeType) + "\" CODE_DOTS=\"" +
         std::to_string(module) + "\" CODE_FLAGS=\"" + std::to_string(flags) +
         "\" CODE_HEIGHT=\"0\" CODE_RATIO=\"0\" CODE_COLS=\"0\" CODE_CORR_LEV=\"0\" CODE_DP10MM=\"80\" CODE_STR=\"" +
         content + "\"/></FIELD></LAYOUT></dataroot>\n";
}

// The box around every dark dot of a picture.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Box InkBox(const qeltest::Bitmap1View& v) {
  Box b;
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x)
      if (v.dot(x, y)) b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x + 1), b.y1 = std::max(b.y1, y + 1);
  return b;
}

// MaxiCode has one physical size (about 25 mm across): drawn at the label's resolution, it
// fits a field of 43 x 26 mm at 8 and at 12 dots per mm with the flags of a new field and
// reads back.
TEST(QelToolRender, MaxiCodeIsDrawnForTheLabelsResolution) {
  qeltest::TempDir dir;
  const std::string content = "LAGER MAXI 2026";
  for (int dpm : {8000, 12000}) {
    SCOPED_TRACE(dpm);
    const std::string xml = WriteFile(dir, "maxi.xml", SizedCodeLabelXml(dpm, 16, content, 43000, 26000, 2, 8363));
    const std::string pbm = dir.file("maxi.pbm");
    const ToolResult r = Render(dir, {xml, pbm});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("1 fields, 1 drawn", 0), 0u) << r.out;
    const Picture p = ReadPicture(pbm);
    const Box b = InkBox(p.view);
    // Width and height in micrometres: 29 column pitches within 24.000 to 27.070 mm, the
    // whole symbol within 26 mm.
    const int micrometresPerDot = 1000000 / dpm;
    EXPECT_GE((b.x1 - b.x0) * micrometresPerDot, 24000);
    EXPECT_LE((b.x1 - b.x0) * micrometresPerDot, 27500);
    EXPECT_GE((b.y1 - b.y0) * micrometresPerDot, 23000);
    EXPECT_LE((b.y1 - b.y0) * micrometresPerDot, 26000);
    const qeltest::Decoded d = qeltest::DecodeBitmap(p.view, ZXing::BarcodeFormat::MaxiCode);
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.text, content);
  }
}

// A field the engine cannot draw is named with the reason, and the run fails.
TEST(QelToolRender, FieldsNotDrawnAreNamedWithTheReason) {
  qeltest::TempDir dir;
  struct Case {
    std::string xml, reason;
  } cases[] = {
      {CodeLabelXml(0, "40063813339"), "EAN 13: falsche Länge"},
      {LabelXml(), "Logo 12 fehlt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const std::string xml = WriteFile(dir, "bad.xml", c.xml);
    const ToolResult r = Render(dir, {xml, dir.file("bad.pbm")});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("qeltool: field "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(plat::FileExists(dir.file("bad.pbm"))) << "what was drawn is written all the same";
  }
}

TEST(QelToolRender, UsageAndFilesThatCannotBeRead) {
  qeltest::TempDir dir;
  const std::string xml = WriteFile(dir, "label.xml", LabelXml());
  const std::string out = dir.file("x.pbm");
  EXPECT_EQ(Render(dir, {}).code, 1);
  EXPECT_EQ(Render(dir, {xml}).code, 1);
  EXPECT_EQ(Render(dir, {xml, out, "--resources"}).code, 1);
  EXPECT_EQ(Render(dir, {xml, out, "--colour", "red"}).code, 1);

  const std::vector<std::uint8_t> lay = LabelArchive();
  struct Case {
    std::string in, message;
  };
  const Case cases[] = {
      {dir.file("missing.lay"), "cannot read"},
      {WriteFile(dir, "empty.lay", ""), "empty file"},
      {WriteFile(dir, "short.lay", std::string(lay.begin(), lay.end() - 3)), "Unerwartetes Dateiformat."},
      {WriteFile(dir, "text.txt", "Preis 1,99\n"), "neither a label file nor label XML"},
      {WriteFile(dir, "other.xml", "<dataroot/>"), "without a LAYOUT"},
      // Two metres at 80 dots per millimetre: beyond what the engine's rectangle holds, so
      // refused as it is read.
      {WriteFile(dir, "huge.xml", "<LAYOUT DEVICE_TYPE='2' DPM='80000' LABEL_X='2000000' LABEL_Y='2000000'/>"),
       "huge.xml: Das Etikett 1 'Layout' hat keine mögliche Größe: Layout 2000000 x 2000000 µm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const ToolResult r = Render(dir, {c.in, out});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_EQ(Render(dir, {xml, out, "--resources", dir.file("none")}).code, 2);
  const ToolResult r = Render(dir, {xml, dir.file("none/x.pbm")});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("cannot write"), std::string::npos);
  EXPECT_FALSE(plat::FileExists(out));
}

}  // namespace
