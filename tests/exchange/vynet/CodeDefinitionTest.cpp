// Barcode definitions: code data and code structure as the definition text a Vy device
// builds its barcode from, the Ry number list, and definitions parsed back into code data and
// a structure stored for the code field.
#include <gtest/gtest.h>

#include <string>

#include "codes/structures/CodeFieldData.h"
#include "codes/structures/CodeStructure.h"
#include "devres/codestructures/CodeCombination.h"
#include "exchange/vynet/VyNetCodeInterpreter.h"
#include "foundation/TextConv.h"

namespace {

using qel::CVyNetCodeInterpreter;
using qel::Utf16ToUtf8;

constexpr std::int32_t kCodeField = 106;

// Digits, decimals and constant stay at their "none" values unless a test gives them, so Line(263)
// is a bare element and Line(4, 5, 2) is element 4 with 5 digits and 2 decimals.
CCodeStructureLine Line(std::int32_t element, std::int32_t digits = kCsNone, std::int32_t decimals = kCsNone,
                        std::u16string value = u"") {
  CCodeStructureLine l;
  l.POSITION = 0;
  l.CODEINHALT = element;
  l.STELLEN = digits;
  l.GEWICHTUNG = decimals;
  l.WERT = std::move(value);
  return l;
}

CCodeStructure Structure(Symbology s, std::initializer_list<CCodeStructureLine> lines) {
  CCodeStructure cs;
  cs.SetSymbology(s);
  for (const auto& l : lines) cs.GetLines(CCodeStructure::kPartFirst).push_back(l);
  return cs;
}

CCodeFieldData Data(std::int32_t ratio, std::int32_t dots, std::int32_t height, std::uint32_t flags) {
  CCodeFieldData d;
  d.SetRatio(ratio);
  d.SetModuleWidth(dots);
  d.SetHeight(height);
  d.SetFlags(flags);
  d.SetCodeFieldNumber(kCodeField);
  return d;
}

// Both arguments come by value because GetCodeDefinition wants addresses, while the tests pass
// constants and temporaries. Writing needs no structure manager, hence the null one. A refused
// definition fails the test but the text is still returned.
std::string Definition(CCodeFieldData d, CCodeStructure cs, int version = 2000) {
  std::u16string out;
  EXPECT_TRUE(CVyNetCodeInterpreter(nullptr).GetCodeDefinition(&d, &cs, version, out));
  return Utf16ToUtf8(out);
}

TEST(CodeDefinition, Written) {
  const CCodeStructure ean = Structure(300, {Line(2, kCsNone, kCsNone, u"20"), Line(4, 5, 2)});
  // The header is 24 characters long: "0001{", 18 digits and "}". The digits split into 3000, 01,
  // 0002, 0180 and 0050 for symbology 300, ratio, module width 2, height 180 and flags. Ratios 0,
  // 1 and 2 go out as 01, 04 and 02, and flag 0x1 turns the last place from 0050 into 0054.
  EXPECT_EQ(Definition(Data(0, 2, 180, 0), Structure(300, {})), "0001{300001000201800050}");
  EXPECT_EQ(Definition(Data(1, 3, 99, 0), ean), "0001{300004000300990050}0002{20}0004{00050002}");
  EXPECT_EQ(Definition(Data(2, 2, 180, 0x1), Structure(300, {})), "0001{300002000201800054}");

  CCodeFieldData pdf = Data(0, 2, 100, 0);
  pdf.SetColumns(120);
  pdf.SetCorrectionLevel(3);
  pdf.SetSegments(150);
  // At 860 the 2D block is element 0138 with two-digit places, where 120 columns and 150 segments
  // both come out as 96. At 861 it is 0311 with four-digit places, which hold 120, 3 and 150
  // unchanged.
  EXPECT_EQ(Definition(pdf, Structure(311, {}), 860).substr(24), "0138{96039600}");
  EXPECT_EQ(Definition(pdf, Structure(311, {}), 861).substr(24), "0311{0120000301500000}");
  // The third place of 0311 depends on the symbology: segments for 311, rows for 321. The 150
  // segments are still set here, yet the 7 rows are what gets written.
  pdf.SetRows(7);
  EXPECT_EQ(Definition(pdf, Structure(321, {}), 861).substr(24), "0311{0120000300070000}") << "Data Matrix rows";

  const std::u16string forty(40, u'7');
  // A constant beyond 30 characters is cut, not refused: 40 sevens leave 30.
  EXPECT_EQ(Definition(Data(0, 2, 180, 0), Structure(300, {Line(2, kCsNone, kCsNone, forty)})).substr(24),
            "0002{" + std::string(30, '7') + "}");
  EXPECT_EQ(Definition(Data(0, 2, 180, 0), Structure(300, {Line(2, kCsNone, kCsNone, u"1A2")})).substr(24),
            "0002{12}")
      << "characters the symbology allows";
}

TEST(CodeDefinition, OlderProgramsEndTheElements) {
  // An element that the program version cannot take ends the list; it is not skipped. At 799 the
  // list stops before 263 and at 839 before 283, so the constant 9 at the end is written only at
  // 840.
  const CCodeStructure cs = Structure(303, {Line(4, 5, 2), Line(263), Line(283), Line(2, -1, -1, u"9")});
  const std::string head = Definition(Data(0, 2, 180, 0), Structure(303, {}));
  EXPECT_EQ(Definition(Data(0, 2, 180, 0), cs, 799), head + "0004{00050002}");
  EXPECT_EQ(Definition(Data(0, 2, 180, 0), cs, 839), head + "0004{00050002}0263{}");
  EXPECT_EQ(Definition(Data(0, 2, 180, 0), cs, 840), head + "0004{00050002}0263{}0283{}0002{9}");
}

TEST(CodeDefinition, RyNumbers) {
  CCodeStructure cs = Structure(301, {});
  CCodeStructureLine l = Line(5, 6, 0);
  cs.GetLines(CCodeStructure::kPartFirst).push_back(l);
  cs.SetCodeLength(13);
  CCodeFieldData d = Data(0, 3, 120, 0x3);
  d.SetProjectStructureNumber(12);
  std::u16string out;
  ASSERT_TRUE(CVyNetCodeInterpreter(nullptr).GetRyCodeDefinition(&d, &cs, out));
  // The list opens with the project structure number 12 and closes with the code length 13. The
  // third number is the height 120, and 5 6 0 are the line's element, digits and decimals.
  EXPECT_EQ(Utf16ToUtf8(out), "12 104 120 1 0 3 1 5 6 0 0 0 0 0 0 13");
  EXPECT_FALSE(CVyNetCodeInterpreter(nullptr).GetRyCodeDefinition(nullptr, &cs, out));
}

class CodeDefinitionParse : public ::testing::Test {
 protected:
  // The parser stores its result through the manager, so each test starts with a loaded project
  // that already has a structure for the field, under 1000 + 106 = 1106.
  void SetUp() override {
    combi_.AddCode(1000 + kCodeField, true, cstest::CsXml(1000 + kCodeField, combi_.Mask(), u"Standard"));
    ASSERT_TRUE(combi_.manager->LoadFromProject());
  }
  const CCodeStructure* Stored() { return combi_.manager->GetCodeStructure(kCodeField, 0); }
  bool Parse(const std::string& text, CCodeFieldData& d) {
    return CVyNetCodeInterpreter(combi_.manager.get()).ParseCodeDefinition(qel::Utf8ToUtf16(text), &d);
  }
  cstest::CodeCombination combi_{kDeviceVy};
};

// What is written reads back: sizes, the ratio as it was (not its code), the flags the
// format carries, and every line.
TEST_F(CodeDefinitionParse, WrittenDefinitionsReadBack) {
  // The three passes share one manager. Finding exactly 3 lines after each of them shows that a
  // parse replaces the stored lines and does not append to them.
  for (std::int32_t ratio : {0, 1, 2}) {
    SCOPED_TRACE(ratio);
    const CCodeStructure ean = Structure(300, {Line(2, kCsNone, kCsNone, u"20"), Line(4, 5, 2), Line(5, 7)});
    const CCodeFieldData written = Data(ratio, 3, 150, 0x801);
    CCodeFieldData read;
    read.SetCodeFieldNumber(kCodeField);
    ASSERT_TRUE(Parse(Definition(written, ean), read));
    EXPECT_EQ(read.GetRatio(), ratio);
    EXPECT_EQ(read.GetModuleWidth(), 3);
    EXPECT_EQ(read.GetHeight(), 150);
    EXPECT_EQ(read.GetFlags(), 0x801u);
    std::int32_t type = 0;
    ASSERT_TRUE(SymbologyToCodeType(300, type));
    EXPECT_EQ(read.GetCodeType(), type);
    ASSERT_NE(Stored(), nullptr);
    EXPECT_EQ(Stored()->GetSymbology(), 300);
    EXPECT_EQ(Stored()->GetName(), u"Importiert per VyNet");
    const auto& lines = Stored()->GetLines(CCodeStructure::kPartFirst);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].WERT, u"20");
    EXPECT_EQ(lines[1].CODEINHALT, 4);
    EXPECT_EQ(lines[1].STELLEN, 5);
    EXPECT_EQ(lines[1].GEWICHTUNG, 2);
    EXPECT_EQ(lines[2].STELLEN, 7);
    // The third line was made without decimals, and that gap has to survive the trip as kCsNone.
    EXPECT_EQ(lines[2].GEWICHTUNG, kCsNone);
  }
}

TEST_F(CodeDefinitionParse, TwoDimensionalAndComposite) {
  CCodeFieldData matrix;
  matrix.SetCodeFieldNumber(kCodeField);
  // The 0311 places are 12, 0, 1 and 0. The third place holds 1, yet the rows read as 12 like the
  // columns, because this symbol is taken as a square.
  ASSERT_TRUE(Parse("0001{301801000200000050}0311{0012000000010000}0002{AB}", matrix));
  EXPECT_EQ(matrix.GetCodeType(), 15);
  EXPECT_EQ(matrix.GetColumns(), 12);
  EXPECT_EQ(matrix.GetRows(), 12);
  EXPECT_NE(matrix.GetMatrixSizeIndex(), 0) << "a 12 x 12 symbol";

  CCodeStructure composite = Structure(317, {Line(2, kCsNone, kCsNone, u"2D")});
  composite.SetCompositeSymbology(303);
  composite.GetLines(CCodeStructure::kPartSecond).push_back(Line(2, kCsNone, kCsNone, u"LIN"));
  const std::string text = Definition(Data(0, 2, 100, 0), composite);
  // The second part is written first, then 0282 with the composite symbology 303 as 3003, then the
  // first part. On the way back 0282 is therefore the divider: lines before it belong to
  // kPartSecond, lines after it to kPartFirst.
  EXPECT_EQ(text.substr(24), "0002{LIN}0282{3003}0002{2D}");
  CCodeFieldData read;
  read.SetCodeFieldNumber(kCodeField);
  ASSERT_TRUE(Parse(text, read));
  EXPECT_EQ(Stored()->GetSymbology(), 317);
  EXPECT_EQ(Stored()->GetCompositeSymbology(), 303);
  EXPECT_EQ(Stored()->GetLines(CCodeStructure::kPartSecond).at(0).WERT, u"LIN");
  EXPECT_EQ(Stored()->GetLines(CCodeStructure::kPartFirst).at(0).WERT, u"2D");
}

TEST_F(CodeDefinitionParse, MalformedDefinitionsRefused) {
  const char* bad[] = {
      "",                                       // no header
      "0002{300001000201800050}",               // another block first
      "0001{999901000201800050}",               // unknown symbology
      "0001{30000100020180005",                 // header cut short
      "0001{300001000201800050]",               // header not closed
      "0001{300001000201800050}0777{x}",        // unknown element
      "0001{300001000201800050}0002{open",      // constant not closed
      "0001{300001000201800050}0004{0005",      // digits without decimals
      "0001{300001000201800050}00",             // element id cut short
      "0001{301101000201000050}0311{0012",      // 2D block cut short
  };
  for (const char* text : bad) {
    // Each text gets fresh code data, so nothing left by one refused parse can influence the next.
    CCodeFieldData d;
    d.SetCodeFieldNumber(kCodeField);
    EXPECT_FALSE(Parse(text, d)) << text;
  }
  CCodeFieldData d;
  // The text itself is well formed, the same header the writer makes above. Unlike writing,
  // parsing cannot do without a manager.
  EXPECT_FALSE(CVyNetCodeInterpreter(nullptr).ParseCodeDefinition(u"0001{300001000201800050}", &d))
      << "nowhere to store the structure";
}

}  // namespace
