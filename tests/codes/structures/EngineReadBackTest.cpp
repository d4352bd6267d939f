// Code strings of code structures handed over as a barcode field's code data, drawn by the
// engine and read by an independent reader (zxing-cpp): GS1 strings come back as the same
// element strings, and the engine computes the same price check digits.
#include <gtest/gtest.h>

#include <cstdio>

#include "StructureFixture.h"
#include "codes/structures/CheckDigits.h"
#include "codes/structures/CodeFieldData.h"
#include "engine/CodeFieldFixture.h"
#include "engine/code/CodeEan.h"

namespace {

using namespace cstest;

constexpr std::uint32_t kQuietZones = kCodeFlagQuietLeft | kCodeFlagQuietRight | 0x40 | 0x100;

struct ReadBack {
  const char* what;
  CCodeStructure cs;
  std::int32_t codeType;
  const char* format;  // as the reader names it
  std::uint32_t flags = 0;
  int module = 2;
};

// What the reader gives for a GS1 string: the separator as ASCII GS; for DataBar the plain
// text without its spaces.
std::string Expected(const ReadBack& r, const Built& b) {
  const std::string f = r.format;
  if (f == "DataBar") return U8(b.plain.substr(b.plain.find(u' ') + 1));  // the reader gives the digits alone
  if (f == "DataBarExpanded") {
    std::string s;
    for (char c : U8(b.plain))
      if (c != ' ') s += c;
    return s;
  }
  std::string s = qel::UnitsToBytes(b.code);
  for (char& c : s)
    if (static_cast<unsigned char>(c) == 0x80) c = 0x1D;
  if (r.codeType == kCodeEan13 && (r.flags & kCodeFlagCheckDigit))
    EanCheckDigit(s.data(), static_cast<std::int16_t>(s.size()));
  if (f == "UPC-A") s.erase(0, 1);  // read as UPC-A without the leading 0 of its EAN form
  return s;
}

class CodeStructureReadBack : public codefieldtest::CodeFieldTest {};

TEST_F(CodeStructureReadBack, EngineDrawsWhatTheStructureBuilt) {
  const ReadBack cases[] = {
      {"in-store EAN 13, the engine sets the final digit",
       Make(300, {{kKonstante, -1, -1, u"2"}, {kPlu, kFiveDigits}, {kMiddlePz}, {kPreis, kFiveDigits},
                  {kKonstante, -1, -1, u"0"}}),
       kCodeEan13, "EAN-13", kCodeFlagCheckDigit},
      {"EAN 13", Make(300, {{kKonstante, -1, -1, u"400638133393"}, {kPzOverAll}}), kCodeEan13, "EAN-13"},
      {"EAN 8", Make(301, {{kKonstante, -1, -1, u"9638507"}, {kPzOverAll}}), kCodeEan8, "EAN-8"},
      {"UPC", Make(306, {{kKonstante, -1, -1, u"001234567890"}}), kCodeEan13, "UPC-A"},
      {"GS1-128 with separators",
       Make(302, {{kAi01}, {kKonstante, -1, -1, u"0950110153000"}, {kAi10}, {kLosnummer}, {kAi3102},
                  {kGewicht, kSixDigits}, {kAi21}, {kKonstante, -1, -1, u"SN7"}}),
       kCodeEan128, "Code128"},
      {"Code 128", Make(303, {{kKonstante, -1, -1, u"Abc 123-"}, {kPreis, kFourDigits}}), kCodeCode128, "Code128",
       kCodeFlagCheckDigit},
      {"Code 2/5 interleaved", Make(304, {{kKonstante, -1, -1, u"1234"}, {kPlu, kSixDigits}}), kCodeCode25Int, "ITF"},
      {"Code 39", Make(305, {{kKonstante, -1, -1, u"CODE-39 $/+%."}}), kCodeCode39, "Code39"},
      {"DataBar Omnidirectional", Make(315, {{kAi01}, {kKonstante, -1, -1, u"0950110153000"}}), kCodeRss14, "DataBar"},
      {"DataBar Expanded",
       Make(316, {{kAi01}, {kKonstante, -1, -1, u"0950110153000"}, {kAi3102}, {kGewicht, kSixDigits}, {kAi10},
                  {kLosnummer}}),
       kCodeRssx, "DataBarExpanded"},
      {"Data Matrix", Make(321, {{kKonstante, -1, -1, u"Data Matrix 0815"}}), kCodeDatamatrix, "DataMatrix",
       kQuietZones, 4},
      {"PDF 417", Make(311, {{kKonstante, -1, -1, u"PDF 417 / 12"}}), kCodePdf417, "PDF417", 0, 2},
  };
  Label(720, 420);
  for (const ReadBack& r : cases) {
    SCOPED_TRACE(r.what);
    CCodeStructure cs = r.cs;
    Contents contents{{kVarPlu, u"123"}, {kVarPrice, u"1234"}, {kVarWeight, u"1234"}, {kVarLot, u"LOT42"}};
    const Built b = Build(cs, &contents);
    ASSERT_TRUE(b.ok) << b.error;

    CCodeFieldData field;
    field.SetCodeType(r.codeType);
    field.SetModuleWidth(r.module);
    field.SetHeight(60);
    field.SetFlags(r.flags);
    field.SetCodeString(b.code);
    field.SetOcrString(b.plain);
    CGofLayFieldCodeData device;
    field.ToDeviceData(&device, 8000);

    LayField* f = Field(kLayCode, codefieldtest::R(10, 10, 710, 410));
    ASSERT_EQ(LayFieldSetData(f, nullptr, 0, device.GetLayCodeData(), nullptr), kGofOk);
    ASSERT_EQ(Draw(f), kGofOk);
    // The reader sees the symbol with a margin, not the empty rest of the label.
    GofRect sym{};
    ASSERT_EQ(LayFieldGetRect(f, &sym.x0, &sym.y0, &sym.x1, &sym.y1), kGofOk);
    qeltest::Bitmap1View view = View();
    view.width = std::min(view.width, sym.x1 + 10);
    view.height = std::min(view.height, sym.y1 + 10);
    const qeltest::Decoded d = qeltest::DecodeBitmap(view);
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.format, r.format);
    EXPECT_EQ(d.text, Expected(r, b));
    ASSERT_EQ(LayFieldDelete(f), kGofOk);
  }
}

// The engine's own price check digit (the module's price command) agrees for every price.
TEST(CodeStructureEngine, PriceCheckDigitsAgreeWithTheEngine) {
  for (int digits : {4, 5, 6})
    for (int p = 0, end = digits == 6 ? 1000000 : digits == 5 ? 100000 : 10000; p < end; p += digits == 6 ? 13 : 1) {
      char ours[10], engine[10];
      std::snprintf(ours, sizeof ours, "?%0*d", digits, p);
      std::snprintf(engine, sizeof engine, "?%0*d", digits, p);
      ASSERT_TRUE(CalcPriceCheckDigit(ours));
      ASSERT_EQ(CodeEanPriceCheckDigit(engine), 0);
      ASSERT_EQ(ours[0], engine[0]) << ours + 1;
    }
}

}  // namespace
