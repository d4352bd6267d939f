// The "DATA" element of field data: every kind written and read back (xmllint judges the
// document), the exact bytes of barcodes, hostile lengths and hex, barcode characters above
// U+00FF, the number parsers, line ends and previews.
#include "codes/fielddb/XmlFieldData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "devfield/fielddata/GofLayFieldHandOver.h"
#include "devfield/fielddata/GofLayFieldShapeData.h"
#include "foundation/TextConv.h"
#include "platform/Process.h"
#include "tests/codes/FieldDbSupport.h"
#include "tests/support/TempDir.h"

namespace {

using C = CGofLayFieldCodeData;
using qel::XmlAttribute;
using qel::XmlDocument;
using qel::XmlNode;

std::string Bytes(const C& code, bool composite = false) {
  const std::uint8_t* b = nullptr;
  std::size_t n = 0;
  composite ? code.GetCompositeBytes(&b, &n) : code.GetCodeBytes(&b, &n);
  return std::string(reinterpret_cast<const char*>(b), n);
}

std::string Plain(const C& code) {
  const std::uint8_t* b = nullptr;
  code.GetPlainBytes(&b, nullptr);
  return reinterpret_cast<const char*>(b);
}

std::unique_ptr<C> SampleCode() {
  auto c = std::make_unique<C>();
  const std::uint8_t bytes[] = {0x31, 0x80, 0x00, 0x32, 0xFF};
  c->SetCodeBytes(bytes, sizeof bytes);
  c->SetCompositeString(u"ABC");
  c->SetPlainString(u"12 3");
  const std::pair<C::Value, std::uint32_t> values[] = {
      {C::CODE_ID, 3}, {C::CODE_ID_LINEAR, 4}, {C::CODE_DOTS, 2}, {C::CODE_HEIGHT, 0xFFFF}, {C::CODE_RATIO, 3},
      {C::CODE_FLAGS, 0x80012345}, {C::CODE_COLS, 5}, {C::CODE_CORR_LEV, 6}, {C::CODE_UPC_SUPSC, 7},
      {C::CODE_ROWS, 8}, {C::CODE_DP10MM, 80}, {C::CODE_PRINT_LIN, 1}};
  for (auto [v, n] : values) c->SetValue(v, n);
  return c;
}

// A document with a "dataroot" and one "FIELD" per record written into it.
class XmlFieldDataTest : public ::testing::Test {
 protected:
  XmlFieldDataTest() : doc_(XmlDocument::Create()) { root_ = xml_.CreateDataRoot(doc_); }

  XmlNode Write(std::int32_t kind, const CGofLayFieldData& data, std::uint32_t cs = 0) {
    return xml_.AddFieldData(xml_.AddElement(root_, u"FIELD"), kind, &data, cs);
  }
  // The element parsed back from the saved document, so that only what reached the file counts.
  XmlNode Reparse(const XmlNode& element) {
    int index = 0;
    for (XmlNode f = root_.FirstChild(); f && f.FirstChild() != element; f = f.NextSibling()) ++index;
    qel::XmlDomError err;
    EXPECT_TRUE(doc_.Save(dir_.file("label.xml"), err));
    back_ = XmlDocument::Create();
    EXPECT_TRUE(back_.Load(dir_.file("label.xml")));
    XmlNode f = back_.DocumentElement().FirstChild();
    for (int i = 0; i < index; ++i) f = f.NextSibling();
    return f.FirstChild();
  }
  // An element made from attribute text, as a hand-written or damaged file may hold it.
  XmlNode Parse(const std::u16string& attributes) {
    back_ = XmlDocument::Create();
    EXPECT_TRUE(back_.LoadXml(u"<DATA " + attributes + u"/>"));
    return back_.DocumentElement();
  }
  static std::vector<std::u16string> Names(const XmlNode& element) {
    std::vector<std::u16string> names;
    for (const XmlAttribute& a : element.Attributes()) names.push_back(a.name);
    return names;
  }

  qeltest::TempDir dir_;
  CXmlFieldData xml_;
  XmlDocument doc_, back_;
  XmlNode root_;
};

TEST_F(XmlFieldDataTest, EveryKindIsWrittenAndReadBack) {
  CGofLayFieldLineData line;
  CGofLayFieldRectData rect;
  CGofLayFieldTextData text;
  text.SetText(u"Zeile 1\r\nZeile 2 \u20AC");
  text.SetText2(u"%1.2f");
  auto code = SampleCode();
  CGofLayFieldIconData logo;
  logo.SetNumber(12);
  CGofLayFieldRgnData region;
  region.SetNumber(0xFFFFFFFF);
  CGofLayFieldSimpleTextData simple;
  simple.SetText(u"einfach\x01 mit Steuerzeichen");
  CGofLayFieldStatData stat;
  stat.SetValue(0, 1), stat.SetValue(1, 2), stat.SetValue(2, -3);
  stat.SetText(u"Statistik");
  CGofLayFieldClockData clock;
  clock.SetTime(23, 59, 58);
  clock.SetText(u"Uhr");

  const XmlNode e[] = {Write(kLayLine, line), Write(kLayRect, rect), Write(kLayText, text),
                       Write(kLayCode, *code, 1234), Write(kLayLogo, logo), Write(kLayRegion, region),
                       Write(kLaySimpleText, simple), Write(kLayStatistics, stat), Write(kLayClock, clock)};
  for (const XmlNode& n : e) ASSERT_TRUE(n);

  // What we write is well-formed XML.
  qel::XmlDomError err;
  ASSERT_TRUE(doc_.Save(dir_.file("label.xml"), err));
  const pid_t lint = plat::StartProcess("xmllint", {"--noout", dir_.file("label.xml")});
  ASSERT_GT(lint, 0);
  EXPECT_EQ(plat::WaitProcess(lint), 0);

  EXPECT_TRUE(Names(e[0]).empty());
  EXPECT_TRUE(Names(e[1]).empty());
  EXPECT_EQ(Names(e[2]), (std::vector<std::u16string>{u"TEXT", u"FORMAT"}));
  EXPECT_EQ(Names(e[3]), (std::vector<std::u16string>{
                             u"CODE_COLS", u"CODE_CORR_LEV", u"CODE_DOTS", u"CODE_FLAGS", u"CODE_HEIGHT", u"CODE_ID",
                             u"CODE_ID_LINEAR", u"CODE_UPC_SUPSC", u"CODE_OCR_STR", u"CODE_RATIO", u"CODE_STR",
                             u"CODE_BSTR", u"CODE_STR_COMPO", u"CODE_BSTR_COMPO", u"CODE_ROWS", u"CODE_DP10MM",
                             u"CODE_SSIZE_LIN", u"CODE_SSIZE_COMP", u"CODE_PRINT_LIN", u"CODE_CS_NUMBER"}));
  EXPECT_EQ(Names(e[4]), (std::vector<std::u16string>{u"RSCID"}));
  EXPECT_EQ(Names(e[7]), (std::vector<std::u16string>{u"HOUR", u"MINUTE", u"SECOND", u"TEXT"}));
  std::u16string value;
  ASSERT_TRUE(e[3].GetAttribute(u"CODE_HEIGHT", value));
  EXPECT_EQ(value, u"4294967295");  // 16-bit -1, widened with its sign
  ASSERT_TRUE(e[3].GetAttribute(u"CODE_BSTR", value));
  EXPECT_EQ(value, u"31800032FF");
  ASSERT_TRUE(e[3].GetAttribute(u"CODE_STR", value));
  EXPECT_EQ(value, u"1\u20AC");  // the readable form: up to the zero, in code page 1252
  ASSERT_TRUE(e[3].GetAttribute(u"CODE_OCR_STR", value));
  EXPECT_EQ(value, u"31322033");
  ASSERT_TRUE(e[6].GetAttribute(u"TEXT", value));
  EXPECT_EQ(value, u"einfach mit Steuerzeichen");
  ASSERT_TRUE(e[7].GetAttribute(u"SECOND", value));
  EXPECT_EQ(value, u"4294967293");

  CGofLayFieldTextData text2;
  xml_.GetAttrFieldData(Reparse(e[2]), kLayText, &text2, false, nullptr);
  EXPECT_EQ(text2.GetText(), text.GetText());
  EXPECT_EQ(text2.GetText2(), text.GetText2());

  C code2;
  std::uint32_t cs = 0;
  xml_.GetAttrFieldData(Reparse(e[3]), kLayCode, &code2, false, &cs);
  EXPECT_EQ(cs, 1234u);
  EXPECT_EQ(Bytes(code2), Bytes(*code));  // 0x80, the zero inside and 0xFF survive
  EXPECT_EQ(Bytes(code2, true), "ABC");
  EXPECT_EQ(Plain(code2), "12 3");
  for (C::Value v : {C::CODE_ID, C::CODE_ID_LINEAR, C::CODE_DOTS, C::CODE_HEIGHT, C::CODE_RATIO, C::CODE_FLAGS,
                     C::CODE_COLS, C::CODE_CORR_LEV, C::CODE_UPC_SUPSC, C::CODE_ROWS, C::CODE_DP10MM,
                     C::CODE_SSIZE_LIN, C::CODE_SSIZE_COMP, C::CODE_PRINT_LIN})
    EXPECT_EQ(code2.GetValue(v), code->GetValue(v)) << v;

  CGofLayFieldIconData logo2;
  xml_.GetAttrFieldData(Reparse(e[4]), kLayLogo, &logo2, false, nullptr);
  EXPECT_EQ(logo2.GetNumber(), 12u);
  CGofLayFieldRgnData region2;
  xml_.GetAttrFieldData(Reparse(e[4]), kLayRegion, &region2, false, nullptr);  // a logo's element
  EXPECT_EQ(region2.GetNumber(), 12u);
  xml_.GetAttrFieldData(Reparse(e[5]), kLayRegion, &region2, false, nullptr);
  EXPECT_EQ(region2.GetNumber(), 0xFFFFFFFFu);

  CGofLayFieldSimpleTextData simple2;
  xml_.GetAttrFieldData(Reparse(e[6]), kLaySimpleText, &simple2, false, nullptr);
  EXPECT_EQ(simple2.GetText(), u"einfach mit Steuerzeichen");
  CGofLayFieldStatData stat2;
  xml_.GetAttrFieldData(Reparse(e[7]), kLayStatistics, &stat2, false, nullptr);
  EXPECT_EQ(stat2.GetValue(2), -3);
  EXPECT_EQ(stat2.GetText(), u"Statistik");
  CGofLayFieldClockData clock2;
  xml_.GetAttrFieldData(Reparse(e[8]), kLayClock, &clock2, false, nullptr);
  EXPECT_EQ(clock2.GetTime().hour, 23);
  EXPECT_EQ(clock2.GetTime().minute, 59);
  EXPECT_EQ(clock2.GetTime().second, 58);
  EXPECT_EQ(clock2.GetText(), u"Uhr");

  EXPECT_FALSE(xml_.AddFieldData(XmlNode(), kLayText, &text, 0));
  EXPECT_FALSE(xml_.AddFieldData(root_, kLayText, nullptr, 0));
}

// Lengths never pass the bytes held, whatever the element says; hex of any shape gives bytes.
TEST_F(XmlFieldDataTest, HostileLengthsAndHex) {
  struct Case {
    std::u16string attributes;
    std::string code, composite;
    std::uint32_t length, compositeLength;
  };
  const Case cases[] = {
      {u"CODE_STR=\"12\" CODE_SSIZE_LIN=\"65535\"", "12", "", 2, 0},
      {u"CODE_SSIZE_LIN=\"9\" CODE_STR=\"12345\" CODE_SSIZE_COMP=\"4294967295\"", "12345", "", 5, 0},
      // shorter is allowed: the engine takes three bytes
      {u"CODE_STR=\"12345\" CODE_SSIZE_LIN=\"3\"", "123", "", 3, 0},
      {u"CODE_SSIZE_LIN=\"40000\" CODE_BSTR=\"\"", "", "", 0, 0},
      {u"CODE_BSTR=\"4G1\" CODE_SSIZE_LIN=\"100\"", std::string("\x04\x01", 2), "", 2, 0},
      {u"CODE_BSTR=\"ZZ31\" CODE_BSTR_COMPO=\"0A0b0C\" CODE_SSIZE_COMP=\"77\"", std::string("\x00\x31", 2),
       "\x0A\x0B\x0C", 2, 3},
      {u"code_bstr=\"3132\" CODE_STR=\"xyz\"", "12", "", 2, 0},  // the bytes replace the text
  };
  for (const Case& c : cases) {
    C code;
    xml_.GetAttrFieldData(Parse(c.attributes), kLayCode, &code, false, nullptr);
    const std::string at = qel::Utf16ToUtf8(c.attributes);
    EXPECT_EQ(Bytes(code), c.code) << at;
    EXPECT_EQ(Bytes(code, true), c.composite) << at;
    EXPECT_EQ(code.GetValue(C::CODE_SSIZE_LIN), c.length) << at;
    EXPECT_EQ(code.GetValue(C::CODE_SSIZE_COMP), c.compositeLength) << at;
    const LayCodeData* r = code.GetLayCodeData();
    EXPECT_LE(r->dataLength, Bytes(code).size()) << at;
    EXPECT_LE(r->compositeLength, Bytes(code, true).size()) << at;
  }

  // More bytes than the record's lengths can tell: refused, the old bytes stay.
  C code = *SampleCode();
  xml_.GetAttrFieldData(Parse(u"CODE_BSTR=\"" + std::u16string(2 * (C::kMaxBytes + 1), u'3') + u"\""), kLayCode,
                        &code, false, nullptr);
  EXPECT_EQ(Bytes(code), Bytes(*SampleCode()));
}

// A barcode character above U+00FF takes its byte in the label's font page or is refused;
// it is never cut to its low byte.
TEST_F(XmlFieldDataTest, BarcodeCharactersAboveLatin1GoThroughTheDevicePage) {
  xml_.SetDeviceType(kDeviceQo);
  C euro;
  xml_.GetAttrFieldData(Parse(u"CODE_STR=\"1\u20AC\" CODE_STR_COMPO=\"\u20AC\""), kLayCode, &euro, false, nullptr);
  EXPECT_EQ(Bytes(euro), "1\x93");  // the euro sign of the Qo set
  EXPECT_EQ(Bytes(euro, true), "\x93");

  C cyrillic;
  cyrillic.SetCodeString(u"alt");
  const XmlNode be = Parse(u"CODE_STR=\"\u0411\"");
  xml_.GetAttrFieldData(be, kLayCode, &cyrillic, false, nullptr);
  EXPECT_EQ(Bytes(cyrillic), "alt");  // no such letter on the West European page: refused
  xml_.SetFontPage(1);
  xml_.GetAttrFieldData(be, kLayCode, &cyrillic, false, nullptr);
  EXPECT_EQ(Bytes(cyrillic), "\xC0");  // its code on the Cyrillic page, not the low byte 0x11

  // Set by hand, such a character is refused too.
  EXPECT_FALSE(cyrillic.SetCodeString(u"\u0141"));
  EXPECT_FALSE(cyrillic.SetCompositeString(u"\u0141"));
  EXPECT_FALSE(cyrillic.SetPlainString(u"\u0141"));
  EXPECT_TRUE(cyrillic.SetCodeString(u"\u00FF\u0080"));
  EXPECT_EQ(Bytes(cyrillic), "\xFF\x80");
}

TEST_F(XmlFieldDataTest, NumbersAreUnsignedDecimalCutToTheirWidth) {
  struct Case {
    const char16_t* text;
    std::uint32_t u32;
    std::uint16_t u16;
    std::uint8_t u8;
  };
  const Case cases[] = {
      {u"12", 12, 12, 12},         {u"  +7x", 7, 7, 7},           {u"-1", 0xFFFFFFFF, 0xFFFF, 0xFF},
      {u"abc", 0, 0, 0},           {u"", 0, 0, 0},                {u"99999999999", 0xFFFFFFFF, 0xFFFF, 0xFF},
      {u"65537", 65537, 1, 1},     {u"\t300", 300, 300, 44},
  };
  for (const Case& c : cases) {
    std::uint32_t u32 = 1;
    std::uint16_t u16 = 1;
    std::uint8_t u8 = 1;
    EXPECT_TRUE(VariantToULong(c.text, &u32));
    EXPECT_TRUE(VariantToUShort(c.text, &u16));
    EXPECT_TRUE(VariantToByte(c.text, &u8));
    EXPECT_EQ(u32, c.u32) << qel::Utf16ToUtf8(c.text);
    EXPECT_EQ(u16, c.u16) << qel::Utf16ToUtf8(c.text);
    EXPECT_EQ(u8, c.u8) << qel::Utf16ToUtf8(c.text);
  }
}

TEST_F(XmlFieldDataTest, TextsGetCrLfAndMissingOnesStay) {
  CGofLayFieldTextData text;
  text.SetText(u"bleibt");
  xml_.GetAttrFieldData(Parse(u"FORMAT=\"f\""), kLayText, &text, false, nullptr);
  EXPECT_EQ(text.GetText(), u"bleibt");
  EXPECT_EQ(text.GetText2(), u"f");
  xml_.GetAttrFieldData(Parse(u"text=\"a&#10;b&#13;&#10;c\""), kLayText, &text, false, nullptr);
  EXPECT_EQ(text.GetText(), u"a\r\nb\r\nc");
  EXPECT_EQ(GetLayFieldContent(text).text, "a\nb\nc");  // what the engine takes

  EXPECT_EQ(xml_.ConvertText(u"\n\r\n\r"), u"\r\n\r\n\r");
  EXPECT_EQ(xml_.ConvertText(u"x\xD800"), u"x\uFFFD");  // "GOF" passes through UTF-8
  xml_.SetEncoding(u"UTF-8");
  EXPECT_EQ(xml_.ConvertText(u"x\xD800"), u"x\xD800");
}

TEST_F(XmlFieldDataTest, APreviewReadsTextsOnlyWhenAsked) {
  fielddbtest::PreviewRun preview;
  const XmlNode element = Parse(u"TEXT=\"neu\"");
  CGofLayFieldTextData text;
  CGofLayFieldSimpleTextData simple;
  text.SetText(u"alt"), simple.SetText(u"alt");
  xml_.GetAttrFieldData(element, kLayText, &text, false, nullptr);
  xml_.GetAttrFieldData(element, kLaySimpleText, &simple, true, nullptr);
  EXPECT_EQ(text.GetText(), u"alt");
  EXPECT_EQ(simple.GetText(), u"alt");
  xml_.GetAttrFieldData(element, kLayText, &text, true, nullptr);
  EXPECT_EQ(text.GetText(), u"neu");
}

TEST_F(XmlFieldDataTest, AKindThatDoesNotFitItsDataReadsNothing) {
  CGofLayFieldTextData text;
  text.SetText(u"alt");
  xml_.GetAttrFieldData(Parse(u"TEXT=\"neu\" RSCID=\"3\""), kLayCode, &text, false, nullptr);
  xml_.GetAttrFieldData(Parse(u"TEXT=\"neu\""), kLayLine, &text, false, nullptr);
  EXPECT_EQ(text.GetText(), u"alt");
  xml_.GetAttrFieldData(XmlNode(), kLayText, &text, false, nullptr);
  xml_.GetAttrFieldData(Parse(u"TEXT=\"neu\""), kLayText, nullptr, false, nullptr);
}

}  // namespace
