// Correlation tables of the byte-coded and the Unicode device fonts.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "IconvText.h"
#include "devfield/text/DeviceCodePages.h"
#include "devres/fonts/CorrelationTable.h"
#include "foundation/TextConv.h"

namespace {

using devrestest::IconvDecode;

bool IsDeviceFontGlyph(std::uint16_t c) { return (c >= '0' && c <= '9') || c == ',' || c == '.'; }

TEST(HalvornCorrelationTable, VyFontPositions) {
  CHalvornCorrelationTable table(kFontTypeVy);
  EXPECT_EQ(table.GetSize(), 769u);
  EXPECT_EQ(table.GetAt(65), nullptr);
  table.Fill();
  ASSERT_EQ(table.GetSize(), 769u);
  ASSERT_NE(table.GetAt(65), nullptr);
  EXPECT_EQ(table.GetAt(65)->ucs2, 0x0041);
  EXPECT_EQ(table.GetAt(127)->ucs2, 0x007F);
  for (int p = 0; p < 32; ++p) EXPECT_EQ(table.GetAt(p), nullptr) << p;
  EXPECT_EQ(table.GetAt(768), nullptr);
  EXPECT_EQ(table.GetAt(769), nullptr);

  // Every position of a page holds the character of its device code, and nothing else.
  const FontTypeTable* set = FindFontTypeTable(kFontTypeVy);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(table.GetFontPage(k), k);
    for (int b = 128; b < 256; ++b) {
      const CCorrelation* row = table.GetAt(k * 128 + b);
      const std::uint16_t want = set->Page(k)[b];
      if (want == 0) {
        EXPECT_EQ(row, nullptr) << k << " " << b;
        continue;
      }
      ASSERT_NE(row, nullptr) << k << " " << b;
      EXPECT_EQ(row->ucs2, want);
      EXPECT_EQ(row->fontPage, k);
    }
  }
  for (std::size_t p = 0; p < table.GetSize(); ++p) {
    const CCorrelation* row = table.GetAt(p);
    if (!row) continue;
    EXPECT_EQ(row->fontType, kFontTypeVy);
    EXPECT_TRUE(row->fromDeviceFont);
    EXPECT_EQ(row->devicePosition, p);
    EXPECT_EQ(row->gb2312, 0);
    EXPECT_TRUE(row->sourceFontFile.empty());
  }
  EXPECT_EQ(table.GetAt(256 + 0xC1 - 128)->ucs2, 0x0411);  // BE on "Kyrillisch"
}

TEST(HalvornCorrelationTable, QoSetAndSetsWithoutPages) {
  CHalvornCorrelationTable qo(kFontTypeQo);
  qo.Fill();
  for (int p = 128; p < 144; ++p) EXPECT_EQ(qo.GetAt(p), nullptr) << p;
  EXPECT_EQ(qo.GetAt(0x93)->ucs2, 0x20AC);
  EXPECT_EQ(qo.GetAt(0xA4)->ucs2, 0xE004);
  EXPECT_EQ(qo.GetAt(128 + 0xC0)->ucs2, 0x0411);

  // A set without code pages leaves everything but ASCII empty.
  CHalvornCorrelationTable none(5);
  none.Fill();
  for (std::size_t p = 0; p < none.GetSize(); ++p)
    EXPECT_EQ(none.GetAt(p) != nullptr, p >= 32 && p < 128) << p;

  // Emptied and filled again, the table grows back to its positions.
  qo.RemoveAll();
  EXPECT_EQ(qo.GetSize(), 0u);
  qo.Fill();
  EXPECT_EQ(qo.GetAt(0x93)->ucs2, 0x20AC);
  EXPECT_EQ(qo.GetSize(), 768u);  // the last page's last code has a character
}

// What a Unicode table holds: its rows by code, checked position by position.
std::set<std::uint16_t> Codes(const CCorrelationTable& t) {
  std::set<std::uint16_t> codes;
  for (std::size_t p = 0; p < t.GetSize(); ++p) {
    const CCorrelation* row = t.GetAt(p);
    if (!row) continue;
    EXPECT_EQ(row->devicePosition, p);
    EXPECT_EQ(row->ucs2, p);
    EXPECT_EQ(row->fromDeviceFont, IsDeviceFontGlyph(row->ucs2)) << p;
    codes.insert(row->ucs2);
  }
  return codes;
}

// The characters a multi-byte charset gives for every byte sequence of the lead and trail ranges.
std::set<std::uint16_t> CharsetCodes(const char* charset, int leadFirst, int leadLast, int trailFirst,
                                     int trailLast) {
  std::set<std::uint16_t> codes;
  for (int lead = leadFirst; lead <= leadLast; ++lead) {
    for (int trail = trailFirst; trail <= trailLast; ++trail) {
      std::string bytes(1, static_cast<char>(lead));
      if (trail >= 0) bytes += static_cast<char>(trail);
      const std::u16string t = IconvDecode(charset, bytes);
      if (t.size() == 1) codes.insert(t[0]);
    }
  }
  return codes;
}

TEST(TzaCorrelationTable, ThaiHoldsTis620) {
  CThaiCorrelationTable thai;
  EXPECT_EQ(thai.GetSize(), 65536u);
  thai.Fill();
  EXPECT_EQ(thai.GetSize(), 65536u);
  const std::set<std::uint16_t> codes = Codes(thai);
  for (std::uint16_t c : {0x007F, 0x0080, 0x009F, 0x00FF, 0x0E3B, 0x0E3E, 0x0E00, 0x0E5C})
    EXPECT_EQ(codes.count(c), 0u) << std::hex << c;
  for (std::uint16_t c : {0x0020, 0x007E, 0x00A0, 0x00FE, 0x20AC, 0x212E, 0x221A, 0x231A, 0x231B, 0x25C7})
    EXPECT_EQ(codes.count(c), 1u) << std::hex << c;
  // The Thai block is exactly the set of TIS-620.
  std::set<std::uint16_t> thaiBlock;
  for (std::uint16_t c : codes)
    if (c >= 0x0E00 && c <= 0x0E7F) thaiBlock.insert(c);
  EXPECT_EQ(thaiBlock, CharsetCodes("TIS-620", 0xA1, 0xFF, -1, -1));
  EXPECT_EQ(codes.size(), 95u + 95u + thaiBlock.size() + 6u);

  CThaiCorrelationTable again;
  again.Fill();
  again.Fill();
  EXPECT_EQ(Codes(again), codes);
}

TEST(TzaCorrelationTable, HangulHoldsKsX1001) {
  CHangulCorrelationTable hangul;
  hangul.Fill();
  const std::set<std::uint16_t> codes = Codes(hangul);
  for (std::uint16_t c = 0x0020; c <= 0x00FE; ++c) EXPECT_EQ(codes.count(c), 1u) << std::hex << c;
  EXPECT_EQ(codes.count(0x00FF), 0u);
  EXPECT_EQ(codes.count(0x20A9), 1u);
  // Every Hangul syllable and compatibility jamo of KS X 1001 (EUC-KR rows 0xA4 and 0xB0-0xC8).
  std::set<std::uint16_t> ks = CharsetCodes("EUC-KR", 0xA4, 0xA4, 0xA1, 0xFE);
  const std::set<std::uint16_t> syllables = CharsetCodes("EUC-KR", 0xB0, 0xC8, 0xA1, 0xFE);
  EXPECT_EQ(syllables.size(), 2350u);
  ks.insert(syllables.begin(), syllables.end());
  for (std::uint16_t c : ks) EXPECT_EQ(codes.count(c), 1u) << std::hex << c;
  EXPECT_EQ(codes.size(), 223u + 256u + 96u + 11172u + 7u);
}

TEST(TzaCorrelationTable, Gb2312RowsCarryTheirCodesAndNames) {
  CGB2312CorrelationTable gb;
  gb.Fill();
  const std::set<std::uint16_t> codes = Codes(gb);
  for (std::uint16_t c = 0x0020; c <= 0x00FF; ++c)
    EXPECT_EQ(codes.count(c), (c >= 0x80 && c <= 0x8F) ? 0u : 1u) << std::hex << c;
  EXPECT_EQ(codes.size(), 208u + 7445u - 19u + 4u);

  const CCorrelation* pm = gb.GetAt(0x00B1);
  EXPECT_EQ(pm->gb2312, 0x2140);
  EXPECT_EQ(pm->description, u"PLUS-MINUS SIGN");
  EXPECT_EQ(gb.GetAt(0x0041)->gb2312, 0x0041);
  EXPECT_EQ(gb.GetAt(0x0041)->description, u"");
  EXPECT_EQ(gb.GetAt(0x00B7)->gb2312, 0x00B7);  // not among GB 2312's Latin characters
  EXPECT_EQ(gb.GetAt(0x3000)->description, u"IDEOGRAPHIC SPACE");
  EXPECT_EQ(gb.GetAt(0x30FB)->gb2312, 0x2124);
  EXPECT_EQ(gb.GetAt(0x2015)->gb2312, 0x212A);
  EXPECT_EQ(gb.GetAt(0xFF5E)->gb2312, 0x212B);
  EXPECT_EQ(gb.GetAt(0x554A)->gb2312, 0x3021);
  EXPECT_EQ(gb.GetAt(0x554A)->description, u"<CJK>");
  EXPECT_EQ(gb.GetAt(0x9F44)->gb2312, 0x777E);
  for (std::uint16_t c : {0x20AC, 0x212E, 0x231A, 0x231B}) {
    EXPECT_EQ(gb.GetAt(c)->gb2312, 0) << std::hex << c;
    EXPECT_EQ(gb.GetAt(c)->description, u"");
  }
  // The Latin letters GB 2312 holds take its two-byte row.
  int latin = 0;
  for (std::uint16_t c = 0x00A0; c <= 0x00FF; ++c)
    if (gb.GetAt(c) && gb.GetAt(c)->gb2312 > 0xFF) ++latin;
  EXPECT_EQ(latin, 19);

  // Every two-byte row decodes in iconv (EUC-CN) to its own character.
  int twoByte = 0;
  for (std::size_t p = 0; p < gb.GetSize(); ++p) {
    const CCorrelation* row = gb.GetAt(p);
    if (!row || row->gb2312 <= 0xFF) continue;
    ++twoByte;
    const std::string euc{static_cast<char>((row->gb2312 >> 8) | 0x80), static_cast<char>((row->gb2312 & 0xFF) | 0x80)};
    EXPECT_EQ(IconvDecode("GB2312", euc), std::u16string(1, static_cast<char16_t>(row->ucs2))) << std::hex << row->gb2312;
  }
  EXPECT_EQ(twoByte, 7445);

  gb.Fill();  // empties itself first
  EXPECT_EQ(Codes(gb), codes);
  gb.RemoveAll();
  EXPECT_EQ(gb.GetSize(), 0u);
}

TEST(TzaCorrelationTable, SetCorrelationReplacesAndMarksDeviceDigits) {
  CHangulCorrelationTable t;
  t.SetCorrelation(nullptr);
  auto row = std::make_unique<CCorrelation>(0xAC00, u"a.fnt");
  row->description = u"first";
  t.SetCorrelation(std::move(row));
  row = std::make_unique<CCorrelation>(0xAC00, u"b.fnt");
  t.SetCorrelation(std::move(row));
  EXPECT_EQ(t.GetAt(0xAC00)->sourceFontFile, u"b.fnt");
  EXPECT_FALSE(t.GetAt(0xAC00)->fromDeviceFont);
  t.SetCorrelation(std::make_unique<CCorrelation>('7', u""));
  EXPECT_TRUE(t.GetAt('7')->fromDeviceFont);
  t.RemoveAll();
  t.SetCorrelation(std::make_unique<CCorrelation>('.', u""));
  EXPECT_EQ(t.GetSize(), static_cast<std::size_t>('.') + 1);
  EXPECT_TRUE(t.GetAt('.')->fromDeviceFont);
}

}  // namespace
