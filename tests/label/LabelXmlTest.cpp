// Label XML: a label written in both forms and read back into a new label field by field,
// the file form judged by xmllint; how numbers, names and the device type are read; which
// "FIELD", "ATTRS", "DATA" and "VARIABLE" elements a reader takes and which it drops.
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "LabelFileFixture.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "foundation/TextConv.h"
#include "label/LabelXml.h"
#include "platform/File.h"
#include "support/RunProgram.h"

namespace {

using namespace labeltest;
using qel::U16;
using C = CGofLayFieldCodeData;

constexpr VariableId kLine = 901, kText = 904, kCode = 906;

// The field must be of a text kind; on another kind the cast gives null.
std::u16string TextOf(const CLayoutField* f) { return dynamic_cast<const CGofLayFieldTextBase*>(f->GetData())->GetText(); }

class LabelXml : public EngineWithFonts {
 protected:
  // What xmllint makes of an XPath expression on the file.
  std::string XPath(const std::string& file, const std::string& expr) {
    // The answer goes through a file in the test's folder, which each call overwrites.
    const std::string out = dir_.file("xpath.out");
    EXPECT_EQ(qeltest::RunProgram({"xmllint", "--xpath", expr, file}, {"/dev/null", out, "/dev/null"}), 0) << expr;
    std::string r = qeltest::ReadAll(out);
    // xmllint ends its answer with a line break. It is removed so that results can be compared
    // exactly.
    if (!r.empty() && r.back() == '\n') r.pop_back();
    return r;
  }
  std::string WriteText(const std::u16string& text, const std::string& name) {
    const std::string path = dir_.file(name);
    EXPECT_TRUE(plat::WriteFileAtomic(path, qel::Utf16ToUtf8(text)));
    return path;
  }
  // A label of the type read from the text.
  std::unique_ptr<CLabel> Read(const std::u16string& text, FileEnvironment& env, DeviceType type = kDeviceVy) {
    // The label keeps using env, so env must outlive it. A failed read is reported with the text,
    // but the label is returned all the same.
    auto label = std::make_unique<CLabel>(FileLabelAttrs(type), &env);
    EXPECT_TRUE(CXmlLabel().LoadXmlString(text, label.get())) << qel::Utf16ToUtf8(text);
    return label;
  }

  FileEnvironment env_{kDeviceVy};
};

TEST_F(LabelXml, BothFormsWriteTheVisibleFieldsAndReadBack) {
  CLabel label(FileLabelAttrs(kDeviceVy), &env_);
  CLayoutAttrs attrs = label.GetLayoutAttrs();
  // A negative number, to see how the sign gets through the file.
  attrs.ADJUST_X = -500;
  // Letters outside ASCII and the characters XML has to escape.
  attrs.NAME = u"Käse & <Brot>";
  label.ApplyLayoutAttrs(attrs);
  label.SetDecorativeLabelFile(u"/stock/rahmen.bmp");
  label.SetShowDecorativeLabel(1);
  CLayoutField* text = PutField(label, kText, Rect{2000, 2000, 40000, 10000});
  CLayoutField* hidden = PutField(label, kLine, Rect{2000, 12000, 40000, 13000});
  CLayoutField* code = PutField(label, kCode, Rect{2000, 20000, 78000, 58000});
  ASSERT_TRUE(text && hidden && code);
  // Hides the middle one of three fields. It is not written, so FIELD[2] is the bar code and two
  // fields come back.
  hidden->SetHidden(true);
  text->GetFieldAttrs()->FONT = 2;
  // XML readers turn a plain line break inside an attribute into blanks, so this text survives
  // only if the break is written as character references.
  dynamic_cast<CGofLayFieldTextBase*>(text->GetData())->SetText(u"AB12\r\nÄ");
  auto* record = dynamic_cast<C*>(code->GetData());
  record->SetCodeString(u"4006381333931");
  // The structure number belongs to the variable and not to the field's record, so it has to find
  // its way back to the new label's variable.
  code->GetVariable()->SetCodeStructureNumber(5);

  const std::string file = dir_.file("label.xml");
  ASSERT_TRUE(CXmlLabel().SaveFile(U16(file), &label));
  std::u16string xml;
  ASSERT_TRUE(CXmlLabel().GetXml(&label, &xml));
  EXPECT_EQ(xml.rfind(u"<LAYOUT ", 0), 0u) << "the text form is the element alone";
  const std::string textForm = WriteText(xml, "text.xml");

  // The outside reader's view of both forms.
  EXPECT_EQ(qeltest::RunProgram({"xmllint", "--noout", file}), 0);
  EXPECT_EQ(qeltest::RunProgram({"xmllint", "--noout", textForm}), 0);
  EXPECT_EQ(XPath(file, "count(/dataroot/LAYOUT/FIELD)"), "2");
  EXPECT_EQ(XPath(file, "string(/dataroot/LAYOUT/FIELD[1]/@ID)"), "904");
  EXPECT_EQ(XPath(file, "string(/dataroot/LAYOUT/FIELD[2]/@TYPE)"), "6");
  EXPECT_EQ(XPath(file, "name(/dataroot/LAYOUT/*[last()])"), "VARLIST");
  // Negative numbers are written as unsigned 32-bit values: 4294967296 - 500.
  EXPECT_EQ(XPath(file, "string(/dataroot/LAYOUT/@ADJUST_X)"), "4294966796");
  EXPECT_EQ(XPath(file, "string(/dataroot/LAYOUT/@ENCODING)"), "UTF-8");
  // The file holds width and height instead of the right and lower edge: 40000 - 2000.
  EXPECT_EQ(XPath(file, "string(/dataroot/LAYOUT/FIELD[1]/@WIDTH)"), "38000");
  EXPECT_EQ(XPath(textForm, "string(/LAYOUT/@NAME)"), "Käse & <Brot>");
  // The list holds each variable of the label's database, whether a field uses it or not.
  EXPECT_EQ(XPath(textForm, "count(/LAYOUT/VARLIST/VARIABLE)"), std::to_string(env_.db->GetVariableCount()));

  // The same checks run on the bare element and on the saved file, read back from UTF-8.
  for (const std::u16string& source : {xml, [&] {
         std::string bytes;
         plat::ReadWholeFile(file, bytes);
         return qel::Utf8ToUtf16(bytes);
       }()}) {
    // A new environment in each round, so nothing set in the first can help the second.
    FileEnvironment env(kDeviceVy);
    std::unique_ptr<CLabel> read = Read(source, env);
    EXPECT_TRUE(read->GetLayoutAttrs().IsEqual(label.GetLayoutAttrs()));
    EXPECT_EQ(read->GetDecorativeLabelFile(), u"/stock/rahmen.bmp");
    EXPECT_EQ(read->GetShowDecorativeLabel(), 1);
    ASSERT_EQ(read->GetFieldCount(false), 2);
    const CLayoutField* t = read->GetFieldAt(0);
    const CLayoutField* c = read->GetFieldAt(1);
    EXPECT_EQ(t->GetVariable()->GetVariableId(), kText);
    EXPECT_EQ(t->GetRect(), text->GetRect());
    EXPECT_EQ(TextOf(t), u"AB12\r\nÄ");
    for (int i = 0; i < kFieldAttrCount; ++i) EXPECT_EQ(*t->GetFieldAttrs()->AttrAt(i), *text->GetFieldAttrs()->AttrAt(i));
    EXPECT_EQ(c->GetRect(), code->GetRect());
    const std::uint8_t* b = nullptr;
    std::size_t n = 0;
    dynamic_cast<const C*>(c->GetData())->GetCodeBytes(&b, &n);
    // The code comes as a pointer with a length, so the string is built from both and not up to a
    // zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), n), "4006381333931");
    EXPECT_EQ(c->GetVariable()->GetCodeStructureNumber(), 5u);
  }
}

TEST_F(LabelXml, NumbersNamesAndTheDeviceType) {
  struct Case {
    const char* value;
    std::int32_t read;
  };
  // The unsigned form wraps back to its negative value, reading stops at the first character that
  // is no digit, leading blanks are skipped, and an empty value is 0. A number too large for 32
  // bits does not wrap; it ends as 4294967295, which is -1 when signed.
  const Case cases[] = {{"4294966796", -500}, {"-500", -500}, {"12mm", 12}, {"", 0}, {"  7", 7}, {"99999999999", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto label = Read(U16(std::string("<LAYOUT DEVICE_TYPE=\"2\" ADJUST_X=\"") + c.value + "\"/>"), env_);
    EXPECT_EQ(label->GetLayoutAttrs().ADJUST_X, c.read);
  }
  // The old number of the Ry type; a name never holds folder separators; names in any case.
  auto label = Read(u"<dataroot><layout device_type='256' Name='Brot/Käse\\2' label_x='50000'/></dataroot>", env_);
  EXPECT_EQ(label->GetLayoutAttrs().DEVICE_TYPE, kDeviceRy);
  // Both kinds of slash are dropped, and the letters around them close up.
  EXPECT_EQ(label->GetLayoutAttrs().NAME, u"BrotKäse2");
  EXPECT_EQ(label->GetLayoutAttrs().LABEL_X, 50000);
}

TEST_F(LabelXml, FieldsAttributesAndDataTheReaderTakes) {
  // Lower-case names; a field without POS_X; one of width 0 and one of an unknown variable
  // dropped; FONT on a line ignored; a comment between the elements skipped.
  const std::u16string xml =
      u"<layout device_type='2'>"
      u"<field id='904' pos_y='1000' width='20000' height='8000'><!-- note --><attrs font='3' frame='1'/>"
      u"<data text='XY'/></field>"
      u"<FIELD ID='904' POS_X='1000' POS_Y='1000' WIDTH='0' HEIGHT='8000'/>"
      u"<FIELD ID='4711' POS_X='1000' POS_Y='1000' WIDTH='9000' HEIGHT='8000'/>"
      u"<FIELD ID='901' POS_X='1000' POS_Y='20000' WIDTH='9000' HEIGHT='1000'><ATTRS FONT='3'/></FIELD>"
      u"</layout>";
  auto label = Read(xml, env_);
  // Four FIELD elements give two fields; a dropped one does not keep the reader from the next.
  ASSERT_EQ(label->GetFieldCount(false), 2);
  const CLayoutField* text = label->GetFieldAt(0);
  // The missing POS_X counts as 0. Right and lower edge are position plus size: 0 + 20000 and 1000
  // + 8000.
  EXPECT_EQ(text->GetRect(), (Rect{0, 1000, 20000, 9000}));
  EXPECT_EQ(text->GetFieldAttrs()->FONT, 3);
  EXPECT_EQ(TextOf(text), u"XY");
  const CLayoutField* line = label->GetFieldAt(1);
  // ATTR_MIXED stands for an attribute this kind of field does not have. The 3 in the file must
  // not replace it, or the writer would put it out again.
  EXPECT_EQ(line->GetFieldAttrs()->FONT, ATTR_MIXED);

  // An attribute the kind lacks is not written.
  std::u16string written;
  ASSERT_TRUE(CXmlLabel().GetXml(label.get(), &written));
  const std::string file = WriteText(written, "line.xml");
  EXPECT_EQ(XPath(file, "count(/LAYOUT/FIELD[2]/ATTRS/@FONT)"), "0");
  EXPECT_EQ(XPath(file, "count(/LAYOUT/FIELD[1]/ATTRS/@FONT)"), "1");
}

TEST_F(LabelXml, RyLabelsReadOnlyTheirBarcodeData) {
  FileEnvironment ry(kDeviceRy);
  auto label = Read(u"<LAYOUT DEVICE_TYPE='8'>"
                    u"<FIELD ID='904' POS_X='1000' POS_Y='1000' WIDTH='20000' HEIGHT='8000'><DATA TEXT='XY'/></FIELD>"
                    u"<FIELD ID='906' POS_X='1000' POS_Y='20000' WIDTH='60000' HEIGHT='30000'>"
                    u"<DATA CODE_ID='0' CODE_CS_NUMBER='9'/></FIELD></LAYOUT>",
                    ry, kDeviceRy);
  ASSERT_EQ(label->GetFieldCount(false), 2);
  // The text a new field of the variable starts with, not the file's.
  auto fresh = CLayoutFieldFactory::CreateField(label.get(), 904, Rect{0, 0, 9000, 9000});
  // The start text is taken from a field made on the spot, so the check does not depend on what
  // the database holds.
  EXPECT_EQ(TextOf(label->GetFieldAt(0)), TextOf(fresh.get()));
  EXPECT_NE(TextOf(label->GetFieldAt(0)), u"XY");
  // The bar code's DATA is read, and its CODE_CS_NUMBER ends at the variable.
  EXPECT_EQ(label->GetFieldAt(1)->GetVariable()->GetCodeStructureNumber(), 9u);
}

TEST_F(LabelXml, VariablesTakeTheirDefaultsByTheirOwnKind) {
  auto label = Read(u"<LAYOUT DEVICE_TYPE='2'><VARLIST>"
                    u"<VARIABLE VARID='7' FIELDTYPE='6'><DATA TEXT='2,99'/></VARIABLE>"
                    u"<VARIABLE VARID='4711' FIELDTYPE='4'><DATA TEXT='x'/></VARIABLE>"
                    u"</VARLIST></LAYOUT>",
                    env_);
  // FIELDTYPE claims 6, the number of a bar code, but the variable in the database is a text. Its
  // own kind decides how DATA is read, so the text arrives.
  const auto* price = dynamic_cast<const CGofLayFieldTextBase*>(label->FindVariable(kVarPrice)->GetDefaultData());
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->GetText(), u"2,99");
  // An id the database lacks is skipped; reading a file adds no variable.
  EXPECT_EQ(label->FindVariable(4711), nullptr);
  // The combination's own database is the label's copy's source, untouched.
  EXPECT_EQ(dynamic_cast<const CGofLayFieldTextBase*>(env_.db->FindVariable(kVarPrice, kDeviceVy)->GetDefaultData())->GetText(),
            u"180");
}

TEST_F(LabelXml, LayoutsAFileHoldsAndTextsThatFail) {
  const std::string file = dir_.file("two.xml");
  ASSERT_TRUE(plat::WriteFileAtomic(file, "<?xml version=\"1.0\"?><dataroot><LAYOUT DEVICE_TYPE='2' NAME='A'/>"
                                          "<LAYOUT DEVICE_TYPE='2' NAME='B'/></dataroot>"));
  std::list<std::unique_ptr<CLabel>> labels;
  // Here the reader makes the labels itself and needs the environment for them, unlike
  // LoadXmlString, which fills a label it is given.
  ASSERT_TRUE(CXmlLabel(&env_).LoadFile(U16(file), &labels));
  ASSERT_EQ(labels.size(), 2u);
  // Each label goes to the front of the list, so the last one in the file comes first.
  EXPECT_EQ(labels.front()->GetLayoutAttrs().NAME, u"B");
  EXPECT_EQ(labels.back()->GetLayoutAttrs().NAME, u"A");
  // Labels from a file come with their engine side built.
  EXPECT_NE(labels.back()->GetDeviceLayout(), nullptr);
  std::string bytes;
  plat::ReadWholeFile(file, bytes);
  // A single label reading a text with two layouts takes the first.
  EXPECT_EQ(Read(U16(bytes), env_)->GetLayoutAttrs().NAME, u"A");

  qeltest::CaptureMessages messages;
  CLabel label(FileLabelAttrs(kDeviceVy), &env_);
  EXPECT_FALSE(CXmlLabel().LoadXmlString(u"<LAYOUT", &label));
  // Only text that does not parse raises a message. No LAYOUT element, an empty text, a missing
  // file and a null label fail silently, so the count is still 1 at the end.
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.caption(0), "Parse Error");
  EXPECT_FALSE(CXmlLabel().LoadXmlString(u"<dataroot/>", &label));
  EXPECT_FALSE(CXmlLabel().LoadXmlString(u"", &label));
  EXPECT_FALSE(CXmlLabel(&env_).LoadFile(U16(dir_.file("none.xml")), &labels));
  EXPECT_FALSE(CXmlLabel().SaveFile(U16(dir_.file("x.xml")), nullptr));
  EXPECT_EQ(messages.count(), 1u);
}

TEST_F(LabelXml, ALabelBeyondTheEnginesSizeIsRefusedAsItIsRead) {
  // 2 m at 80 dots per millimetre: 160000 dots, more than the engine's 16-bit rectangle; the
  // label beside it reads.
  const std::string file = dir_.file("huge.xml");
  ASSERT_TRUE(plat::WriteFileAtomic(file, "<dataroot><LAYOUT DEVICE_TYPE='2' DPM='80000' LABEL_X='2000000' "
                                          "LABEL_Y='2000000' ID='5' NAME='Riese'><FIELD ID='901' POS_X='0' POS_Y='0' "
                                          "WIDTH='1000' HEIGHT='1000'/></LAYOUT><LAYOUT DEVICE_TYPE='2' ID='6'/></dataroot>"));
  qeltest::CaptureMessages messages;
  std::list<std::unique_ptr<CLabel>> labels;
  // One refused label does not make the whole file fail; the caller sees it from the length of the
  // list and from the message.
  ASSERT_TRUE(CXmlLabel(&env_).LoadFile(U16(file), &labels));
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels.front()->GetLayoutAttrs().ID, 6);
  ASSERT_EQ(messages.count(), 1u);
  // Compares the start of the message only; rfind from position 0 cannot match further on.
  EXPECT_EQ(messages.text(0).rfind("Das Etikett 5 'Riese' hat keine mögliche Größe: Layout 2000000 x 2000000 µm", 0), 0u)
      << messages.text(0);
}

// The document a label reads into; it counts what it is told.
class CountingDocument : public CLabelDocument {
 public:
  void SetModified(bool m) override { modified = m; }
  bool IsModified() const override { return modified; }
  void UpdateAllViews() override {}
  void InvalidateViews(const Rect*) override {}
  // Starts as true, so the test can see the label reset it.
  bool modified = true;
};

// The label's own XML operations: the reader's text in, the document left unmodified, and the
// engine side built anew on request even when the text is refused.
TEST_F(LabelXml, LabelReadsAndWritesItsOwnXml) {
  CLabel label(FileLabelAttrs(kDeviceVy), &env_);
  ASSERT_TRUE(PutField(label, kText, Rect{2000, 2000, 40000, 10000}));
  std::u16string xml;
  ASSERT_TRUE(label.GetXml(&xml));
  const std::string file = dir_.file("own.xml");
  ASSERT_TRUE(label.SaveXmlFile(U16(file)));
  EXPECT_EQ(XPath(file, "string(/dataroot/LAYOUT/FIELD[1]/@ID)"), "904");

  for (const bool good : {true, false}) {
    SCOPED_TRACE(good ? "good text" : "refused text");
    // Made anew in each round, so messages of one round do not count in the other.
    qeltest::CaptureMessages messages;
    // Declared before the label that points to it, so it is destroyed after it.
    CountingDocument document;
    CLabel read(kDeviceVy, &env_);
    read.SetDocument(&document);
    // The second argument asks for the engine side to be built after reading.
    EXPECT_EQ(read.LoadFromXml(good ? xml : u"<LAYOUT", true), good);
    EXPECT_FALSE(document.modified);
    // With the refused text the label keeps its own attributes, and the engine side is built from
    // those.
    EXPECT_NE(read.GetDeviceLayout(), nullptr);
    EXPECT_EQ(read.GetFieldCount(true), good ? 1 : 0);
    EXPECT_EQ(messages.empty(), good);  // the reader tells what it refused
    std::u16string again;
    if (good) {
      ASSERT_TRUE(read.GetXml(&again));
      // Writing, reading and writing again gives the same text, so nothing the writer puts out is
      // lost or changed by the reader.
      EXPECT_EQ(again, xml);
    }
  }
}

}  // namespace
