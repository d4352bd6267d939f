// PDF417: the codewords of each compaction mode, the choice of columns and rows, the error
// paths, and every symbol read back by an independent reader.
#include <gtest/gtest.h>

#include <vector>

#include "CodeFixture.h"
#include "engine/code/CodePdf417.h"
#include "engine/mem/Mem.h"

namespace {

using codetest::CodeTest;
using grtest::Canvas;

class Pdf417Test : public CodeTest {
 protected:
  CodeRequest Pdf(const std::string& data, int m = 2, int level = 2, int columns = 0,
                  int rowHeight = 4) {
    CodeRequest r = Request(kCodePdf417, data, m, 0);
    r.dataLength = static_cast<std::uint16_t>(data.size());
    r.eccLevel = static_cast<std::int16_t>(level);
    r.columns = static_cast<std::int16_t>(columns);
    r.barHeight = static_cast<std::uint16_t>(rowHeight * m * 30);
    r.rect = grtest::R(0, 0, 1200, 1200);
    return r;
  }

  std::vector<std::uint16_t> Codewords(const CodeRequest& r) {
    std::vector<std::uint16_t> list(kPdf417Capacity);
    int count = 0;
    EXPECT_EQ(Pdf417HighLevel(&r, list.data(), kPdf417Capacity, &count), 0);
    list.resize(static_cast<std::size_t>(count));
    return list;
  }

  // Measures in the field, then draws into the measured rectangle at (4, 4).
  std::uint16_t Draw(Canvas& canvas, CodeRequest& r, int orientation) {
    r.orientation = static_cast<std::int16_t>(orientation);
    r.gc = &canvas.gc;
    if (orientation & 1) std::swap(r.rect.x1, r.rect.y1);
    if (std::uint16_t e = CodeMeasure(&r)) return e;
    // Rows are made from barHeight; keep the measured row height for the draw.
    const int w = r.width, h = r.height;
    r.rect = (orientation & 1) ? grtest::R(4, 4, 4 + h, 4 + w) : grtest::R(4, 4, 4 + w, 4 + h);
    return CodeDraw(&r);
  }

  // Draws and reads the symbol in every orientation at module widths 1 to 3.
  void ExpectReadable(const std::string& data, int level, int columns, int ratio = 0) {
    for (int m = 1; m <= 3; ++m)
      for (int o = 0; o < 4; ++o) {
        CodeRequest r = Pdf(data, m, level, columns);
        r.ratio = static_cast<std::uint16_t>(ratio);
        Canvas canvas(1300, 1300);
        ASSERT_EQ(Draw(canvas, r, o), 0) << data << " m=" << m << " o=" << o;
        const qeltest::Decoded d = qeltest::DecodeBitmap(canvas.View(), ZXing::BarcodeFormat::PDF417, 1, 8);
        EXPECT_TRUE(d.ok) << data << " level=" << level << " m=" << m << " o=" << o;
        EXPECT_EQ(d.bytes, data) << " level=" << level << " m=" << m << " o=" << o;
      }
  }
};

TEST_F(Pdf417Test, ReadInEveryCompactionModeOrientationAndWidth) {
  const struct {
    std::string data;
    int level, columns, ratio;
  } cases[] = {
      {"PDF417 Symbol", 2, 0, 0},
      {"Mixed text: abc DEF 123, (x+y)=z; #7 & 'quoted' ~!", 3, 4, 0},
      {"1234567890123456789012345678901234567890123456789", 1, 0, 2},  // numeric
      {"Total 12345678901234567 EUR", 2, 5, 2},
      {std::string("bytes \xC8\x01\x02\xFF\x80 and \xE4\xF6\xFC\xDF", 20), 4, 3, 0},
      {std::string("\x00\x10\x20\x30\x40\x50\x60\x70\x80\x90\xA0\xB0", 12), 0, 2, 0},
      {"lower UPPER lower Up ; <> @[\\]_`~ {}|? \"q\"", 5, 6, 0},
      // A byte shift after punctuation with a pair open: the filler latches to alpha.
      {"AB;<>\xE4" "abcde", 5, 0, 0},
      {"AB;<>\xE4" "ABCDE;", 5, 0, 0},
      {"XAB;<>\xE4" "abcde", 5, 0, 0},
  };
  for (const auto& c : cases) ExpectReadable(c.data, c.level, c.columns, c.ratio);
}

TEST_F(Pdf417Test, EveryLevelReads) {
  for (int level = 0; level <= 8; ++level) {
    SCOPED_TRACE(level);
    for (int o = 0; o < 4; ++o) {
      CodeRequest r = Pdf("Error correction level test 0123456789", 1, level, 30);
      Canvas canvas(1300, 1300);
      ASSERT_EQ(Draw(canvas, r, o), 0);
      const qeltest::Decoded d = qeltest::DecodeBitmap(canvas.View(), ZXing::BarcodeFormat::PDF417, 1, 8);
      EXPECT_TRUE(d.ok) << "o=" << o;
      EXPECT_EQ(d.text, "Error correction level test 0123456789");
    }
  }
}

TEST_F(Pdf417Test, LevelOutsideRangeIsClampedForIndicatorsAndChecks) {
  auto bitmap = [&](int level) {
    CodeRequest r = Pdf("Clamped level", 1, level, 30);
    Canvas canvas(700, 700);
    EXPECT_EQ(Draw(canvas, r, 0), 0);
    const qeltest::Decoded d = qeltest::DecodeBitmap(canvas.View(), ZXing::BarcodeFormat::PDF417, 1, 8);
    EXPECT_TRUE(d.ok) << level;
    return canvas.Ascii();
  };
  const std::string zero = bitmap(0), eight = bitmap(8);
  EXPECT_EQ(bitmap(-3), zero);
  EXPECT_EQ(bitmap(9), eight);
  EXPECT_EQ(bitmap(30), eight);
}

TEST_F(Pdf417Test, TurnedSymbolsAreTheUprightOneTurned) {
  CodeRequest r = Pdf("Turned 90 180 270", 2, 2, 3);
  Canvas up(500, 500);
  ASSERT_EQ(Draw(up, r, 0), 0);
  const int w = r.width, h = r.height;
  const qeltest::Bitmap1View v0 = up.View();
  for (int o = 1; o < 4; ++o) {
    CodeRequest t = Pdf("Turned 90 180 270", 2, 2, 3);
    Canvas turned(500, 500);
    ASSERT_EQ(Draw(turned, t, o), 0);
    const qeltest::Bitmap1View v = turned.View();
    int mismatches = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int tx = 0, ty = 0;  // where the upright dot (x, y) lands after turning clockwise
        if (o == 1) tx = h - 1 - y, ty = x;
        if (o == 2) tx = w - 1 - x, ty = h - 1 - y;
        if (o == 3) tx = y, ty = w - 1 - x;
        mismatches += v0.dot(4 + x, 4 + y) != v.dot(4 + tx, 4 + ty);
      }
    EXPECT_EQ(mismatches, 0) << "o=" << o;
  }
}

TEST_F(Pdf417Test, TextCompaction) {
  // A to Z stay in alpha: 13 pairs behind the length descriptor, no latch.
  std::vector<std::uint16_t> cw = Codewords(Pdf("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  ASSERT_EQ(cw.size(), 14u);
  EXPECT_EQ(cw[0], 14);
  EXPECT_EQ(cw[1], 0 * 30 + 1);
  EXPECT_EQ(cw[13], 24 * 30 + 25);
  // Lower case latches once; an odd count completes the last pair with 29.
  cw = Codewords(Pdf("Abcde"));
  EXPECT_EQ(cw, (std::vector<std::uint16_t>{4, 0 * 30 + 27, 1 * 30 + 2, 3 * 30 + 4}));
  // 13 digits with ratio 0 stay text (mixed).
  CodeRequest r = Pdf("1234567890123");
  cw = Codewords(r);
  EXPECT_EQ(cw[1], 28 * 30 + 1);  // ML, '1'
  EXPECT_EQ(cw.size(), 8u);
}

TEST_F(Pdf417Test, NumericCompactionOnlyWithRatio2AndThirteenDigits) {
  CodeRequest r = Pdf("1234567890123");
  r.ratio = 2;
  std::vector<std::uint16_t> cw = Codewords(r);
  ASSERT_GE(cw.size(), 2u);
  EXPECT_EQ(cw[1], 902);
  // "1" + 13 digits in base 900: 11234567890123 = 15 * 900^4 + ...
  std::uint64_t v = 0;
  for (std::size_t i = 2; i < cw.size(); ++i) v = v * 900 + cw[i];
  EXPECT_EQ(v, 11234567890123ull);
  r = Pdf("123456789012");
  r.ratio = 2;
  for (std::uint16_t c : Codewords(r)) EXPECT_NE(c, 902);
  // Thirteen digits inside text keep the text run, fourteen end it.
  r = Pdf("ABCDE1234567890123FGHIJ");
  r.ratio = 2;
  for (std::uint16_t c : Codewords(r)) EXPECT_NE(c, 902);
  r = Pdf("ABCDE12345678901234FGHIJ");
  r.ratio = 2;
  cw = Codewords(r);
  EXPECT_EQ(cw[4], 902);  // behind ABCDE: AB CD E+PS
  EXPECT_EQ(cw[3], 4 * 30 + 29);
}

TEST_F(Pdf417Test, ByteCompactionShiftAndLatches) {
  std::vector<std::uint16_t> cw = Codewords(Pdf("ABCDE\xC8" "FGHIJ"));
  // AB CD E+29, shift 913 and the byte, then text goes on in alpha.
  EXPECT_EQ(cw, (std::vector<std::uint16_t>{9, 1, 2 * 30 + 3, 4 * 30 + 29, 913, 200,
                                            5 * 30 + 6, 7 * 30 + 8, 9 * 30 + 29}));
  cw = Codewords(Pdf(std::string("ABCDE") + std::string(6, '\xC8') + "FGHIJ"));
  EXPECT_EQ(cw[4], 924);
  EXPECT_EQ(cw[10], 900);
  EXPECT_EQ(cw.size(), 14u);
  cw = Codewords(Pdf("AB\xC8" "CDEFG"));
  EXPECT_EQ(cw, (std::vector<std::uint16_t>{9, 901, 'A', 'B', 200, 900, 2 * 30 + 3,
                                            4 * 30 + 5, 6 * 30 + 29}));
  // Six bytes: one 48-bit number in five codewords.
  std::uint16_t out[5];
  int n = 0;
  const std::uint8_t six[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(Pdf417BytesToCodewords(6, six, out, &n), 0);
  EXPECT_EQ(n, 5);
  std::uint64_t v = 0;
  for (std::uint16_t c : out) v = v * 900 + c;
  EXPECT_EQ(v, 0x010203040506ull);
  EXPECT_EQ(Pdf417BytesToCodewords(7, six, out, &n), kCodeCodewordOverflow);
  EXPECT_EQ(Pdf417BytesToCodewords(0, six, out, &n), kCodeCodewordOverflow);
}

TEST_F(Pdf417Test, CompositeComponentOpensWith920AndClosesWith924) {
  CodeRequest r = Pdf("ABCD");
  r.type = kCodePdfCc;
  std::vector<std::uint16_t> cw = Codewords(r);
  EXPECT_EQ(cw.front(), cw.size());
  EXPECT_EQ(cw[1], 920);
  EXPECT_EQ(cw.back(), 924);
}

TEST_F(Pdf417Test, ColumnsAndRows) {
  // Little data: three rows, the columns fitted to them.
  CodeRequest r = Pdf("AB", 1, 0, 0);
  ASSERT_EQ(CodeMeasure(&r), 0);
  // N = 2 + 2 check codewords: c = (4 + 2) / 3 = 2.
  EXPECT_EQ(r.width, 17 * 2 + 69);
  EXPECT_EQ(r.height, 3 * r.rowHeight);
  // A narrow field: the widest column count that fits, less whole columns of padding.
  r = Pdf(std::string(40, 'A'), 1, 1, 0);
  r.rect = grtest::R(0, 0, 69 + 17 * 7, 2000);
  ASSERT_EQ(CodeMeasure(&r), 0);
  // 21 data + 4 check = 25 codewords; 7 columns give 4 rows and 3 pads; 6 columns 5 rows.
  EXPECT_EQ(r.width, 69 + 17 * 7);
  r = Pdf(std::string(26, 'A'), 1, 0, 0);
  r.rect = grtest::R(0, 0, 69 + 17 * 8, 2000);
  ASSERT_EQ(CodeMeasure(&r), 0);
  // 14 + 2 = 16 codewords, 8 columns, 2 rows -> 3 rows, 8 pads >= 3 rows: down to 6 columns.
  EXPECT_EQ(r.width, 69 + 17 * 6);
  // Requested columns below the fit replace it.
  r = Pdf(std::string(40, 'A'), 1, 1, 3);
  ASSERT_EQ(CodeMeasure(&r), 0);
  EXPECT_EQ(r.width, 69 + 17 * 3);
  // Quiet zones on all four sides.
  r = Pdf("AB", 2, 0, 2);
  r.flags = kCodeFlagQuietLeft | kCodeFlagQuietRight | 0x40 | 0x100;
  ASSERT_EQ(CodeMeasure(&r), 0);
  EXPECT_EQ(r.width, 2 * (17 * 2 + 69) + 8);
  EXPECT_EQ(r.height, 3 * r.rowHeight + 8);
}

TEST_F(Pdf417Test, ThreeModuleRowsWithFlag) {
  CodeRequest r = Pdf("Row height", 2, 1, 2, 10);
  r.flags = 0x80000;
  ASSERT_EQ(CodeMeasure(&r), 0);
  EXPECT_EQ(r.rowHeight, 6);
  Canvas canvas(600, 600);
  ASSERT_EQ(Draw(canvas, r, 0), 0);
  EXPECT_EQ(r.rowHeight, 6);
}

TEST_F(Pdf417Test, FixedColumnsAreMeasuredAndTheirWidthGivesThemBack) {
  // A field anchors its symbol by the measured size: with fixed columns too, not an empty
  // rectangle in which the symbol never fits.
  for (const int columns : {3, 12}) {
    CodeRequest r = Pdf("Fixed columns 4711", 2, 2, columns);
    r.flags = kCodeFlagFixedColumns | kCodeFlagQuietLeft | kCodeFlagQuietRight;
    r.rect = grtest::R(0, 0, 40, 40);
    ASSERT_EQ(CodeMeasure(&r), 0) << columns;
    const int c = columns;
    EXPECT_EQ(r.width, 2 * (17 * c + 69) + 8) << columns;
    EXPECT_GT(r.height, 0) << columns;
    EXPECT_EQ(Pdf417ColumnsOfWidth(r.width, 2, r.flags), c) << columns;
    Canvas canvas(1300, 600);
    CodeRequest d = r;
    ASSERT_EQ(Draw(canvas, d, 0), 0) << columns;
    EXPECT_EQ(d.width, r.width);
    EXPECT_EQ(d.height, r.height);
  }
  // Without columns they are chosen as the module's rules say, and measured too.
  CodeRequest r = Pdf(std::string(200, 'A'), 1, 2, 0);
  r.flags = kCodeFlagFixedColumns;
  ASSERT_EQ(CodeMeasure(&r), 0);
  EXPECT_GT(Pdf417ColumnsOfWidth(r.width, 1, r.flags), 0);
  // Widths no symbol has.
  EXPECT_EQ(Pdf417ColumnsOfWidth(2 * (17 * 3 + 69) + 1, 2, 0), 0);
  EXPECT_EQ(Pdf417ColumnsOfWidth(69, 1, 0), 0);
  EXPECT_EQ(Pdf417ColumnsOfWidth(17 * 31 + 69, 1, 0), 0);
  EXPECT_EQ(Pdf417ColumnsOfWidth(17 * 5 + 69, 0, 0), 0);
}

TEST_F(Pdf417Test, MeasuredSymbolAlwaysDraws) {
  // Row height 5 dots at module width 2: below three modules both in measure and draw.
  CodeRequest r = Pdf("AB", 2, 0, 2);
  r.barHeight = 3 * 5;
  EXPECT_EQ(CodeMeasure(&r), kCodeTooSmall);
  r.barHeight = 3 * 6;
  ASSERT_EQ(CodeMeasure(&r), 0);
  EXPECT_EQ(r.rowHeight, 6);
  Canvas canvas(400, 400);
  r.gc = &canvas.gc;
  r.rect = grtest::R(0, 0, r.width, r.height);
  EXPECT_EQ(CodeDraw(&r), 0);
}

TEST_F(Pdf417Test, Errors) {
  Canvas canvas(400, 400);
  const std::size_t live = MemLiveBlocks();
  CodeRequest r = Pdf("");
  r.dataLength = 0;
  EXPECT_EQ(CodeMeasure(&r), kCodeBadData);
  r = Pdf("AB", 2, 0, 31);
  EXPECT_EQ(CodeMeasure(&r), kCodeCodewordOverflow);
  r = Pdf("AB", 2, 0, -1);
  EXPECT_EQ(CodeMeasure(&r), kCodeCodewordOverflow);
  r = Pdf("AB");
  r.rect = grtest::R(0, 0, 69 * 2 + 33, 100);  // no column fits
  EXPECT_EQ(CodeMeasure(&r), kCodeTooSmall);
  // Too many codewords for the list, or for the list with the check codewords.
  r = Pdf(std::string(2000, '\xC8'));
  EXPECT_EQ(CodeMeasure(&r), kCodeBadLength);
  r = Pdf(std::string(1500, 'a'), 1, 8, 30);
  EXPECT_EQ(CodeMeasure(&r), kCodeBadLength);
  // More than 90 rows.
  r = Pdf(std::string(400, 'A'), 1, 2, 2);
  EXPECT_EQ(CodeMeasure(&r), kCodeBadLength);
  // A rectangle smaller than the symbol draws nothing.
  r = Pdf("Too small", 2, 2, 2);
  ASSERT_EQ(CodeMeasure(&r), 0);
  r.gc = &canvas.gc;
  r.rect = grtest::R(0, 0, r.width, r.height - 1);
  EXPECT_EQ(CodeDraw(&r), kCodeTooSmall);
  EXPECT_EQ(canvas.Ascii().find('#'), std::string::npos);
  EXPECT_EQ(MemLiveBlocks(), live);
  // The commands without work.
  EXPECT_EQ(CodeCheck(&r), 0);
  EXPECT_EQ(CodeDispatch(&r, kCodeCmdPriceCheck), 0);
  EXPECT_EQ(CodeDispatch(&r, static_cast<CodeCommand>(4709)), kCodeUnsupported);
}

}  // namespace
