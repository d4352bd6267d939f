// Add-ons, Code 128, 2 of 5 and Code 39: code set choices, module rows, errors.
#include <gtest/gtest.h>

#include "CodeFixture.h"
#include "engine/code/CodeModules.h"

namespace {

using codetest::CodeTest;
using codetest::FromWidths;
using codetest::Row;
using grtest::Canvas;

class CodeLinearTest : public CodeTest {
 protected:
  int Modules(std::uint16_t type, const std::string& data, std::uint32_t flags = kCodeFlagCheckDigit) {
    CodeRequest r = Request(type, data, 1, 10, flags);
    if (CodeMeasure(&r) != 0) return -1;
    return r.width - 20;
  }
};

// An EAN-13 with an add-on 9 modules to its right, read together.
std::string ReadWithAddon(const qeltest::Bitmap1View& v) {
  int w = 0, h = 0;
  auto grey = qeltest::ToGrey(v, 2, 12, w, h);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::EAN13);
  hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Require);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  auto result = ZXing::ReadBarcode({grey.data(), w, h, ZXing::ImageFormat::Lum}, hints);
  return result.isValid() ? result.text() : std::string("(none)");
}

TEST_F(CodeLinearTest, AddOnsAreReadBesideTheirMainSymbol) {
  for (const char* addon : {"00", "01", "02", "03", "12", "52495", "00000", "98765"})
    for (int m = 1; m <= 3; ++m)
      for (int o : {0, 1}) {
        const std::uint16_t type = std::strlen(addon) == 2 ? kCodeUpcAddon2 : kCodeUpcAddon5;
        const int side = 180 * m;
        Canvas canvas(side, side);
        CodeRequest main = Request(kCodeEan13, "4006381333931", m, 40 * m, kCodeFlagNoTestBar);
        ASSERT_EQ(MeasureAndDraw(canvas, main, o, 4, 4), 0);
        CodeRequest add = Request(type, addon, m, 40 * m, kCodeFlagNoTestBar);
        const int along = 4 + 104 * m;
        ASSERT_EQ(o == 0 ? MeasureAndDraw(canvas, add, o, along, 4) : MeasureAndDraw(canvas, add, o, 4, along), 0);
        EXPECT_EQ(ReadWithAddon(canvas.View()), std::string("4006381333931 ") + addon) << addon << " m=" << m;
      }
}

TEST_F(CodeLinearTest, AddOnSizesAndErrors) {
  CodeRequest r = Request(kCodeUpcAddon5, "52495", 2, 50, kCodeFlagText | kCodeFlagQuietLeft | kCodeFlagQuietRight);
  ASSERT_EQ(CodeMeasure(&r), 0);
  EXPECT_EQ(r.width, 2 * (47 + 2 + 5));
  EXPECT_EQ(r.height, 50 + 4 + 20 + 4);
  EXPECT_EQ(CodeCheck(&r), 0);
  EXPECT_EQ(CodeDispatch(&r, static_cast<CodeCommand>(4710)), kCodeUnsupported);
  for (auto [type, data] : {std::pair{kCodeUpcAddon2, "5"}, std::pair{kCodeUpcAddon5, "5249X"},
                            std::pair{kCodeUpcAddon2, ""}}) {
    Canvas canvas(200, 100);
    CodeRequest bad = Request(type, data, 1, 30, kCodeFlagText);
    EXPECT_EQ(MeasureAndDraw(canvas, bad, 0), kCodeBadData) << data;
    EXPECT_TRUE(codetest::Blank(canvas.View())) << data;
  }
}

TEST_F(CodeLinearTest, Code128CodeSetChoices) {
  // Modules of start, characters, code changes, check and stop (11 each, stop 13).
  struct Case {
    const char* data;
    int symbols;  // start to stop
  };
  const Case cases[] = {
      {"1234", 5},                      // start C, 12 34
      {"12345", 7},                     // start C, 12 34, Code B, 5
      {"123", 6},                       // start B, 1 2 3
      {"a1234567", 9},                  // start B, a 1, Code C, 23 45 67
      {"AB12345", 9},                   // start B, A B 1, Code C, 23 45
      {"\x01\x02" "a\x03\x04", 9},      // start A, two controls, Shift a, two controls
      {"ab\x01" "cd", 9},               // start B, a b, Shift SOH, c d
      {"12345678\x80" "123456", 11},    // start C, four pairs, FNC1 in set C, three pairs
      {"Ab\x82", 6},                    // start B, A b FNC3
      {"AB12\x01", 8},                  // start A: set A takes the neutral A B before it
      {"AB1\x01" "ab", 10},             // start A, A B 1 SOH, Code B, a b
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Modules(kCodeCode128, c.data), 11 * c.symbols + 2) << c.data;
    EXPECT_EQ(Modules(kCodeCode128, c.data, 0), 11 * (c.symbols - 1) + 2) << c.data;
  }
}

TEST_F(CodeLinearTest, Code128CheckCharacterCountsFnc3AtItsPosition) {
  // Start B 104 + 'A' 33 x 1 + 'b' 66 x 2 + FNC3 96 x 3 = 557, modulo 103: 42.
  Canvas canvas(200, 30);
  CodeRequest r = Request(kCodeCode128, "Ab\x82", 1, 10, kCodeFlagCheckDigit);
  ASSERT_EQ(MeasureAndDraw(canvas, r, 0), 0);
  const std::string expected = FromWidths("211214") + FromWidths("111323") + FromWidths("121421") +
                               FromWidths("114311") + FromWidths("112133") + FromWidths("2331112");
  EXPECT_EQ(Row(canvas.View(), 0, 0, 68), expected);
}

TEST_F(CodeLinearTest, Code128Errors) {
  EXPECT_EQ(Modules(kCodeCode128, ""), -1);
  CodeRequest r = Request(kCodeCode128, "", 1, 10);
  EXPECT_EQ(CodeMeasure(&r), kCodeBadData);
  EXPECT_EQ(Modules(kCodeCode128, std::string(127, 'x')), 11 * (127 + 3) + 2);
  r = Request(kCodeCode128, std::string(128, 'x'), 1, 10);
  EXPECT_EQ(CodeMeasure(&r), kCodeBadLength);
  r = Request(kCodeEan128, std::string(49, '1'), 1, 10);
  EXPECT_EQ(CodeMeasure(&r), kCodeBadLength);
  r = Request(kCodeEan128, std::string(32, 'A'), 1, 10);  // 36 symbol characters
  EXPECT_EQ(CodeMeasure(&r), kCodeBadLength);
  r = Request(kCodeEan128, std::string(31, 'A'), 1, 10);
  EXPECT_EQ(CodeMeasure(&r), 0);
  EXPECT_EQ(CodeCheck(&r), kCodeUnsupported);
  EXPECT_EQ(CodeDispatch(&r, kCodeCmdPriceCheck), kCodeUnsupported);
  EXPECT_EQ(CodeDispatch(&r, static_cast<CodeCommand>(4710)), 0);
  // A byte above FNC4 measures but never draws.
  Canvas canvas(300, 40);
  r = Request(kCodeCode128, "ab\x84" "cd", 1, 20, kCodeFlagCheckDigit);
  EXPECT_EQ(MeasureAndDraw(canvas, r, 0), kCodeBadData);
  EXPECT_TRUE(codetest::Blank(canvas.View()));
  // A zero byte counts when the length is given.
  r = Request(kCodeCode128, std::string("a\0b", 3), 1, 20, kCodeFlagCheckDigit | kCodeFlagText);
  r.dataLength = 3;
  r.printLinear = '_';
  EXPECT_EQ(MeasureAndDraw(canvas, r, 0), 0);
  EXPECT_EQ(r.width - 20, 11 * 7 + 2);  // start B, a, Shift NUL, b, check, stop
}

TEST_F(CodeLinearTest, InterleavedOddLengthEndsWithASingleDigit) {
  // 1 and 2 interleaved, then 3 with narrow spaces: 5 narrow modules more than the pairs.
  Canvas canvas(100, 20);
  CodeRequest r = Request(kCodeCode25Int, "123", 1, 10);
  ASSERT_EQ(MeasureAndDraw(canvas, r, 0), 0);
  EXPECT_EQ(r.width, 2 + 3 * 7 + 6 + 5 + 20);
  const std::string expected = "#.#." + FromWidths("2112111122") + FromWidths("2121111111") + "##.#";
  EXPECT_EQ(Row(canvas.View(), 0, 0, 40), expected + std::string(40 - expected.size(), '.'));
  // Ratio 2 at an odd module width uses half the width made even, every time.
  Canvas first(200, 20), second(200, 20);
  CodeRequest a = Request(kCodeCode25Int, "1234", 3, 10);
  a.ratio = 2;
  ASSERT_EQ(MeasureAndDraw(first, a, 0), 0);
  EXPECT_EQ(a.moduleWidth, 3);
  EXPECT_EQ(a.width, (5 + 4 * 16 + 12) * 2 + 60);
  ASSERT_EQ(MeasureAndDraw(second, a, 0), 0);
  EXPECT_EQ(first.Ascii(), second.Ascii());
}

TEST_F(CodeLinearTest, ItfCheckDigitLengthsAndBearers) {
  struct Case {
    const char* data;
    std::uint16_t result;
    const char* after;
  };
  const Case cases[] = {{"1234567890123", 0, "1234567890123"},   // drawn with 1 appended
                        {"12345678901230", 0, "12345678901231"}, // its last digit replaced
                        {"123456789012", kCodeBadLength, "123456789012"},
                        {"1234567", kCodeBadLength, "1234567"},
                        {"12345678901A3", kCodeBadData, "12345678901A3"}};
  for (const Case& c : cases) {
    Canvas canvas(400, 120);
    CodeRequest r = Request(kCodeItf, c.data, 2, 40);
    EXPECT_EQ(MeasureAndDraw(canvas, r, 0), c.result) << c.data;
    EXPECT_EQ(Data(), c.after);
    if (c.result != 0) {
      EXPECT_TRUE(codetest::Blank(canvas.View()));
    }
  }
  // The bearer bars span the measured width above and below the bars.
  Canvas canvas(400, 120);
  CodeRequest r = Request(kCodeItf, "1234567890123", 2, 40, kCodeFlagText);
  ASSERT_EQ(MeasureAndDraw(canvas, r, 0), 0);
  EXPECT_EQ(r.height, 40 + 8 + 27);
  for (int y : {0, 3, 44, 47}) EXPECT_EQ(Row(canvas.View(), y, 0, r.width), std::string(r.width, '#')) << y;
  EXPECT_EQ(Row(canvas.View(), 4, 0, 4), "##..");
}

TEST_F(CodeLinearTest, ItfNeedsTheInterleavedModule) {
  CodeMgrStop();
  CodeItf(nullptr, kCodeRegister, nullptr);
  CodeRequest r = Request(kCodeItf, "1234567890123", 2, 40);
  EXPECT_EQ(CodeMeasure(&r), kCodeUnsupported);
  CodeMgrStart();
  EXPECT_EQ(CodeMeasure(&r), 0);
  EXPECT_EQ(CodeCheck(&r), kCodeUnsupported);
  r = Request(kCodeCode25Int, "", 2, 40);
  EXPECT_EQ(CodeMeasure(&r), kCodeBadData);
  Canvas canvas(100, 50);
  r = Request(kCodeCode25Int, "12a4", 1, 20);
  EXPECT_EQ(MeasureAndDraw(canvas, r, 0), kCodeBadData);
  EXPECT_TRUE(codetest::Blank(canvas.View()));
}

TEST_F(CodeLinearTest, Code39ModulesCheckCharacterAndErrors) {
  EXPECT_EQ(Modules(kCodeCode39, "ABC123", 0), 7 * 13 + 12);
  EXPECT_EQ(Modules(kCodeCode39, "ABC123"), 7 * 13 + 12 + 13);
  CodeRequest r = Request(kCodeCode39, "ABC123", 1, 10);
  r.ratio = 5;
  ASSERT_EQ(CodeMeasure(&r), 0);
  EXPECT_EQ(r.width - 20, 7 * 13 + 12);
  r.ratio = 1;
  ASSERT_EQ(CodeMeasure(&r), 0);
  EXPECT_EQ(r.width - 20, 7 * 16 + 15);
  // Values 35 + 8 = 43: the check character is "0", and the reader sees it.
  Canvas canvas(300, 300);
  r = Request(kCodeCode39, "Z8", 2, 40, kCodeFlagCheckDigit | kCodeFlagText);
  ASSERT_EQ(MeasureAndDraw(canvas, r, 1, 4, 4), 0);
  EXPECT_EQ(qeltest::DecodeBitmap(canvas.View()).text, "Z80");
  for (const char* bad : {"abc", "A*B", "A_B"}) {
    Canvas blank(300, 60);
    CodeRequest b = Request(kCodeCode39, bad, 1, 20, kCodeFlagText);
    EXPECT_EQ(MeasureAndDraw(blank, b, 0), kCodeBadData) << bad;
    EXPECT_TRUE(codetest::Blank(blank.View())) << bad;
  }
  r = Request(kCodeCode39, "", 1, 10);
  EXPECT_EQ(CodeMeasure(&r), kCodeBadData);
  r = Request(kCodeCode39, std::string(400, 'A'), 10, 10);
  EXPECT_EQ(CodeMeasure(&r), kCodeBadLength);
  EXPECT_EQ(CodeCheck(&r), kCodeUnsupported);
}

}  // namespace
