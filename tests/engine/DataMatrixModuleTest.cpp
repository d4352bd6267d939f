// The Data Matrix module through the code manager: measure, draw in four orientations
// judged by zxing-cpp and dmtxread, quiet zones, clipping and every error.
#include <gtest/gtest.h>

#include "CodeFixture.h"
#include "DataMatrixSupport.h"
#include "engine/code/CodeDataMatrix.h"

namespace {

using codetest::CodeTest;
using grtest::Canvas;

constexpr std::uint32_t kQuietAll = kCodeFlagQuietLeft | kCodeFlagQuietRight | 0x40 | 0x100;

class DataMatrixModule : public CodeTest {
 protected:
  CodeRequest Dm(const std::string& data, int x, int rows = 0, int columns = 0, std::uint32_t flags = 0) {
    CodeRequest r = Request(kCodeDatamatrix, data, x, 0, flags);
    r.rows = static_cast<std::int16_t>(rows);
    r.columns = static_cast<std::int16_t>(columns);
    r.dataLength = static_cast<std::uint16_t>(data.size());
    return r;
  }
};

TEST_F(DataMatrixModule, MeasureCountsModulesAndFlaggedQuietZones) {
  CodeRequest r = Dm("123456", 4);
  ASSERT_EQ(CodeMeasure(&r), 0);
  EXPECT_EQ(r.width, 40);
  EXPECT_EQ(r.height, 40);
  EXPECT_EQ(r.rowBytes, 13);
  r = Dm("123456", 4, 8, 18, kQuietAll);
  ASSERT_EQ(CodeMeasure(&r), 0);
  EXPECT_EQ(r.width, 4 * 18 + 8);
  EXPECT_EQ(r.height, 4 * 8 + 8);
  r = Dm("123456", 3, 0, 0, kCodeFlagQuietLeft);
  ASSERT_EQ(CodeMeasure(&r), 0);
  EXPECT_EQ(r.width, 33);
  EXPECT_EQ(r.height, 30);
}

TEST_F(DataMatrixModule, FourOrientationsReadBackAndCarryTheSameSymbol) {
  const bool dmtx = qeltest::HaveProgram("dmtxread");
  if (!dmtx) std::printf("dmtxread not installed (package dmtx-utils): only zxing-cpp judges\n");
  struct Case {
    std::string data;
    int rows, columns;
  };
  const Case cases[] = {{"1", 12, 12}, {"Hello DataMatrix \x80\xff!", 0, 0}, {"LOT 4711 BATCH 0815", 0, 1},
                        {std::string("abc\x80" "def\x80", 8), 16, 48}};
  for (const Case& c : cases) {
    std::string upright;
    for (int o = 0; o < 4; ++o) {
      SCOPED_TRACE(c.data + " orientation " + std::to_string(o));
      CodeRequest r = Dm(c.data, 4, c.rows, c.columns, kQuietAll);
      ASSERT_EQ(CodeMeasure(&r), 0);
      const int side = codetest::Side(r.width, r.height);
      Canvas canvas(side, side);
      ASSERT_EQ(MeasureAndDraw(canvas, r, o, 2, 2), 0);
      // zxing-cpp 1.4 finds rectangular symbols only when they fill the picture.
      const bool turned = o & 1;
      auto symbol = qeltest::Crop(canvas.View(), 2, 2, turned ? r.height : r.width, turned ? r.width : r.height);
      auto d = qeltest::DecodeBitmap(symbol.View(), ZXing::BarcodeFormat::DataMatrix);
      EXPECT_TRUE(d.ok);
      EXPECT_EQ(d.bytes, c.data);
      if (dmtx) {
        std::string text;
        EXPECT_TRUE(qeltest::DmtxRead(canvas.View(), &text));
        EXPECT_EQ(text, c.data);
      }
      // Turned back, every orientation shows the dots of orientation 0.
      const qeltest::Bitmap1View v = canvas.View();
      std::string back;
      const int w = r.width, h = r.height;
      for (int vy = 0; vy < h; ++vy)
        for (int u = 0; u < w; ++u) {
          int x = 2 + u, y = 2 + vy;
          if (o == 1) x = 2 + h - 1 - vy, y = 2 + u;
          if (o == 2) x = 2 + w - 1 - u, y = 2 + h - 1 - vy;
          if (o == 3) x = 2 + vy, y = 2 + w - 1 - u;
          back += v.dot(x, y) ? '#' : '.';
        }
      if (o == 0) upright = back;
      else EXPECT_EQ(back, upright);
    }
  }
}

TEST_F(DataMatrixModule, FieldTooSmallUnlessClipped) {
  CodeRequest r = Dm("123456", 4, 0, 0, kCodeFlagQuietLeft);
  Canvas canvas(64, 64);
  r.gc = &canvas.gc;
  r.rect = grtest::R(0, 0, 43, 40);  // one dot short of the quiet zone
  EXPECT_EQ(CodeDraw(&r), kCodeTooSmall);
  EXPECT_TRUE(codetest::Blank(canvas.View()));
  r.rect = grtest::R(0, 0, 44, 43);  // turned: the 44 dots must run down
  r.orientation = 1;
  EXPECT_EQ(CodeDraw(&r), kCodeTooSmall);
  r.orientation = 0;
  r.rect = grtest::R(0, 0, 20, 20);
  r.flags |= kCodeFlagClip;
  EXPECT_EQ(CodeDraw(&r), 0);
  EXPECT_FALSE(codetest::Blank(canvas.View()));
  for (int y = 0; y < 64; ++y)
    for (int x = 20; x < 64; ++x) ASSERT_FALSE(canvas.View().dot(x, y));
}

TEST_F(DataMatrixModule, ErrorsLeaveTheFieldBlank) {
  struct Case {
    std::string data;
    int rows, columns;
    std::uint16_t err;
  };
  const Case cases[] = {
      {"", 0, 0, kCodeBadData},
      {"A", 12, 14, kCodeBadData},
      {"A", 11, 11, kCodeBadData},
      {"1234567", 10, 10, kCodeBadLength},
      {std::string(3200, '1'), 0, 0, kCodeBadLength},
      {std::string(100, 'x'), 0, 2, kCodeBadLength},
      {std::string(1556, '\xC3'), 0, 0, kCodeBadData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.substr(0, 12));
    CodeRequest r = Dm(c.data, 2, c.rows, c.columns);
    EXPECT_EQ(CodeMeasure(&r), c.err);
    Canvas canvas(400, 400);
    r.gc = &canvas.gc;
    r.rect = grtest::R(0, 0, 400, 400);
    EXPECT_EQ(CodeDraw(&r), c.err);
    EXPECT_TRUE(codetest::Blank(canvas.View()));
  }
  CodeRequest r = Dm("A", 2);
  EXPECT_EQ(CodeCheck(&r), 0);
  EXPECT_EQ(CodeDispatch(&r, kCodeCmdPriceCheck), 0);
  EXPECT_EQ(CodeDispatch(&r, static_cast<CodeCommand>(4701)), kCodeUnsupported);
}

TEST_F(DataMatrixModule, DataLengthZeroReadsToTheTerminator) {
  CodeRequest r = Dm("ABCDEF", 4);
  r.dataLength = 0;
  ASSERT_EQ(CodeMeasure(&r), 0);
  Canvas canvas(r.width + 8, r.height + 8);
  ASSERT_EQ(MeasureAndDraw(canvas, r, 0, 4, 4), 0);
  EXPECT_EQ(qeltest::DecodeBitmap(canvas.View(), ZXing::BarcodeFormat::DataMatrix).text, "ABCDEF");
}

}  // namespace
