// RSS Expanded: each encodation method and the general-purpose modes read back by an
// independent reader, the stacked rows by zxing-wasm, and the capacity and error paths.
#include <gtest/gtest.h>

#include "CodeFixture.h"
#include "DataMatrixSupport.h"
#include "ZxingJs.h"
#include "engine/code/CodeRss.h"

namespace {

using codetest::CodeTest;
using grtest::Canvas;

struct Case {
  std::string data;  // element strings, FNC1 (0x80) after variable-length ones
  std::string gs1;   // as the reader gives it
};

// Item numbers with check digits: 9 as indicator for the variable-measure methods.
const Case kCases[] = {
    {"0100012345678905", "(01)00012345678905"},                                   // method 1
    {"01900123456789083103001750", "(01)90012345678908(3103)001750"},             // 0100
    {"01900123456789083202001234", "(01)90012345678908(3202)001234"},             // 0101
    {"01900123456789083203012345", "(01)90012345678908(3203)012345"},
    {"0190012345678908310200123411100101", "(01)90012345678908(3102)001234(11)100101"},
    {"0190012345678908320500567817201231", "(01)90012345678908(3205)005678(17)201231"},
    {"019001234567890839221999", "(01)90012345678908(3922)1999"},                  // 01100
    {"0190012345678908393297812345", "(01)90012345678908(3932)97812345"},         // 01101
    {"01900123456789083103032767", "(01)90012345678908(3103)032767"},
    {"01100123456789023103001750", "(01)10012345678902(3103)001750"},             // indicator 1
    {"10ABC-123/X.Y*Z", "(10)ABC-123/X.Y*Z"},                                     // alphanumeric
    {"21abc def!%&()", "(21)abc def!%&()"},                                        // ISO/IEC 646
    {"0100012345678905" "10LOT42\x80" "17250630", "(01)00012345678905(10)LOT42(17)250630"},
    {"11991231" "21SER1234567890ABCDE", "(11)991231(21)SER1234567890ABCDE"},
    {"2112", "(21)12"},
};

class RssExpTest : public CodeTest {
 protected:
  CodeRequest Rssx(const std::string& data, int m, int h, std::uint32_t flags = 0, int rows = 0) {
    CodeRequest r = Request(kCodeRssx, data, m, h, flags);
    r.columns = static_cast<std::int16_t>(rows);
    return r;
  }
};

TEST_F(RssExpTest, OneRowIsRead) {
  for (const Case& c : kCases)
    for (int m = 1; m <= 3; ++m)
      for (int o = 0; o < 4; ++o) {
        CodeRequest r = Rssx(c.data, m, 34 * m, kCodeFlagNoTestBar);
        ASSERT_EQ(CodeMeasure(&r), 0) << c.gs1;
        Canvas canvas(codetest::Side(r.width, r.height) + 8, codetest::Side(r.width, r.height) + 8);
        ASSERT_EQ(MeasureAndDraw(canvas, r, o, 4, 4), 0) << c.gs1;
        // The system's reader of version 1.4 misses symbols of an odd character count.
        const bool odd = (r.width / m - 4) % 32 != 0;
        if (odd) {
          if (!zxingjs::Unavailable().empty()) continue;
          if (o != 0) continue;  // one orientation is enough for the slower reader
          const zxingjs::Read d = zxingjs::Decode(canvas.View(), (dir_.path() / "x.pbm").string());
          EXPECT_TRUE(d.ok) << c.gs1 << " m=" << m;
          EXPECT_EQ(d.text, c.gs1) << " m=" << m;
          continue;
        }
        const qeltest::Decoded d = qeltest::DecodeBitmap(canvas.View(), ZXing::BarcodeFormat::DataBarExpanded, 1, 12);
        EXPECT_TRUE(d.ok) << c.gs1 << " m=" << m << " o=" << o;
        EXPECT_EQ(d.text, c.gs1) << " m=" << m << " o=" << o;
      }
}

TEST_F(RssExpTest, StackedRowsAreRead) {
  const std::string why = zxingjs::Unavailable();
  if (!why.empty()) GTEST_SKIP() << "stacked DataBar needs zxing-wasm: " << why;
  const std::string file = (dir_.path() / "stacked.pbm").string();
  const Case cases[] = {
      {"0100012345678905" "10LOT42\x80" "17250630", "(01)00012345678905(10)LOT42(17)250630"},
      {"11991231" "21SER1234567890ABCDE", "(11)991231(21)SER1234567890ABCDE"},
      {"0190012345678908310200123411100101", "(01)90012345678908(3102)001234(11)100101"},
  };
  for (const Case& c : cases)
    for (int rows : {2, 3, 4})
      for (int o : {0, 1, 2, 3}) {
        const int m = 1 + o % 2;
        CodeRequest r = Rssx(c.data, m, 160 * m, kCodeFlagNoTestBar, rows);
        ASSERT_EQ(CodeMeasure(&r), 0) << c.gs1;
        const int side = codetest::Side(r.width, r.height) + 8;
        Canvas canvas(side, side);
        ASSERT_EQ(MeasureAndDraw(canvas, r, o, 4, 4), 0) << c.gs1;
        const zxingjs::Read d = zxingjs::Decode(canvas.View(), file);
        EXPECT_TRUE(d.ok) << c.gs1 << " rows=" << rows << " o=" << o;
        EXPECT_EQ(d.text, c.gs1) << " rows=" << rows << " o=" << o;
      }
}

// Expanded Stacked module by module against zint: rows, their direction and place, and the
// three separator rows between them (complement, alternating row, complement, with the
// modules next to finder patterns as the standard sets them).
TEST_F(RssExpTest, StackedModulesMatchZint) {
  if (!qeltest::HaveProgram("zint")) {
    std::printf("zint not installed (package zint): stacked modules not compared\n");
    return;
  }
  struct Stacked {
    std::string data, zintData;
  };
  const Stacked cases[] = {
      {"0100012345678905" "10LOT42\x80" "17250630", "[01]00012345678905[10]LOT42[17]250630"},
      {"11991231" "21SER1234567890ABCDE", "[11]991231[21]SER1234567890ABCDE"},
      {"0190012345678908310200123411100101", "[01]90012345678908[3102]001234[11]100101"},
      {"10ABC-123/X.Y*Z" "\x80" "21ABCDEFGHIJKLMNOPQRSTU", "[10]ABC-123/X.Y*Z[21]ABCDEFGHIJKLMNOPQRSTU"},
      {"0100012345678905", "[01]00012345678905"},
  };
  int compared = 0;
  for (const Stacked& c : cases)
    for (int rows = 2; rows <= 11; ++rows) {
      CodeRequest r = Rssx(c.data, 1, 37 * rows - 3, kCodeFlagNoTestBar, rows);
      ASSERT_EQ(CodeMeasure(&r), 0) << c.zintData;
      const int modules = r.width;
      const int pairs = (modules - 4) / 49;
      if (pairs < 1 || (modules - 4) % 49 != 0) continue;  // one row: no stacking
      Canvas canvas(r.width, r.height);
      ASSERT_EQ(MeasureAndDraw(canvas, r, 0), 0) << c.zintData;
      // One line per row of modules: equal scan lines in a row are one.
      std::vector<std::string> ours;
      const qeltest::Bitmap1View v = canvas.View();
      for (int y = 0; y < r.height; ++y) {
        std::string line;
        for (int x = 0; x < modules; ++x) line += v.dot(x, y) ? '1' : '0';
        if (ours.empty() || ours.back() != line) ours.push_back(line);
      }
      // Fewer rows than asked leave the rest of the bar height blank.
      if (ours.back().find('1') == std::string::npos) ours.pop_back();
      std::vector<std::string> zint =
          qeltest::ZintDump({"-b", "81", "--cols=" + std::to_string(pairs), "-d", c.zintData});
      if (zint.size() < 2) continue;  // zint keeps one row
      for (std::string& z : zint) z.resize(static_cast<std::size_t>(modules), '0');
      ++compared;
      ASSERT_EQ(ours.size(), zint.size()) << c.zintData << " pairs " << pairs;
      for (std::size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i], zint[i]) << c.zintData << " pairs " << pairs << " line " << i;
    }
  EXPECT_GT(compared, 8);
}

TEST_F(RssExpTest, CapacityAndErrors) {
  CodeRequest r = Rssx("", 2, 68);
  EXPECT_EQ(CodeMeasure(&r), kCodeBadData);
  r = Rssx("10AB~", 2, 68);  // not in the ISO/IEC 646 set of the compaction
  EXPECT_EQ(CodeMeasure(&r), kCodeBadData);
  r = Rssx("10ABC", 2, 68, 0, -1);
  EXPECT_EQ(CodeMeasure(&r), kCodeBadData);
  // 74 digits fit 252 bits (general method: 5 + 37 x 7 = 264 is too many; 70 fit).
  r = Rssx("10" + std::string(68, '1'), 2, 68);
  EXPECT_EQ(CodeMeasure(&r), 0);
  r = Rssx("10" + std::string(72, '1'), 2, 68);
  EXPECT_EQ(CodeMeasure(&r), kCodeBadLength);
  // Stacked rows need 37m per row less 3m.
  r = Rssx("0100012345678905" "10LOT42", 2, 2 * (37 * 2 - 3) - 1, 0, 2);
  EXPECT_EQ(CodeMeasure(&r), kCodeTooSmall);
  r.barHeight = 2 * (37 * 2 - 3);
  EXPECT_EQ(CodeMeasure(&r), 0);
  // Twenty-two characters in three rows: eight per row.
  r = Rssx("10" + std::string(38, 'A'), 1, 200, kCodeFlagNoTestBar, 3);
  ASSERT_EQ(CodeMeasure(&r), 0);
  EXPECT_EQ(r.width, 15 * 4 + 17 * 8 + 4);
  // A rectangle too small draws nothing.
  r = Rssx("2112", 2, 68);
  ASSERT_EQ(CodeMeasure(&r), 0);
  Canvas canvas(400, 400);
  r.gc = &canvas.gc;
  r.rect = grtest::R(0, 0, r.width - 1, r.height);
  EXPECT_EQ(CodeDraw(&r), kCodeTooSmall);
  EXPECT_EQ(canvas.Ascii().find('#'), std::string::npos);
  EXPECT_EQ(CodeCheck(&r), 0);
  EXPECT_EQ(CodeDispatch(&r, kCodeCmdPriceCheck), kCodeUnsupported);
}

}  // namespace
