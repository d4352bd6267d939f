// RSS-14: the data rules, the row division of the stacked forms, and every symbol read back
// by an independent reader.
#include <gtest/gtest.h>

#include <set>

#include "CodeFixture.h"
#include "ZxingJs.h"
#include "engine/code/CodeRss.h"
#include "engine/code/RssCommon.h"

namespace {

using codetest::CodeTest;
using grtest::Canvas;

// The 13 digits with their GS1 check digit, as a reader gives the item number.
std::string Gtin(const std::string& d13) {
  int sum = 0;
  for (int i = 0; i < 13; ++i) sum += (d13[i] - '0') * (i % 2 == 0 ? 3 : 1);
  return d13 + static_cast<char>('0' + (10 - sum % 10) % 10);
}

class Rss14Test : public CodeTest {
 protected:
  CodeRequest Rss(const std::string& data, int m, int h, std::uint32_t flags = 0) {
    return Request(kCodeRss14, data, m, h, flags);
  }
};

TEST(RssWidthsTest, EveryValueOfEveryGroupHasItsOwnWidths) {
  struct Set {
    const RssGroup* groups;
    int count, end, modules;
    bool oddFastest, oddNoNarrow;
  } sets[] = {{kRss14Outside, 5, 2841, 16, false, true},
              {kRss14Inside, 4, 1597, 15, true, false},
              {kRssxGroups, 5, 4096, 17, false, false}};
  for (const Set& s : sets) {
    std::set<std::string> seen;
    for (int v = 0; v < s.end; ++v) {
      std::uint8_t w[8];
      RssCharWidths(v, s.groups, s.count, s.oddFastest, s.oddNoNarrow, w);
      int sum = 0;
      for (std::uint8_t x : w) {
        ASSERT_GE(x, 1) << v;
        ASSERT_LE(x, 9) << v;
        sum += x;
      }
      ASSERT_EQ(sum, s.modules) << v;
      seen.insert(std::string(w, w + 8));
    }
    EXPECT_EQ(static_cast<int>(seen.size()), s.end);
  }
}

TEST_F(Rss14Test, OneRowIsRead) {
  const struct {
    std::string data;
    std::string used;  // the 13 digits encoded
  } cases[] = {
      {"0950110153000", "0950110153000"},
      {"0000000000000", "0000000000000"},
      {"9999999999999", "9999999999999"},
      {"01234567890123", "0123456789012"},     // 14 characters: the 14th is not used
      {"012345678901231", "2345678901231"},    // 15: prefix 01
      {"0120012345678909", "2001234567890"},   // 16: prefix, 13 digits, an unused 14th
  };
  for (const auto& c : cases)
    for (int m = 1; m <= 3; ++m)
      for (int o = 0; o < 4; ++o)
        for (std::uint32_t f : {0u, kCodeFlagNoTestBar | kCodeFlagText}) {
          CodeRequest r = Rss(c.data, m, 33 * m, f);
          Canvas canvas(400, 400);
          ASSERT_EQ(MeasureAndDraw(canvas, r, o, 4, 4), 0) << c.data;
          const qeltest::Decoded d = qeltest::DecodeBitmap(canvas.View(), ZXing::BarcodeFormat::DataBar);
          EXPECT_TRUE(d.ok) << c.data << " m=" << m << " o=" << o;
          EXPECT_EQ(d.text, Gtin(c.used)) << c.data << " m=" << m << " o=" << o;
        }
}

TEST_F(Rss14Test, StackedFormsAreRead) {
  const std::string why = zxingjs::Unavailable();
  if (!why.empty()) GTEST_SKIP() << "stacked DataBar needs zxing-wasm: " << why;
  const std::string file = (dir_.path() / "rss14.pbm").string();
  for (std::uint32_t form : {kCodeFlagStacked, kCodeFlagStacked | kCodeFlagOmni})
    for (int m = 1; m <= 3; ++m)
      for (int o = 0; o < 4; ++o) {
        const int h = (form & kCodeFlagOmni) ? 72 * m : 14 * m;
        CodeRequest r = Rss("0950110153000", m, h, form | kCodeFlagNoTestBar);
        Canvas canvas(400, 400);
        ASSERT_EQ(MeasureAndDraw(canvas, r, o, 4, 4), 0);
        const zxingjs::Read d = zxingjs::Decode(canvas.View(), file);
        EXPECT_TRUE(d.ok) << "form=" << form << " m=" << m << " o=" << o;
        EXPECT_EQ(d.text, "(01)09501101530003") << "form=" << form << " m=" << m << " o=" << o;
      }
}

TEST_F(Rss14Test, DataRules) {
  const struct {
    std::string data;
    std::uint32_t flags;
    std::uint16_t result;
  } cases[] = {
      {"123456789012", 0, kCodeBadLength},      // 12 digits
      {"12345678901234567", 0, kCodeBadLength}, // 17
      {"021234567890123", 0, kCodeBadLength},   // 15 without the 01 prefix
      {"0212345678901234", 0, kCodeBadLength},
      {"012345678901x", 0, kCodeBadData},
      {"01x2345678901234", 0, kCodeBadData},
      {"1234567890123x", 0, 0},                 // the 14th is not looked at
      {"9999999999999", kCodeFlagLinkage, 0},   // with linkage still within it
      {"01999999999999999", kCodeFlagLinkage, kCodeBadLength},
  };
  for (const auto& c : cases) {
    CodeRequest r = Rss(c.data, 2, 60, c.flags);
    EXPECT_EQ(CodeMeasure(&r), c.result) << c.data;
    Canvas canvas(300, 300);
    r.gc = &canvas.gc;
    r.rect = grtest::R(0, 0, 300, 300);
    EXPECT_EQ(CodeDraw(&r), c.result) << c.data;
    if (c.result) {
      EXPECT_EQ(canvas.Ascii().find('#'), std::string::npos) << c.data;
    }
  }
  // A two-byte character counts once: 13 characters, one of them not a digit.
  CodeRequest r = Rss("\xC3\xA4" "123456789012", 2, 60);
  EXPECT_EQ(CodeMeasure(&r), kCodeBadData);
}

TEST_F(Rss14Test, RowsOfTheForms) {
  const int m = 2;
  int top = 0, bottom = 0, sep = 0;
  CodeRequest r = Rss("0950110153000", m, 0, kCodeFlagStacked | kCodeFlagOmni);
  EXPECT_EQ(CodeRss14Rows(&r, 68 * m, &top, &bottom, &sep), kCodeTooSmall);
  ASSERT_EQ(CodeRss14Rows(&r, 69 * m, &top, &bottom, &sep), 0);
  EXPECT_EQ(sep, 3 * m);
  EXPECT_EQ(top + bottom + sep, 69 * m);
  r.flags = kCodeFlagStacked;
  EXPECT_EQ(CodeRss14Rows(&r, 13 * m - 1, &top, &bottom, &sep), kCodeTooSmall);
  ASSERT_EQ(CodeRss14Rows(&r, 20 * m, &top, &bottom, &sep), 0);
  EXPECT_EQ(top, 5 * m);
  EXPECT_EQ(bottom, 7 * m);
  EXPECT_EQ(sep, 8 * m);
  r.flags = kCodeFlagStacked | kCodeFlagCompositeStack;
  ASSERT_EQ(CodeRss14Rows(&r, 13 * m, &top, &bottom, &sep), 0);
  EXPECT_EQ(sep, m);
  EXPECT_EQ(top, 5 * m);
  EXPECT_EQ(bottom, 7 * m);
  EXPECT_EQ(CodeRss14Rows(&r, 4 * m, &top, &bottom, &sep), kCodeTooSmall);
  r.flags = kCodeFlagStacked | kCodeFlagCompositeStack | kCodeFlagOmni;
  ASSERT_EQ(CodeRss14Rows(&r, 8 * m + 1, &top, &bottom, &sep), 0);
  EXPECT_EQ(bottom - top, 1);
  EXPECT_EQ(CodeRss14Rows(&r, 7 * m - 1, &top, &bottom, &sep), kCodeTooSmall);
}

TEST_F(Rss14Test, MeasuredHeightDraws) {
  // One row with the test bar and without text: H + 2m, and the draw fits it.
  CodeRequest r = Rss("0950110153000", 2, 40);
  ASSERT_EQ(CodeMeasure(&r), 0);
  EXPECT_EQ(r.width, 96 * 2);
  EXPECT_EQ(r.height, 44);
  Canvas canvas(300, 300);
  EXPECT_EQ(MeasureAndDraw(canvas, r, 0), 0);
  // The test bar is the top two modules across the whole width.
  for (int x = 0; x < 192; ++x) EXPECT_TRUE(canvas.View().dot(x, 3)) << x;
  // Bar height from the field: what is left under text zone and test bar.
  r = Rss("0950110153000", 2, 0, kCodeFlagText);
  r.rect = grtest::R(0, 0, 200, 120);
  ASSERT_EQ(CodeMeasure(&r), 0);
  EXPECT_EQ(r.barHeight, 120 - (2 + 24) - 4);
  EXPECT_EQ(r.height, 120);
  // Too low for the omnidirectional form.
  r = Rss("0950110153000", 1, 60, kCodeFlagStacked | kCodeFlagOmni | kCodeFlagNoTestBar);
  EXPECT_EQ(CodeMeasure(&r), kCodeTooSmall);
  // A rectangle too small draws nothing, unless clipping is allowed.
  r = Rss("0950110153000", 2, 40);
  ASSERT_EQ(CodeMeasure(&r), 0);
  Canvas small(300, 300);
  r.gc = &small.gc;
  r.rect = grtest::R(0, 0, 150, 44);
  EXPECT_EQ(CodeDraw(&r), kCodeTooSmall);
  EXPECT_EQ(small.Ascii().find('#'), std::string::npos);
  r.flags |= kCodeFlagClip;
  EXPECT_EQ(CodeDraw(&r), 0);
  EXPECT_NE(small.Ascii().find('#'), std::string::npos);
}

TEST_F(Rss14Test, CheckAndPriceCommands) {
  CodeRequest r = Rss("4006381333931", 2, 40);
  EXPECT_EQ(CodeCheck(&r), 0);
  r = Rss("4006381333932", 2, 40);
  EXPECT_EQ(CodeCheck(&r), kCodeBadCheckDigit);
  EXPECT_EQ(CodeDispatch(&r, static_cast<CodeCommand>(4709)), kCodeUnsupported);
}

}  // namespace
