// Barcode fields build their code data from the code structure of their variable, fit their
// bars to the field and travel in the label archive; what they draw is read back by a real
// reader (zxing-cpp).
#include <gtest/gtest.h>

#include <string>

#include "LabelFixture.h"
#include "codes/structures/CheckDigits.h"
#include "codes/structures/StructureFixture.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "engine/code/CodeMgr.h"
#include "foundation/Archive.h"
#include "foundation/TextConv.h"
#include "label/DrawResultText.h"
#include "label/LayoutFieldCode.h"
#include "label/LayoutFieldFactory.h"
#include "support/BarcodeReader.h"

namespace {

using namespace labeltest;
using C = CGofLayFieldCodeData;
using cstest::kKonstante;
using cstest::kPlu;
using cstest::kPreis;

constexpr std::uint32_t kQuietZones = kCodeFlagQuietLeft | kCodeFlagQuietRight | 0x40 | 0x100;
constexpr VariableId kCodeVar = Generic(kLayCode);

std::string Bytes(const C& r) {
  const std::uint8_t* b = nullptr;
  std::size_t n = 0;
  r.GetCodeBytes(&b, &n);
  return std::string(reinterpret_cast<const char*>(b), n);
}
std::string Plain(const C& r) {
  const std::uint8_t* b = nullptr;
  std::size_t n = 0;
  r.GetPlainBytes(&b, &n);
  return std::string(reinterpret_cast<const char*>(b), n);
}

class CodeField : public EngineWithFonts {
 protected:
  void TearDown() override {
    field_.reset();
    label_.reset();
    EngineWithFonts::TearDown();
  }
  // A barcode field on a laid-out label whose variable's standard structure is cs.
  CLayoutFieldCode* Make(const CCodeStructure& cs, int codeType, std::uint32_t flags, Rect r = {1000, 1000, 89000, 51000},
                         MicrometreCoord labelHeight = 52000, MicrometreCoord labelWidth = 90000) {
    field_.reset();  // gives its engine field back while its label context lives
    label_ = std::make_unique<TestLabel>(kDeviceVy, labelWidth, labelHeight);
    structures_.Put(kCodeVar, 0, cs);
    label_->SetStructures(&structures_);
    label_->CreateDeviceLayout();
    field_ = CLayoutFieldFactory::CreateField(label_.get(), kCodeVar, r);
    auto* code = static_cast<CLayoutFieldCode*>(field_.get());
    Record().SetValue(C::CODE_ID, static_cast<std::uint32_t>(codeType));
    Record().SetValue(C::CODE_FLAGS, flags);
    return code;
  }
  C& Record() { return *static_cast<C*>(field_->GetData()); }
  CLayoutFieldCode& Code() { return *static_cast<CLayoutFieldCode*>(field_.get()); }
  const LayCodeData& EngineContent() const {
    return *static_cast<const LayCodeData*>(field_->GetDeviceField()->content.address);
  }
  qeltest::Decoded Read() {
    const Rect sym = field_->GetDeviceRect();
    qeltest::Bitmap1View view = label_->View();
    view.width = std::min(view.width, sym.right + 10);
    view.height = std::min(view.height, sym.bottom + 10);
    return qeltest::DecodeBitmap(view);
  }

  TestStructures structures_;
  std::unique_ptr<TestLabel> label_;
  std::unique_ptr<CLayoutField> field_;
};

TEST_F(CodeField, EverySymbologyFromItsStructureReadsBack) {
  const struct {
    const char* what;
    CCodeStructure cs;
    int codeType;
    const char* format;
    const char* text;
    std::uint32_t flags = 0;
    int module = 2;
  } cases[] = {
      {"EAN 13 with a price check digit",
       cstest::Make(300, {{kKonstante, -1, -1, u"2"}, {kPlu, cstest::kFiveDigits}, {cstest::kMiddlePz},
                          {kPreis, cstest::kFiveDigits}}),
       kCodeEan13, "EAN-13", "2000109001807"},
      {"EAN 8", cstest::Make(301, {{kKonstante, -1, -1, u"9638507"}}), kCodeEan8, "EAN-8", "96385074"},
      {"UPC", cstest::Make(306, {{kKonstante, -1, -1, u"001234567890"}}), kCodeEan13, "UPC-A", "012345678905"},
      {"GS1-128",
       cstest::Make(302, {{cstest::kAi01}, {kKonstante, -1, -1, u"0950110153000"}, {cstest::kAi10},
                          {kKonstante, -1, -1, u"LOT42"}}),
       kCodeEan128, "Code128", "010950110153000310LOT42"},
      {"Code 128", cstest::Make(303, {{kKonstante, -1, -1, u"Abc 123-"}, {kPlu, cstest::kFourDigits}}),
       kCodeCode128, "Code128", "Abc 123-0010", kCodeFlagCheckDigit},
      {"Code 2/5 interleaved", cstest::Make(304, {{kKonstante, -1, -1, u"1234"}, {kPlu, cstest::kSixDigits}}),
       kCodeCode25Int, "ITF", "1234000010"},
      {"ITF: the check digit in a copy with room for it", cstest::Make(308, {{kKonstante, -1, -1, u"1234567890123"}}),
       kCodeItf, "ITF", "12345678901231"},
      {"Code 39", cstest::Make(305, {{kKonstante, -1, -1, u"CODE-39 $/+%."}}), kCodeCode39, "Code39",
       "CODE-39 $/+%."},
      {"DataBar", cstest::Make(315, {{cstest::kAi01}, {kKonstante, -1, -1, u"0950110153000"}}), kCodeRss14,
       "DataBar", "09501101530003"},
      {"Data Matrix", cstest::Make(321, {{kKonstante, -1, -1, u"Data Matrix 0815"}}), kCodeDatamatrix,
       "DataMatrix", "Data Matrix 0815", kQuietZones, 4},
      {"PDF 417", cstest::Make(311, {{kKonstante, -1, -1, u"PDF 417 / 12"}}), kCodePdf417, "PDF417",
       "PDF 417 / 12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.cs, c.codeType, c.flags);
    Record().SetValue(C::CODE_DOTS, static_cast<std::uint32_t>(c.module));
    label_->Contents().Add(std::make_unique<TYCedItem>(TYCedItem{kVarPlu, u"10", 0}));
    label_->Contents().Add(std::make_unique<TYCedItem>(TYCedItem{kVarPrice, u"180", 0}));
    field_->UpdateContent();
    EXPECT_EQ(Code().GetContentError(), kGofOk);
    ASSERT_EQ(field_->RenderDeviceField(), kGofOk);
    EXPECT_EQ(Record().GetValue(C::CODE_HEIGHT), 0u);  // fitted to the field, still "fit"
    const qeltest::Decoded d = Read();
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.format, c.format);
    EXPECT_EQ(d.text, c.text);
  }
}

// GS1-128 content is element strings: a structure that begins with an AI element draws and
// reads back as a GS1 symbol; one that begins with a plain constant ("1234", or an AI only
// written into the text) builds nothing, and the field says why in the structure's words
// rather than as characters the symbol refused.
TEST_F(CodeField, Gs1128NamesAStructureWithoutAiFirst) {
  const struct {
    CCodeStructure cs;
    const char* read;  // empty: not drawn
  } cases[] = {
      {cstest::Make(302, {{cstest::kAi10}, {kKonstante, -1, -1, u"AB-1"}}), "10AB-1"},
      {cstest::Make(302, {{kKonstante, -1, -1, u"1234"}}), ""},
      {cstest::Make(302, {{kKonstante, -1, -1, u"(10)AB-1"}}), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read);
    Make(c.cs, kCodeEan128, 0);
    field_->UpdateContent();
    const std::int32_t drawn = field_->RenderDeviceField();
    if (*c.read) {
      ASSERT_EQ(drawn, kGofOk);
      EXPECT_EQ(Code().GetStructureError(), 0);
      EXPECT_EQ(qel::Utf16ToUtf8(DrawResultText(*field_)), "");
      const qeltest::Decoded d = Read();
      EXPECT_EQ(d.symbology, "]C1");
      EXPECT_EQ(d.text, c.read);
    } else {
      EXPECT_NE(drawn, kGofOk);
      EXPECT_EQ(Code().GetStructureError(), kCsErrNoAiFirst);
      EXPECT_EQ(qel::Utf16ToUtf8(DrawResultText(*field_)), "GS1-128 (EAN 128): Kein AI an erster Stelle");
    }
  }
}

TEST_F(CodeField, ItfNeverWritesPastItsData) {
  Make(cstest::Make(308, {{kKonstante, -1, -1, u"1234567890123"}}), kCodeItf, 0);
  field_->UpdateContent();
  ASSERT_EQ(field_->RenderDeviceField(), kGofOk);
  // The record and the engine's copy keep the 13 digits; the symbol has 14.
  EXPECT_EQ(Bytes(Record()), "1234567890123");
  EXPECT_EQ(std::string(EngineContent().data), "1234567890123");
  EXPECT_EQ(Read().text, "12345678901231");
}

TEST_F(CodeField, EanTwelveDigitsGetTheirCheckDigit) {
  Make(cstest::Make(300, {{kKonstante, -1, -1, u"400638133393"}}), kCodeEan13, 0);
  field_->UpdateContent();
  EXPECT_EQ(Bytes(Record()), "4006381333931");
  EXPECT_EQ(Plain(Record()), "400638133393");
  Make(cstest::Make(301, {{kKonstante, -1, -1, u"9638507"}}), kCodeEan8, 0);
  field_->UpdateContent();
  EXPECT_EQ(Bytes(Record()), "96385074");
}

TEST_F(CodeField, EanFullLengthIsCheckedNeverLeftStale) {
  const struct {
    int codeType;
    Symbology symbology;
    const char16_t* built;
    std::uint32_t flags;
    const char* bytes;
    GofError error;
  } cases[] = {
      {kCodeEan13, 300, u"4006381333931", 0, "4006381333931", kGofOk},
      {kCodeEan13, 300, u"4006381333932", 0, "", kCodeBadCheckDigit},
      // The field's flags let the engine set the check digit: so does the check.
      {kCodeEan13, 300, u"4006381333932", kCodeFlagCheckDigit, "4006381333931", kGofOk},
      {kCodeEan13, 300, u"40063813339", 0, "", kCodeBadLength},
      {kCodeEan8, 301, u"96385074", 0, "96385074", kGofOk},
      {kCodeEan8, 301, u"96385075", 0, "", kCodeBadCheckDigit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(qel::Utf16ToUtf8(c.built));
    // A structure that builds the whole string as it stands (no check-digit line).
    CCodeStructure cs = cstest::Make(303, {{kKonstante, -1, -1, c.built}});
    Make(cs, c.codeType, c.flags);
    Record().SetCodeString(u"9999999999999");  // an earlier content
    field_->UpdateContent();
    EXPECT_EQ(Bytes(Record()), c.bytes);
    EXPECT_EQ(Plain(Record()), qel::Utf16ToUtf8(c.built));
    EXPECT_EQ(Code().GetContentError(), c.error);
    const std::int32_t drawn = field_->RenderDeviceField();
    if (c.error != kGofOk) {
      EXPECT_EQ(drawn, c.error);  // shown as a red frame
      EXPECT_EQ(field_->GetLastDrawResult(), c.error);
    } else {
      EXPECT_EQ(drawn, kGofOk);
    }
  }
}

TEST_F(CodeField, FitsTheBarsToTheFieldHeight) {
  // An ITF of module 10 has bearer bars of 2 x 10 dots above and below its bars: in a field
  // 100 dots high it fits at 60, after the heights 100 down to 61 and one probe at height 1
  // that shows a lower height helps.
  Make(cstest::Make(308, {{kKonstante, -1, -1, u"1234567890123"}}), kCodeItf, 0, Rect{0, 0, 150000, 12500}, 52000,
       150000);
  Record().SetValue(C::CODE_DOTS, 10);
  Record().SetValue(C::CODE_RATIO, 0);
  ASSERT_EQ(field_->GetRectDots().Height(), 100);
  field_->UpdateContent();
  ASSERT_EQ(field_->RenderDeviceField(), kGofOk);
  EXPECT_EQ(EngineContent().barHeight, 60);
  EXPECT_EQ(Code().GetFitDraws(), 100 - 60 + 1 + 1);
  EXPECT_EQ(Record().GetValue(C::CODE_HEIGHT), 0u);  // the record keeps "fit"
  EXPECT_EQ(Read().text, "12345678901231");
  // 60 dots: bars of 20.
  field_->SetRect(Rect{0, 0, 150000, 7500});
  ASSERT_EQ(field_->RenderDeviceField(), kGofOk);
  EXPECT_EQ(EngineContent().barHeight, 20);
  // A fixed bar height is drawn as it stands, once the content reached the engine.
  Record().SetValue(C::CODE_HEIGHT, 10);
  field_->UpdateContent();
  ASSERT_EQ(field_->RenderDeviceField(), kGofOk);
  EXPECT_EQ(EngineContent().barHeight, 10);
}

TEST_F(CodeField, FitStopsWhereNoLowerBarHelps) {
  const struct {
    const char* what;
    CCodeStructure cs;
    int codeType;
    Rect rect;
    MicrometreCoord labelHeight;
  } cases[] = {
      {"an EAN 13 field too narrow", cstest::Make(300, {{kKonstante, -1, -1, u"400638133393"}}), kCodeEan13,
       Rect{0, 0, 5000, 12500}, 52000},
      {"a Data Matrix 3000 dots high, too narrow", cstest::Make(321, {{kKonstante, -1, -1, u"Data Matrix 0815"}}),
       kCodeDatamatrix, Rect{0, 0, 1000, 375000}, 375000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.cs, c.codeType, 0, c.rect, c.labelHeight);
    field_->UpdateContent();
    EXPECT_EQ(field_->RenderDeviceField(), kCodeTooSmall);
    EXPECT_EQ(Code().GetFitDraws(), 2);
    EXPECT_EQ(Record().GetValue(C::CODE_HEIGHT), 0u);
  }
}

TEST_F(CodeField, WithoutStructureManagerTheContentStays) {
  Make(cstest::Make(300, {{kKonstante, -1, -1, u"400638133393"}}), kCodeEan13, 0);
  label_->SetStructures(nullptr);
  Record().SetCodeString(u"123");
  field_->UpdateContent();
  EXPECT_EQ(Bytes(Record()), "123");
  // With a manager but no structure the strings are empty.
  TestStructures none;
  label_->SetStructures(&none);
  Record().SetValue(C::CODE_ID, kCodeCode128);
  field_->UpdateContent();
  EXPECT_EQ(Bytes(Record()), "");
}

TEST_F(CodeField, ArchiveFormsOfEveryVersion) {
  Make(cstest::Make(300, {{kKonstante, -1, -1, u"400638133393"}}), kCodeEan13, 0);
  C& r = Record();
  r.SetValue(C::CODE_DOTS, 3);
  r.SetValue(C::CODE_FLAGS, 0x12345);
  r.SetValue(C::CODE_HEIGHT, 44);
  r.SetValue(C::CODE_ID, kCodePdf417);
  r.SetValue(C::CODE_RATIO, 2);
  r.SetValue(C::CODE_COLS, 5);
  r.SetValue(C::CODE_CORR_LEV, 3);
  r.SetValue(C::CODE_ID_LINEAR, 9);
  r.SetCodeString(u"CODE\u0080");
  r.SetPlainString(u"PLAIN");
  r.SetCompositeString(u"COMP");
  field_->GetVariable()->SetCodeStructureNumber(17);
  CArchive out;
  ASSERT_TRUE(field_->SerializeData(524, out));

  // Into a fresh field.
  Make(cstest::Make(300, {}), kCodeEan13, 0);
  field_->GetVariable()->SetCodeStructureNumber(0);
  CArchive in(out.GetBuffer());
  ASSERT_TRUE(field_->SerializeData(524, in));
  C& back = Record();
  EXPECT_EQ(back.GetValue(C::CODE_DOTS), 3u);
  EXPECT_EQ(back.GetValue(C::CODE_FLAGS), 0x12345u);
  EXPECT_EQ(back.GetValue(C::CODE_HEIGHT), 44u);
  EXPECT_EQ(back.GetValue(C::CODE_ID), static_cast<std::uint32_t>(kCodePdf417));
  EXPECT_EQ(back.GetValue(C::CODE_COLS), 5u);
  EXPECT_EQ(back.GetValue(C::CODE_CORR_LEV), 3u);
  EXPECT_EQ(back.GetValue(C::CODE_ID_LINEAR), 9u);
  EXPECT_EQ(Bytes(back), "CODE\x80");
  EXPECT_EQ(Plain(back), "PLAIN");
  EXPECT_EQ(field_->GetVariable()->GetCodeStructureNumber(), 17u);

  // A version 300 form: 16-bit values after 32-bit flags, the code string, no number.
  CArchive old;
  old.WriteUInt16(2);
  old.WriteUInt32(0x20AB);
  for (std::uint16_t v : {40, 1, 0, 7, 2}) old.WriteUInt16(v);
  old.WriteString(u"96385074");
  CArchive oldIn(old.GetBuffer());
  ASSERT_TRUE(field_->SerializeData(300, oldIn));
  EXPECT_TRUE(oldIn.IsAtEnd());
  EXPECT_EQ(Bytes(Record()), "96385074");
  EXPECT_EQ(Record().GetValue(C::CODE_COLS), 7u);
  EXPECT_EQ(field_->GetVariable()->GetCodeStructureNumber(), 17u);

  // Below 221 the flags are 16 bits; a form cut short changes nothing.
  CArchive oldest;
  oldest.WriteUInt16(2);
  oldest.WriteUInt16(0xFFFF);
  for (std::uint16_t v : {40, 1, 0}) oldest.WriteUInt16(v);
  oldest.WriteString(u"12");
  CArchive oldestIn(oldest.GetBuffer());
  ASSERT_TRUE(field_->SerializeData(220, oldestIn));
  EXPECT_EQ(Record().GetValue(C::CODE_FLAGS), 0xFFFFu);
  CArchive cut(std::span<const std::uint8_t>(oldest.GetBuffer().data(), 5));
  EXPECT_FALSE(field_->SerializeData(220, cut));
  EXPECT_EQ(Bytes(Record()), "12");
}

}  // namespace
