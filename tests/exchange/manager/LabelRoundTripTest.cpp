// A label-printer label of every field kind the devices know, at 12 dots per mm, with code
// structures of its own: sent to a device of the communication-server stand-in and fetched
// back into a new project (qeltool send and fetch), and saved as VyNet and opened again
// (qeltool export-vynet and import-vynet). Each time the label comes back field by field:
// variable, rectangle, attributes, content, code structure, and the label's resolution.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ExchangeProject.h"
#include "support/BarcodeReader.h"
#include "VyExchangeTest.h"
#include "codes/structures/CodeStructure.h"
#include "devres/codestructures/CsManager.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "devfield/fielddata/GofLayFieldData.h"
#include "engine/code/CodeMgr.h"
#include "exchange/nux/NuxServerFixture.h"
#include "exchange/vynet/VyNetExchange.h"
#include "label/Label.h"
#include "label/LayoutFieldCode.h"
#include "tools/QelToolRun.h"

namespace {

using namespace managertest;
using qel::CLabel;
using qel::CLayoutField;
using qel::Rect;

constexpr int kRoundTripLabel = 32;

// Label 32 of 100 x 150 mm at 12000 dots per metre; barcodes on the code variables 31 to 35,
// 211 and 212, three of them with structures of the project (numbers 1 to 3: Data Matrix,
// Code 39, Code 128).
std::string RoundTripLabelXml() {
  auto field = [](int id, int x, int y, int w, int h, const std::string& rest = "<ATTRS/>") {
    return "<FIELD ID=\"" + std::to_string(id) + "\" POS_X=\"" + std::to_string(x) + "\" POS_Y=\"" + std::to_string(y) +
           "\" WIDTH=\"" + std::to_string(w) + "\" HEIGHT=\"" + std::to_string(h) + "\">" + rest + "</FIELD>";
  };
  std::string fields;
  fields += field(901, 2000, 2000, 96000, 1000);
  fields += field(902, 2000, 4000, 20000, 10000, "<ATTRS FRAME=\"4\"/>");
  fields += field(73, 24000, 4000, 70000, 8000, "<ATTRS FONT=\"3\"/>");
  fields += field(904, 24000, 13000, 40000, 6000, "<ATTRS FONT=\"2\"/><DATA TEXT=\"Frei\"/>");
  fields += field(911, 66000, 13000, 30000, 6000, "<ATTRS/><DATA TEXT=\"Einfach\"/>");
  fields += field(134, 2000, 20000, 40000, 6000);
  fields += field(51, 44000, 20000, 10000, 6000);
  fields += field(907, 56000, 20000, 10000, 6000, "<ATTRS/><DATA RSCID=\"2\"/>");
  fields += field(229, 68000, 20000, 10000, 6000);
  fields += field(36, 80000, 20000, 18000, 6000);
  // Three codes take the project's structures 1 to 3, the others none.
  const struct {
    int id;
    const char* data;
  } codes[] = {{31, ""},
               {32, "<DATA CODE_ID=\"15\" CODE_DOTS=\"3\" CODE_CS_NUMBER=\"1\"/>"},
               {33, "<DATA CODE_ID=\"5\" CODE_DOTS=\"2\" CODE_RATIO=\"2\" CODE_CS_NUMBER=\"2\"/>"},
               {34, "<DATA CODE_ID=\"3\" CODE_DOTS=\"3\" CODE_FLAGS=\"8\" CODE_CS_NUMBER=\"3\"/>"},
               {35, ""}, {211, ""}, {212, ""}};
  for (int i = 0; i < 7; ++i)
    fields += field(codes[i].id, 2000 + (i % 2) * 49000, 28000 + (i / 2) * 30000, 46000, 28000,
                    std::string("<ATTRS/>") + codes[i].data);
  // The variables' contents, as the label keeps them.
  std::string vars = "<VARLIST>";
  vars += "<VARIABLE VARID=\"73\" FIELDTYPE=\"4\"><DATA TEXT=\"Bergkäse würzig\"/></VARIABLE>";
  vars += "<VARIABLE VARID=\"51\" FIELDTYPE=\"7\"><DATA RSCID=\"1\"/></VARIABLE>";
  vars += "</VARLIST>";
  return "<?xml version=\"1.0\"?>\n<dataroot><LAYOUT DEVICE_TYPE=\"6\" DPM=\"12000\" LABEL_X=\"100000\" LABEL_Y=\"150000\" "
         "SIZE_X=\"100000\" SIZE_Y=\"150000\" ID=\"" + std::to_string(kRoundTripLabel) + "\" NAME=\"Lager\">" + fields + vars +
         "</LAYOUT></dataroot>\n";
}

std::string RoundTripStructure(int number, int symbology, const std::string& name, const std::string& constant) {
  return "<CODESTRUCTURE NUMMER=\"" + std::to_string(number) + "\" BEZEICHNUNG=\"" + name + "\" CODETYP=\"" +
         std::to_string(symbology) + "\" DEVICETYP=\"64\"><AUFBAUVORSCHRIFT CODEINHALT=\"2\" WERT=\"" + constant +
         "\"/></CODESTRUCTURE>";
}

// What a field is, as far as the label says: its variable, place, attributes and content.
struct FieldView {
  VariableId id = 0;
  std::string name;
  Rect dots{};
  std::vector<std::int32_t> attrs;
  std::u16string text;
  std::int64_t number = -1;
  std::vector<std::int64_t> code;
  int symbology = -1;
  std::size_t structureLines = 0;

  bool operator==(const FieldView&) const = default;
};

void PrintTo(const FieldView& f, std::ostream* os) {
  *os << f.id << " '" << f.name << "' " << f.dots.left << "," << f.dots.top << "," << f.dots.right << ","
      << f.dots.bottom << " text '" << qel::Utf16ToUtf8(f.text) << "' number " << f.number << " code";
  for (auto v : f.code) *os << " " << v;
  *os << " symbology " << f.symbology << " lines " << f.structureLines;
}

std::vector<FieldView> FieldViews(CLabel& label, CCombination& combination) {
  std::vector<FieldView> out;
  std::vector<CLayoutField*> fields;
  label.GetFieldList(fields, false, false);
  for (CLayoutField* f : fields) {
    FieldView v;
    const CLayoutFieldVar* var = f->GetVariable();
    v.id = var ? var->GetVariableId() : 0;
    v.name = var ? qel::Utf16ToUtf8(var->GetName()) : "";
    v.dots = f->GetRectDots();
    for (int i = 0; i < qel::kFieldAttrCount; ++i) v.attrs.push_back(*f->GetFieldAttrs()->AttrAt(i));
    const CGofLayFieldData* data = f->GetData();
    if (const auto* t = dynamic_cast<const CGofLayFieldTextBase*>(data)) v.text = t->GetText();
    if (const auto* n = dynamic_cast<const CGofLayFieldNumberData*>(data)) v.number = n->GetNumber();
    if (const auto* c = dynamic_cast<const CGofLayFieldCodeData*>(data)) {
      for (auto key : {CGofLayFieldCodeData::CODE_ID, CGofLayFieldCodeData::CODE_DOTS, CGofLayFieldCodeData::CODE_FLAGS,
                       CGofLayFieldCodeData::CODE_COLS, CGofLayFieldCodeData::CODE_CORR_LEV,
                       CGofLayFieldCodeData::CODE_RATIO})
        v.code.push_back(c->GetValue(key));
      CCodeStructure* cs = combination.GetCodeStructureManager()->GetCodeStructure(
          static_cast<std::int32_t>(v.id), static_cast<std::int32_t>(var->GetCodeStructureNumber()));
      if (cs) {
        v.symbology = cs->GetSymbology();
        v.structureLines = cs->GetLines(CCodeStructure::kPartFirst).size();
      }
    }
    out.push_back(std::move(v));
  }
  return out;
}

// Label 41: PDF417 symbols of one structure, three of them fitted to their field (columns
// chosen, columns above what fits, turned by 90 degrees), one of fixed columns.
constexpr int kPdfLabel = 41;
constexpr const char* kPdfText = "LAGER-PDF417-2026 Charge 4711";

std::string PdfLabelXml() {
  const struct {
    int id, x, y, w, h;
    const char* attrs;
    const char* data;
  } fields[] = {
      {31, 2000, 2000, 60000, 30000, "<ATTRS/>", "CODE_COLS=\"0\""},
      {32, 2000, 36000, 40000, 30000, "<ATTRS/>", "CODE_COLS=\"8\""},
      {33, 66000, 36000, 30000, 60000, "<ATTRS ROTATION=\"2\"/>", "CODE_COLS=\"0\""},
      {34, 2000, 100000, 90000, 30000, "<ATTRS/>", "CODE_COLS=\"3\" CODE_FLAGS=\"131072\""},
  };
  std::string xml = "<?xml version=\"1.0\"?>\n<dataroot><LAYOUT DEVICE_TYPE=\"6\" DPM=\"12000\" LABEL_X=\"100000\" "
                    "LABEL_Y=\"150000\" SIZE_X=\"100000\" SIZE_Y=\"150000\" ID=\"" + std::to_string(kPdfLabel) +
                    "\" NAME=\"PDF\">";
  for (const auto& f : fields)
    xml += "<FIELD ID=\"" + std::to_string(f.id) + "\" POS_X=\"" + std::to_string(f.x) + "\" POS_Y=\"" +
           std::to_string(f.y) + "\" WIDTH=\"" + std::to_string(f.w) + "\" HEIGHT=\"" + std::to_string(f.h) + "\">" +
           f.attrs + "<DATA CODE_ID=\"8\" CODE_DOTS=\"3\" CODE_CORR_LEV=\"2\" CODE_CS_NUMBER=\"4\" " + f.data + "/></FIELD>";
  return xml + "</LAYOUT></dataroot>\n";
}

class LabelRoundTrip : public VyExchange {
 protected:
  // The project with the label, its logos and structures, made as the shell makes it.
  std::string MakeProject(const std::string& name) {
    const std::string path = File(name);
    EXPECT_EQ(Tool("new", {path, "6"}).code, 0);
    // The logos and structures first: the label links what it uses as it comes.
    std::vector<std::string> files{path};
    files.push_back(qeltest::Write(dir_, "dm.xml", RoundTripStructure(1, 321, "Lager DM", "LAGER-DM-2026")));
    files.push_back(qeltest::Write(dir_, "c39.xml", RoundTripStructure(2, 305, "Lager 39", "LAGER39")));
    files.push_back(qeltest::Write(dir_, "c128.xml", RoundTripStructure(3, 303, "Lager 128", "LAGER128")));
    for (int n : {1, 2}) {
      CGofLogo logo = FrameLogo(n, 4 + 2 * n, u"Logo");
      std::vector<std::uint8_t> bytes(logo.GetFileData(nullptr, 0));
      logo.GetFileData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
      char fileName[16];
      std::snprintf(fileName, sizeof fileName, "icn%05d", n);
      files.push_back(qeltest::Write(dir_, fileName, std::string(bytes.begin(), bytes.end())));
    }
    files.push_back(qeltest::Write(dir_, "label.xml", RoundTripLabelXml()));
    const qeltest::ToolResult r = Tool("add", files);
    EXPECT_EQ(r.code, 0) << r.err;
    return path;
  }
  void ExpectSameLabel(const std::string& from, const std::string& to, int number) {
    CSolution a, b;
    ASSERT_TRUE(a.Load(qel::U16(from)));
    ASSERT_TRUE(b.Load(qel::U16(to)));
    auto* la = static_cast<CHalvornLabel*>(a.FindResource(kResourceLabel, kRoundTripLabel));
    auto* lb = static_cast<CHalvornLabel*>(b.FindResource(kResourceLabel, number));
    ASSERT_NE(la, nullptr);
    ASSERT_NE(lb, nullptr);
    std::unique_ptr<CLabel> original = GetLabelXmlCodec()->Load(6, a.GetCombination(), la->GetLayoutXml());
    std::unique_ptr<CLabel> back = GetLabelXmlCodec()->Load(6, b.GetCombination(), lb->GetLayoutXml());
    ASSERT_NE(original, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetLayoutAttrs().DPM, 12000);
    EXPECT_EQ(back->GetLayoutAttrs().LABEL_X, 100000);
    EXPECT_EQ(back->GetLayoutAttrs().LABEL_Y, 150000);
    const std::vector<FieldView> fa = FieldViews(*original, *a.GetCombination()), fb = FieldViews(*back, *b.GetCombination());
    ASSERT_EQ(fa.size(), 17u);
    ASSERT_EQ(fb.size(), fa.size());
    for (std::size_t i = 0; i < fa.size(); ++i) {
      FieldView expected = fa[i];
      // A barcode without a structure comes back with the one its definition spells out,
      // which gives the same content.
      if (expected.symbology < 0 && fb[i].symbology >= 0) {
        expected.symbology = fb[i].symbology;
        expected.structureLines = fb[i].structureLines;
      }
      // The format has no bit for the plain text line: with the human-readable text of these
      // codes the reader sets it.
      if (!expected.code.empty() && (expected.code[2] & kCodeFlagText) &&
          std::set<int>{302, 303, 304, 305, 315, 316}.count(expected.symbology))
        expected.code[2] |= kCodeFlagPlainText;
      EXPECT_EQ(fb[i], expected) << i;
    }
    // And it prints as it did.
    ASSERT_EQ(Tool("render", {from, std::to_string(kRoundTripLabel), File("a.pbm")}).code, 0);
    const qeltest::ToolResult r = Tool("render", {to, std::to_string(number), File("b.pbm")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "17 fields, 17 drawn, 1200 x 1800 dots\n");
    // Dot for dot, but for the clock, which shows the time of each run.
    std::string bitsA, bitsB;
    const qeltest::Bitmap1View va = qeltest::ReadPbm(qeltest::Read(File("a.pbm")), bitsA);
    const qeltest::Bitmap1View vb = qeltest::ReadPbm(qeltest::Read(File("b.pbm")), bitsB);
    ASSERT_EQ(va.width, 1200);
    ASSERT_EQ(vb.width, va.width);
    ASSERT_EQ(vb.height, va.height);
    const Rect clock = original->GetFieldAt(9)->GetRectDots();
    ASSERT_EQ(original->GetFieldAt(9)->GetKind(), kLayClock);
    int differing = 0, ink = 0;
    for (int y = 0; y < va.height; ++y)
      for (int x = 0; x < va.width; ++x) {
        if (x >= clock.left && x < clock.right && y >= clock.top && y < clock.bottom) continue;
        differing += va.dot(x, y) != vb.dot(x, y);
        ink += va.dot(x, y);
      }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(ink, 10000);
  }
  // The PDF417 label in a project of its own.
  std::string MakePdfProject(const std::string& name) {
    const std::string path = File(name);
    EXPECT_EQ(Tool("new", {path, "6"}).code, 0);
    const qeltest::ToolResult r =
        Tool("add", {path, qeltest::Write(dir_, "pdf.xml", RoundTripStructure(4, 311, "Lager PDF", kPdfText)),
                     qeltest::Write(dir_, "pdf-label.xml", PdfLabelXml())});
    EXPECT_EQ(r.code, 0) << r.err;
    return path;
  }
  // The label printer "Drucker" of the stand-in's LP1.
  void AddPrinter(const std::string& project) {
    CSolution s;
    ASSERT_TRUE(s.Load(qel::U16(project)));
    auto* d = new CHalvornDeviceVy;
    d->SetNumber(s.GetCombination()->GetNextFreeNumber(kResourceDevice, false));
    d->SetName(u"Drucker");
    d->NUX_NAME = u"LP1";
    d->RVT = 940;
    ASSERT_TRUE(s.GetCombination()->AddResource(d, nullptr));
    ASSERT_TRUE(s.Save(qel::U16(project)));
  }
  // The label that came back draws every symbol as the one sent did, dot for dot, and a
  // reader reads the text in each.
  void ExpectSamePdfSymbols(const std::string& from, const std::string& to, int number) {
    qeltest::ToolResult r = Tool("render", {from, std::to_string(kPdfLabel), File("a.pbm")});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.out, "4 fields, 4 drawn, 1200 x 1800 dots\n");
    r = Tool("render", {to, std::to_string(number), File("b.pbm")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "4 fields, 4 drawn, 1200 x 1800 dots\n");
    std::string bitsA, bitsB;
    const qeltest::Bitmap1View va = qeltest::ReadPbm(qeltest::Read(File("a.pbm")), bitsA);
    const qeltest::Bitmap1View vb = qeltest::ReadPbm(qeltest::Read(File("b.pbm")), bitsB);
    ASSERT_EQ(vb.width, va.width);
    ASSERT_EQ(vb.height, va.height);
    int differing = 0;
    for (int y = 0; y < va.height; ++y)
      for (int x = 0; x < va.width; ++x) differing += va.dot(x, y) != vb.dot(x, y);
    EXPECT_EQ(differing, 0);
    // Each field's dots alone, for the reader: 12 dots per mm.
    CSolution b;
    ASSERT_TRUE(b.Load(qel::U16(to)));
    auto* lb = static_cast<CHalvornLabel*>(b.FindResource(kResourceLabel, number));
    ASSERT_NE(lb, nullptr);
    std::unique_ptr<CLabel> back = GetLabelXmlCodec()->Load(6, b.GetCombination(), lb->GetLayoutXml());
    ASSERT_NE(back, nullptr);
    std::vector<CLayoutField*> fields;
    back->GetFieldList(fields, false, false);
    ASSERT_EQ(fields.size(), 4u);
    for (CLayoutField* f : fields) {
      const Rect d = f->GetRectDots();
      const int w = d.right - d.left, h = d.bottom - d.top, stride = (w + 7) / 8;
      std::string crop(static_cast<std::size_t>(stride * h), '\0');
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (vb.dot(d.left + x, d.top + y)) crop[static_cast<std::size_t>(y * stride + x / 8)] |= static_cast<char>(0x80 >> (x % 8));
      const qeltest::Bitmap1View field{w, h, stride, reinterpret_cast<const std::uint8_t*>(crop.data())};
      const qeltest::Decoded decoded = qeltest::DecodeBitmap(field, ZXing::BarcodeFormat::PDF417, 1, 12);
      EXPECT_TRUE(decoded.ok) << f->GetVariable()->GetVariableId();
      EXPECT_EQ(decoded.text, kPdfText) << f->GetVariable()->GetVariableId();
    }
  }
};

TEST_F(LabelRoundTrip, PdfFittedToItsFieldComesBackAsItWasDrawn) {
  StartServer("[device LP1]\ncategory=2\nversion=20.00\n");
  const std::string from = MakePdfProject("from.qel");
  const std::string to = File("to.qel");
  ASSERT_EQ(Tool("new", {to, "6"}).code, 0);
  AddPrinter(from);
  AddPrinter(to);
  qeltest::ToolResult r = Tool("send", {from, "Drucker", std::to_string(kPdfLabel)});
  ASSERT_EQ(r.code, 0) << r.err;
  r = Tool("fetch", {to, "Drucker"});
  ASSERT_EQ(r.code, 0) << r.err;
  ExpectSamePdfSymbols(from, to, kPdfLabel);

  // Saved as VyNet and opened again.
  r = Tool("export-vynet", {from, std::to_string(kPdfLabel), File("pdf.txt")});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string again = File("again.qel");
  ASSERT_EQ(Tool("new", {again, "6"}).code, 0);
  r = Tool("import-vynet", {File("pdf.txt"), again});
  ASSERT_EQ(r.code, 0) << r.err;
  CSolution s;
  ASSERT_TRUE(s.Load(qel::U16(again)));
  ResourceList labels;
  s.ListResources(labels, kResourceLabel, false);
  ASSERT_EQ(labels.size(), 1u);
  ExpectSamePdfSymbols(from, again, labels[0]->GetNumber());
}

TEST_F(LabelRoundTrip, ThroughADeviceEveryFieldComesBack) {
  StartServer("[device LP1]\ncategory=2\nversion=20.00\n");
  const std::string from = MakeProject("from.qel");
  const std::string to = File("to.qel");
  ASSERT_EQ(Tool("new", {to, "6"}).code, 0);
  AddPrinter(from);
  AddPrinter(to);
  qeltest::ToolResult r = Tool("send", {from, "Drucker", std::to_string(kRoundTripLabel)});
  ASSERT_EQ(r.code, 0) << r.err;
  r = Tool("fetch", {to, "Drucker"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "3 resources listed, fetched from Drucker\n");
  ExpectSameLabel(from, to, kRoundTripLabel);
}

TEST_F(LabelRoundTrip, AsVyNetFileEveryFieldComesBack) {
  const std::string from = MakeProject("from.qel");
  qeltest::ToolResult r = Tool("export-vynet", {from, std::to_string(kRoundTripLabel), File("label.txt")});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string to = File("to.qel");
  ASSERT_EQ(Tool("new", {to, "6"}).code, 0);
  // A VyNet label file holds no logos: the project has its own.
  ASSERT_EQ(Tool("add", {to, File("icn00001"), File("icn00002")}).code, 0);
  r = Tool("import-vynet", {File("label.txt"), to});
  ASSERT_EQ(r.code, 0) << r.err;
  CSolution b;
  ASSERT_TRUE(b.Load(qel::U16(to)));
  ResourceList labels;
  b.ListResources(labels, kResourceLabel, false);
  ASSERT_EQ(labels.size(), 1u);
  ExpectSameLabel(from, to, labels[0]->GetNumber());
}

}  // namespace
