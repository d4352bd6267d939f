// Structures of every symbology built into their code strings, plain texts and check
// digits, and the errors a build reports.
#include <gtest/gtest.h>

#include "StructureFixture.h"
#include "codes/structures/ElementFormatTable.h"

namespace {

using namespace cstest;

struct Case {
  const char* what;
  CCodeStructure cs;
  std::u16string code;
  std::u16string plain;
  std::u16string composite = u"";
};

Contents Standard() {
  return Contents{{kVarPlu, u"123"}, {kVarPrice, u"1234"}, {kVarWeight, u"1234"}, {kVarLot, u"LOT42"}};
}

TEST(CodeStructureBuild, EverySymbologyBuildsItsStrings) {
  const std::u16string gs1 = u"0109501101530003" u"3102001234" u"10LOT42\u0080" u"15250630";
  const Case cases[] = {
      {"EAN 13 with a middle check digit over a five-digit price",
       Make(300, {{kKonstante, -1, -1, u"2"}, {kPlu, kFiveDigits}, {kMiddlePz}, {kPreis, kFiveDigits}}),
       u"200123101234", u"200123 01234"},
      {"EAN 13 with its check digit", Make(300, {{kKonstante, -1, -1, u"400638133393"}, {kPzOverAll}}),
       u"4006381333931", u"4006381333931"},
      {"EAN 8", Make(301, {{kKonstante, -1, -1, u"9638507"}, {kPzOverAll}}), u"96385074", u"96385074"},
      {"UPC gets its check digit", Make(306, {{kKonstante, -1, -1, u"001234567890"}}), u"0012345678905",
       u"0012345678905"},
      {"GS1-128", Make(302, {{kAi01}, {kKonstante, -1, -1, u"0950110153000"}, {kAi3102}, {kGewicht, kSixDigits},
                             {kAi10}, {kLosnummer}, {kAi15}, {kKonstante, -1, -1, u"250630"}}),
       gs1, u"(01) 09501101530003 (3102) 001234 (10) LOT42 (15) 250630"},
      {"Code 128", Make(303, {{kKonstante, -1, -1, u"Abc 123-"}, {kPreis, kFourDigits}}), u"Abc 123-1234",
       u"Abc 123-1234"},
      {"Code 2/5 interleaved", Make(304, {{kKonstante, -1, -1, u"1234"}, {kPlu, kFiveDigits}}), u"123400123",
       u"123400123"},
      {"Code 39", Make(305, {{kKonstante, -1, -1, u"CODE-39 $/+%."}}), u"CODE-39 $/+%.", u"CODE-39 $/+%."},
      {"ITF-14", Make(308, {{kKonstante, -1, -1, u"1234567890123"}}), u"1234567890123", u"1234567890123"},
      {"EAN D3 with a check digit per half",
       Make(310, {{kKonstante, -1, -1, u"12345678901"}, {kKonstante, -1, -1, u"10987654321"}}),
       u"123456789012109876543212", u"1234567890110987654321"},
      {"PDF 417 keeps every character", Make(311, {{kKonstante, -1, -1, u"Käse € 12"}}), u"Käse € 12",
       u"Käse € 12"},
      {"PDF 417 AI", Make(314, {{kAi01}, {kKonstante, -1, -1, u"0950110153000"}, {kAi10}, {kKonstante, -1, -1, u"AB"}}),
       u"010950110153000310AB", u"(01) 09501101530003 (10) AB"},
      {"DataBar Omnidirectional: the item number alone",
       Make(315, {{kAi01}, {kKonstante, -1, -1, u"0950110153000"}}), u"0950110153000", u"(01) 09501101530003"},
      {"DataBar Expanded",
       Make(316, {{kAi01}, {kKonstante, -1, -1, u"0950110153000"}, {kAi3102}, {kGewicht, kSixDigits}, {kAi10},
                  {kLosnummer}}),
       u"0109501101530003310200123410LOT42", u"(01) 09501101530003 (3102) 001234 (10) LOT42"},
      {"Composite over GS1-128",
       Make(317, {{kKonstante, -1, -1, u"10ABC"}}, {{kAi01}, {kKonstante, -1, -1, u"0950110153000"}}, 302),
       u"0109501101530003", u"(01) 09501101530003", u"10ABC"},
      {"UPC add-on 2", Make(319, {{kKonstante, -1, -1, u"12"}}), u"12", u"12"},
      {"UPC add-on 5", Make(320, {{kKonstante, -1, -1, u"12345"}}), u"12345", u"12345"},
      {"Data Matrix keeps every character", Make(321, {{kKonstante, -1, -1, u"Daten ä €"}}), u"Daten ä €",
       u"Daten ä €"},
      {"MaxiCode", Make(322, {{kKonstante, -1, -1, u"MAXI 123"}}), u"MAXI 123", u"MAXI 123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCodeStructure cs = c.cs;
    Contents contents = Standard();
    const Built b = Build(cs, &contents);
    EXPECT_TRUE(b.ok);
    EXPECT_EQ(b.error, kCsErrNone);
    EXPECT_EQ(U8(b.code), U8(c.code));
    EXPECT_EQ(U8(b.plain), U8(c.plain));
    EXPECT_EQ(U8(b.composite), U8(c.composite));
    EXPECT_EQ(b.code, cs.GetCodeString()) << "the structure keeps the last build";
  }
}

struct ErrorCase {
  const char* what;
  CCodeStructure cs;
  std::int32_t error;
  std::u16string code;  // what the barcode field still gets
  bool ok = false;
};

TEST(CodeStructureBuild, ErrorsAreReportedByNumber) {
  const ErrorCase cases[] = {
      {"final check digit after a middle one", Make(300, {{kMiddlePz}, {kPreis, kFourDigits}, {kPzOverAll}}),
       kCsErrMiddleCheckDigit, u"91234"},
      {"two middle check digits", Make(300, {{kMiddlePz}, {kPreis, kFourDigits}, {kMiddlePz}}),
       kCsErrMiddleCheckDigit, u"91234"},
      {"two final check digits", Make(301, {{kKonstante, -1, -1, u"963850"}, {kPzOverAll}, {kPzOverAll}}),
       kCsErrCheckDigitTwice, u"9638501"},
      {"UPC without its leading 0", Make(306, {{kKonstante, -1, -1, u"112345678901"}}), kCsErrUpcLeadingZero,
       u"1123456789011"},
      {"GS1 structure that starts with a weight", Make(302, {{kGewicht, kSixDigits}, {kAi01}}), kCsErrNoAiFirst, u""},
      {"a value longer than its digits keeps the last ones",
       Make(303, {{kKonstante, kFiveDigits, -1, u"1234567"}}), kCsErrValueTooLong, u"34567", true},
      {"decimals twice", Make(303, {{kGewicht, kSixDigits, kTwoDecimals}, {kPreis, kSixDigits, kTwoDecimals}}),
       kCsErrDecimalsTwice, u"001234001234", true},
      {"a character EAN does not allow", Make(300, {{kKonstante, -1, -1, u"12a3"}}), kCsErrBadCharacter, u"123", true},
      {"Code 39 has no small letters", Make(305, {{kKonstante, -1, -1, u"AbC"}}), kCsErrBadCharacter, u"AC", true},
      {"Code 128 keeps ASCII only", Make(303, {{kKonstante, -1, -1, u"Käse"}}), kCsErrBadCharacter, u"Kse", true},
      {"unknown element", Make(303, {{kKonstante, -1, -1, u"1"}, {5000}}), kCsErrUnknownEntry, u"1"},
      {"unknown digits format", Make(303, {{kKonstante, 9999, -1, u"1"}}), kCsErrUnknownEntry, u"1", true},
      {"unknown decimals format", Make(303, {{kKonstante, -1, 9999, u"1"}}), kCsErrUnknownEntry, u"1", true},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    CCodeStructure cs = c.cs;
    Contents contents = Standard();
    const Built b = Build(cs, &contents);
    EXPECT_EQ(b.ok, c.ok);
    EXPECT_EQ(b.error, c.error);
    EXPECT_EQ(U8(b.code), U8(c.code));
  }
}

TEST(CodeStructureBuild, MiddleCheckDigitIsTheGs1PriceCheckDigitOfTheNextValue) {
  CCodeStructure cs = Make(300, {{kKonstante, -1, -1, u"2"}, {kPlu, kFiveDigits}, {kMiddlePz}, {kPreis, kFourDigits}});
  Contents contents = Standard();
  const Built b = Build(cs, &contents);
  EXPECT_EQ(U8(b.code), "20012391234");
  EXPECT_EQ(U8(b.plain), "200123 1234") << "a space stands in the check digit's place";
  // The build wrote the placed contents into the lines.
  EXPECT_EQ(U8(cs.GetLines(1)[1].WERT), "00123");
  EXPECT_EQ(U8(cs.GetLines(1)[3].WERT), "1234");
}

// A middle check digit with nothing to compute it over is an error, and its placeholder
// (a control character) never reaches the encoder.
TEST(CodeStructureBuild, MiddleCheckDigitWithoutValueIsAnError) {
  for (CCodeStructure cs : {Make(300, {{kKonstante, -1, -1, u"21"}, {kMiddlePz}}),
                            Make(300, {{kKonstante, -1, -1, u"21"}, {kMiddlePz}, {kKonstante, -1, -1, u"123"}}),
                            Make(300, {{kMiddlePz}, {kKonstante, -1, -1, u"1234567"}})}) {
    const Built b = Build(cs);
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.error, kCsErrMiddleCheckDigit);
    EXPECT_EQ(b.code.find(kMiddleCheckDigitPlaceholder), std::u16string::npos) << U8(b.code);
  }
}

TEST(CodeStructureBuild, UnknownSymbologyIsRefused) {
  CCodeStructure never = Make(307, {{kAi01}, {kKonstante, -1, -1, u"0950110153000"}});
  Built b = Build(never);
  EXPECT_FALSE(b.ok);
  EXPECT_EQ(b.error, kCsErrUnknownEntry);
  EXPECT_TRUE(b.code.empty());

  // Nor does it build with the rules of the symbology it had before.
  CCodeStructure changed = Make(303, {{kKonstante, -1, -1, u"ABC"}});
  ASSERT_TRUE(Build(changed).ok);
  changed.SetSymbology(999);
  b = Build(changed);
  EXPECT_FALSE(b.ok);
  EXPECT_TRUE(b.code.empty());

  CCodeStructure composite = Make(317, {{kKonstante, -1, -1, u"1"}}, {{kKonstante, -1, -1, u"2"}}, 318);
  b = Build(composite);
  EXPECT_FALSE(b.ok);
  EXPECT_EQ(U8(b.composite), "1");
  EXPECT_EQ(b.firstError, kCsErrNone);
  EXPECT_EQ(b.error, kCsErrUnknownEntry);
}

TEST(CodeStructureBuild, ContentsFillTheVariablesAndConstantsStay) {
  CCodeStructure cs = Make(303, {{kTextfeld01, -1, -1, u"alt"}, {kKonstante, -1, -1, u"-K"}, {kPlu, -1, -1, u"9"}});
  EXPECT_EQ(U8(Build(cs).code), "alt-K9") << "without contents the lines' own values";
  Contents contents{{kVarText, u"neu"}, {kVarText, u"neuer"}, {kVarPlu, u"42"}};
  EXPECT_EQ(U8(Build(cs, &contents).code), "neuer-K42") << "the last item of a variable wins";
}

TEST(CodeStructureBuild, ContentsAreBorrowedForTheBuildOnly) {
  CCodeStructure cs = Make(303, {{kTextfeld01, -1, -1, u"alt"}});
  {
    Contents contents{{kVarText, u"neu"}};
    EXPECT_EQ(U8(Build(cs, &contents).code), "neu");
  }
  cs.GetLines(1)[0].WERT = u"eigen";
  EXPECT_TRUE(cs.CheckLines()) << "a later check reaches no deleted list";
  EXPECT_EQ(U8(cs.GetLines(1)[0].WERT), "eigen");
}

// Every element format pads a value to its digits and keeps the last ones of a longer one.
TEST(CodeStructureBuild, EveryElementFormatPadsAndCuts) {
  const std::u16string longValue = u"123456789012345678901234567890123";
  for (const ElementFormatRow& f : ElementFormatRows()) {
    SCOPED_TRACE(f.id);
    const auto count = static_cast<std::size_t>(f.count);
    CCodeStructure shortOne = Make(303, {{kKonstante, f.id, -1, u"7"}});
    Built b = Build(shortOne);
    EXPECT_EQ(U8(b.code), count == 0 ? "" : std::string(count - 1, '0') + "7");
    EXPECT_EQ(b.error, count == 0 ? kCsErrValueTooLong : kCsErrNone);
    CCodeStructure longOne = Make(303, {{kKonstante, f.id, -1, longValue}});
    b = Build(longOne);
    EXPECT_EQ(b.code, longValue.substr(longValue.size() - count));
    EXPECT_EQ(b.error, kCsErrValueTooLong);
  }
}

// The decimals of a weight give the fourth digit of the AI of 310, 320, 330 and 340.
TEST(CodeStructureBuild, DecimalsFormatsGiveTheAiDigit) {
  for (const ElementFormatRow& f : ElementFormatRows()) {
    const std::u16string cls = f.classLetter;
    if (cls != u"A" && cls != u"Z") continue;
    SCOPED_TRACE(f.id);
    CCodeStructure cs = Make(302, {{kAi310}, {kGewicht, kSixDigits, f.id}});
    Contents contents = Standard();
    const Built b = Build(cs, &contents);
    EXPECT_TRUE(b.ok);
    EXPECT_EQ(U8(b.code), "310" + std::to_string(f.count) + "001234");
  }
}

TEST(CodeStructureBuild, CheckDigitsOfEanD3AndUpcNeedTheirLengths) {
  CCodeStructure d3 = Make(310, {{kKonstante, -1, -1, u"123456789012345678901"}});
  EXPECT_EQ(U8(Build(d3).code), "12345678901234567890100");
  CCodeStructure upc = Make(306, {{kKonstante, -1, -1, u"01234567890"}});
  const Built b = Build(upc);
  EXPECT_EQ(U8(b.code), "012345678900") << "a 0 in place of the check digit";
  EXPECT_TRUE(b.ok);
}

TEST(CodeStructureBuild, SymbologyNamesAndFilters) {
  CCodeStructure cs = Make(317, {}, {}, 302);
  EXPECT_EQ(U8(cs.GetSymbologyName()), "Composite-C-Components (Composite) ( GS1-128 (EAN 128) )");
  cs.SetSymbology(305);
  EXPECT_EQ(U8(cs.GetSymbologyName()), "Code 39");
  cs.SetSymbology(307);
  EXPECT_TRUE(cs.GetSymbologyName().empty());

  CCodeStructure none;
  EXPECT_TRUE(none.FilterAllowedChars(u"123").empty()) << "no symbology keeps nothing";
  ASSERT_TRUE(none.SetSymbologyInfo(316));
  EXPECT_EQ(U8(none.FilterAllowedChars(u"aZ9 !\"%&'()*+,-./:;<=>?_#@ä")), "aZ9 !\"%&'()*+,-./:;<=>?_");
  EXPECT_FALSE(none.SetSymbologyInfo(318));
  EXPECT_EQ(none.GetSymbologyInfo().symbology, 316) << "an unknown symbology keeps the information";
}

TEST(CodeStructureBuild, CopyIsDeep) {
  CCodeStructure a = Make(317, {{kKonstante, -1, -1, u"1"}}, {{kKonstante, -1, -1, u"2"}}, 302);
  a.SetName(u"Name");
  a.SetUnsaved(true);
  CCodeStructure b(a);
  b.GetLines(1)[0].WERT = u"changed";
  b.GetLines(2).clear();
  EXPECT_EQ(U8(a.GetLines(1)[0].WERT), "1");
  EXPECT_EQ(a.GetLines(2).size(), 1u);
  EXPECT_EQ(U8(b.GetName()), "Name");
  EXPECT_TRUE(b.IsUnsaved());
  EXPECT_EQ(b.GetCompositeSymbology(), 302);
}

}  // namespace
