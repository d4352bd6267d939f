// The code-structure XML text: written byte for byte as expected, read back to the same
// structure, and hostile texts refused or read without harm.
#include <gtest/gtest.h>

#include <fstream>

#include "StructureFixture.h"
#include "codes/structures/XmlCodestructure.h"
#include "engine/LabelToolRun.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using namespace cstest;

CCodeStructure Sample() {
  CCodeStructure cs = Make(300, {{kKonstante, -1, -1, u"2"}, {kPzOverAll}});
  cs.SetNumber(5);
  cs.SetName(u"Preis & <Gewicht>");
  cs.SetComment(u"Kommentar \"ä\"");
  cs.SetDeviceMask(4);
  cs.GetLines(1)[0].POSITION = 0;
  cs.GetLines(1)[1].POSITION = 1;
  return cs;
}

const char kSampleXml[] =
    "<CODESTRUCTURE NUMMER=\"5\" BEZEICHNUNG=\"Preis &amp; &lt;Gewicht&gt;\" KOMMENTAR=\"Kommentar &quot;ä&quot;\" "
    "CODETYP=\"300\" COMPOSITE=\"4294967295\" DEVICETYP=\"4\" CODELENGTH=\"4294967295\">"
    "<AUFBAUVORSCHRIFT POSITION=\"0\" CODEINHALT=\"2\" STELLEN=\"4294967295\" GEWICHTUNG=\"4294967295\" WERT=\"2\"/>"
    "<AUFBAUVORSCHRIFT POSITION=\"1\" CODEINHALT=\"99\" STELLEN=\"4294967295\" GEWICHTUNG=\"4294967295\" WERT=\"\"/>"
    "</CODESTRUCTURE>";

std::string Xml(const CCodeStructure& cs) {
  std::u16string xml;
  EXPECT_TRUE(cs.GetXml(xml));
  return U8(xml);
}

void ExpectSame(const CCodeStructure& a, const CCodeStructure& b) {
  EXPECT_EQ(a.GetNumber(), b.GetNumber());
  EXPECT_EQ(a.GetName(), b.GetName());
  EXPECT_EQ(a.GetComment(), b.GetComment());
  EXPECT_EQ(a.GetSymbology(), b.GetSymbology());
  EXPECT_EQ(a.GetCompositeSymbology(), b.GetCompositeSymbology());
  EXPECT_EQ(a.GetDeviceMask(), b.GetDeviceMask());
  EXPECT_EQ(a.GetCodeLength(), b.GetCodeLength());
  for (int part : {1, 2}) {
    ASSERT_EQ(a.GetLines(part).size(), b.GetLines(part).size());
    for (std::size_t i = 0; i < a.GetLines(part).size(); ++i) {
      const CCodeStructureLine &x = a.GetLines(part)[i], &y = b.GetLines(part)[i];
      EXPECT_EQ(x.POSITION, y.POSITION);
      EXPECT_EQ(x.CODEINHALT, y.CODEINHALT);
      EXPECT_EQ(x.STELLEN, y.STELLEN);
      EXPECT_EQ(x.GEWICHTUNG, y.GEWICHTUNG);
      EXPECT_EQ(x.WERT, y.WERT);
    }
  }
}

CCodeStructure Read(const std::string& xml, bool expectFound = true) {
  CCodeStructure cs;
  EXPECT_EQ(cs.LoadXmlString(qel::Utf8ToUtf16(xml)), expectFound) << xml;
  return cs;
}

TEST(XmlCodestructure, WritesTheExpectedText) {
  EXPECT_EQ(Xml(Sample()), kSampleXml);
  CCodeStructure empty;
  EXPECT_EQ(Xml(empty),
            "<CODESTRUCTURE NUMMER=\"4294967295\" BEZEICHNUNG=\"\" KOMMENTAR=\"\" CODETYP=\"4294967295\" "
            "COMPOSITE=\"4294967295\" DEVICETYP=\"0\" CODELENGTH=\"4294967295\"/>");
  CCodeStructure composite = Make(317, {{kKonstante, -1, -1, u"A"}}, {{kAi01, 7, 3, u"x"}}, 302);
  composite.SetNumber(65534);
  composite.SetCodeLength(12);
  EXPECT_EQ(Xml(composite),
            "<CODESTRUCTURE NUMMER=\"65534\" BEZEICHNUNG=\"\" KOMMENTAR=\"\" CODETYP=\"317\" COMPOSITE=\"302\" "
            "DEVICETYP=\"0\" CODELENGTH=\"12\">"
            "<AUFBAUVORSCHRIFT POSITION=\"4294967295\" CODEINHALT=\"2\" STELLEN=\"4294967295\" "
            "GEWICHTUNG=\"4294967295\" WERT=\"A\"/>"
            "<AUFBAUVORSCHRIFT2 POSITION=\"4294967295\" CODEINHALT=\"16\" STELLEN=\"7\" GEWICHTUNG=\"3\" WERT=\"x\"/>"
            "</CODESTRUCTURE>");
}

TEST(XmlCodestructure, RoundTrips) {
  const CCodeStructure sample = Sample();
  ExpectSame(Read(kSampleXml), sample);
  CCodeStructure composite = Make(317, {{kKonstante, -1, -1, u"A\tB\r\nC"}}, {{kAi01}, {kKonstante, 7, 3, u"x"}}, 302);
  composite.SetCodeLength(0);
  const CCodeStructure back = Read(Xml(composite));
  ExpectSame(back, composite);
  EXPECT_EQ(Xml(back), Xml(composite));
  CCodeStructure none;
  ExpectSame(Read(Xml(none)), none);  // -1 written as 4294967295 reads back as -1
}

TEST(XmlCodestructure, ControlCharactersOfValuesAreDroppedButTheSeparatorStays) {
  CCodeStructure cs = Make(302, {{kKonstante, -1, -1, u"A\u0018B\u0080C\u0001"}});
  const std::string xml = Xml(cs);
  EXPECT_NE(xml.find("WERT=\"AB\xC2\x80" "C\""), std::string::npos) << xml;
  EXPECT_EQ(U8(Read(xml).GetLines(1).at(0).WERT), "AB\xC2\x80" "C");
}

TEST(XmlCodestructure, WrittenTextIsWellFormedForAnOutsideParser) {
  qeltest::TempDir dir;
  const std::string path = dir.file("cs.xml");
  CCodeStructure cs = Sample();
  cs.GetLines(1)[0].WERT = u"<&>\"' \u0080 \u20AC";
  std::ofstream(path, std::ios::binary) << Xml(cs);
  EXPECT_EQ(labeltool_test::RunTool({"/usr/bin/xmllint", "--noout", "--nonet", path}), 0);
}

TEST(XmlCodestructure, ReadsWhatItFindsAndIgnoresTheRest) {
  // Nested deep inside other elements, the first of two, other children and attributes ignored.
  CCodeStructure cs = Read(
      "<?xml version=\"1.0\"?><a><b x=\"1\"><CODESTRUCTURE NUMMER=\"7\" nummer=\"8\" CODETYP=\"303\" EXTRA=\"1\">"
      "<AUFBAUVORSCHRIFT/><other CODEINHALT=\"3\"/><aufbauvorschrift CODEINHALT=\"4\"/>"
      "<AUFBAUVORSCHRIFT WERT=\"only\"/><AUFBAUVORSCHRIFT2 CODEINHALT=\"5\" STELLEN=\" 12xy\"/></CODESTRUCTURE>"
      "</b><CODESTRUCTURE NUMMER=\"9\"/></a>");
  EXPECT_EQ(cs.GetNumber(), 7);
  EXPECT_EQ(cs.GetSymbology(), 303);
  EXPECT_EQ(cs.GetCompositeSymbology(), -1) << "a missing attribute keeps the initial value";
  EXPECT_EQ(cs.GetDeviceMask(), 0);
  EXPECT_EQ(cs.GetCodeLength(), -1);
  ASSERT_EQ(cs.GetLines(1).size(), 1u) << "a line without attributes adds nothing";
  EXPECT_EQ(U8(cs.GetLines(1)[0].WERT), "only");
  EXPECT_EQ(cs.GetLines(1)[0].CODEINHALT, -1);
  ASSERT_EQ(cs.GetLines(2).size(), 1u);
  EXPECT_EQ(cs.GetLines(2)[0].CODEINHALT, 5);
  EXPECT_EQ(cs.GetLines(2)[0].STELLEN, 12);
}

TEST(XmlCodestructure, NumbersAreUnsigned32Bits) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {{"0", 0},         {"4294967295", -1},  {"4294967294", -2}, {"99999999999", -1},
               {"  42", 42},     {"12abc", 12},       {"abc", 0},         {"", 0},
               {"-1", -1},       {"+7", 7},           {"2147483648", INT32_MIN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Read(std::string("<CODESTRUCTURE NUMMER=\"") + c.text + "\"/>").GetNumber(), c.value);
  }
}

TEST(XmlCodestructure, HostileTextsAreRefused) {
  qeltest::CaptureMessages messages;
  const char* refused[] = {
      "",
      "no xml at all",
      "<CODESTRUCTURE NUMMER=\"1\">",
      "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><CODESTRUCTURE NUMMER=\"1\" BEZEICHNUNG=\"&e;\"/>",
      "<!DOCTYPE x [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><CODESTRUCTURE BEZEICHNUNG=\"&b;\"/>",
      "<codestructure NUMMER=\"1\"/>",
      "<a><b/></a>",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    CCodeStructure cs = Read(text, false);
    EXPECT_EQ(cs.GetNumber(), -1);
    EXPECT_TRUE(cs.GetName().empty());
  }
  // The texts that do not parse were told as parse errors; nothing else was shown.
  for (std::size_t i = 0; i < messages.count(); ++i) EXPECT_EQ(messages.caption(i), "Parse Error");
  EXPECT_EQ(messages.count(), 4u);
}

TEST(XmlCodestructure, ManyLinesAndLongValues) {
  CCodeStructure cs = Make(311, {});
  for (int i = 0; i < 2000; ++i) cs.GetLines(1).push_back(Line({kKonstante, -1, -1, std::u16string(50, u'a' + i % 26)}));
  const CCodeStructure back = Read(Xml(cs));
  ExpectSame(back, cs);
}

}  // namespace
