// The composite symbol: a component over each linear type, the linear part read back by
// zxing-cpp, the stacked heights, the layout's failures and what the request keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CodeFixture.h"
#include "DataMatrixSupport.h"
#include "engine/code/CodeComposite.h"

namespace {

using codetest::CodeTest;
using grtest::Canvas;

class CompositeSymbol : public CodeTest {
 protected:
  CodeRequest Composite(int linear, const std::string& data, const std::string& cc, int m, int h,
                        std::uint32_t flags = 0) {
    cc_ = cc;
    CodeRequest r = Request(kCodeComposite, data, m, h, flags);
    r.linearType = static_cast<std::int16_t>(linear);
    r.compositeData = cc_.c_str();
    r.compositeLength = static_cast<std::uint16_t>(cc_.size());
    return r;
  }
  std::string cc_;
};

struct Case {
  int linear;
  std::string data, cc;
  ZXing::BarcodeFormat format;
  std::string text;  // the linear part as zxing-cpp reads it
  std::uint32_t flags;
};

TEST_F(CompositeSymbol, LinearPartReadsInEveryOrientation) {
  const Case cases[] = {
      {kCodeEan13, "3312345678903", "211234", ZXing::BarcodeFormat::EAN13, "3312345678903", 0},
      {kCodeEan13, "3312345678903", "10ABC123\x80" "21XYZ", ZXing::BarcodeFormat::EAN13, "3312345678903",
       kCodeFlagQuietLeft | kCodeFlagQuietRight},
      {kCodeEan8, "12345670", "2112345678", ZXing::BarcodeFormat::EAN8, "12345670", 0},
      {kCodeEan128, "0103312345678903", "2112", ZXing::BarcodeFormat::Code128, "", 0},
      {kCodeEan128, "0103312345678903", "21" + std::string(300, 'x'), ZXing::BarcodeFormat::Code128, "", 0},
      {kCodeRss14, "0331234567890", "3103000123", ZXing::BarcodeFormat::DataBar, "", 0},
      {kCodeRssx, "0103312345678903" "10ABC123", "21XYZ", ZXing::BarcodeFormat::DataBarExpanded, "", 0},
  };
  for (const Case& c : cases)
    for (int o = 0; o < 4; ++o) {
      SCOPED_TRACE(c.data + " over " + std::to_string(c.linear) + " orientation " + std::to_string(o));
      CodeRequest r = Composite(c.linear, c.data, c.cc, 3, 0, c.flags);
      Canvas canvas(900, 900);
      r.gc = &canvas.gc;
      r.orientation = static_cast<std::int16_t>(o);
      r.rect = grtest::R(0, 0, 900, 900);
      r.barHeight = 0;
      ASSERT_EQ(CodeMeasure(&r), 0);
      const int w = r.width, h = r.height;
      r.barHeight = static_cast<std::uint16_t>(h > 300 ? h : 300);
      ASSERT_EQ(CodeMeasure(&r), 0);
      const int sw = r.width, sh = r.height;
      r.rect = (o & 1) ? grtest::R(10, 10, 10 + sh, 10 + sw) : grtest::R(10, 10, 10 + sw, 10 + sh);
      ASSERT_EQ(CodeDraw(&r), 0);
      (void)w;
      auto d = qeltest::DecodeBitmap(canvas.View(), c.format);
      EXPECT_TRUE(d.ok);
      if (!c.text.empty()) {
        EXPECT_EQ(d.text, c.text);
      }
    }
}

TEST_F(CompositeSymbol, HeightIsComponentSeparatorAndLinear) {
  CodeRequest r = Composite(kCodeEan13, "3312345678903", "211234", 2, 200);
  r.rect = grtest::R(0, 0, 600, 600);
  ASSERT_EQ(CodeMeasure(&r), 0);
  // CC-A of 3 rows, 2 modules high each, and 6 modules of separator above the EAN-13.
  CodeRequest cc = Request(kCodePdfCc, "211234", 2, 0);
  cc.rect = grtest::R(0, 0, 600, 600);
  ASSERT_EQ(CodeMeasure(&cc), 0);
  CodeRequest ean = Request(kCodeEan13, "3312345678903", 2, 200 - cc.height - 12, kCodeFlagNoTestBar);
  ASSERT_EQ(CodeMeasure(&ean), 0);
  EXPECT_EQ(r.height, ean.height + cc.height + 12);
  // A bar height below component and separator is refused.
  r = Composite(kCodeEan13, "3312345678903", "211234", 2, cc.height + 11);
  r.rect = grtest::R(0, 0, 600, 600);
  EXPECT_EQ(CodeMeasure(&r), kCodeBadData);
}

TEST_F(CompositeSymbol, FailuresEraseAndTheRequestKeepsItsFields) {
  Canvas canvas(500, 500);
  canvas.Paint(std::string(500, '#') + "\n");
  CodeRequest r = Composite(kCodeCode128, "ABC", "211234", 2, 150);
  r.gc = &canvas.gc;
  r.rect = grtest::R(0, 0, 500, 500);
  EXPECT_EQ(CodeDraw(&r), kCodeBadData);
  EXPECT_TRUE(codetest::Blank(canvas.View()));
  // Too long for any component over EAN-13.
  r = Composite(kCodeEan13, "3312345678903", "21" + std::string(300, 'x'), 2, 150);
  r.gc = &canvas.gc;
  r.rect = grtest::R(0, 0, 500, 500);
  EXPECT_EQ(CodeDraw(&r), kCodeBadLength);
  // A field too small.
  r = Composite(kCodeEan13, "3312345678903", "211234", 2, 150);
  r.gc = &canvas.gc;
  r.rect = grtest::R(0, 0, 150, 150);
  EXPECT_EQ(CodeDraw(&r), kCodeTooSmall);
  EXPECT_TRUE(codetest::Blank(canvas.View()));
  // After a draw, type, data, rect, flags and bar height are the caller's.
  r = Composite(kCodeEan13, "3312345678903", "211234", 2, 150, kCodeFlagQuietLeft);
  r.gc = &canvas.gc;
  r.rect = grtest::R(5, 5, 400, 300);
  char* data = r.data;
  EXPECT_EQ(CodeDraw(&r), 0);
  EXPECT_EQ(r.type, kCodeComposite);
  EXPECT_EQ(r.data, data);
  EXPECT_EQ(r.rect.x0, 5);
  EXPECT_EQ(r.rect.y1, 300);
  EXPECT_EQ(r.flags, kCodeFlagQuietLeft);
  EXPECT_EQ(r.barHeight, 150);
  EXPECT_EQ(CodeDispatch(&r, kCodeCmdPriceCheck), kCodeUnsupported);
  EXPECT_EQ(CodeCheck(&r), 0);
}

// A module of width 0 is refused before any module lays it out (the layout over EAN-128
// divides by it).
TEST_F(CompositeSymbol, ModuleWidthZeroIsRefused) {
  Canvas canvas(300, 300);
  for (int linear : {kCodeEan128, kCodeEan13, kCodeRss14}) {
    CodeRequest r = Composite(linear, linear == kCodeEan128 ? "0103312345678903" : "3312345678903", "2112", 0, 100);
    r.gc = &canvas.gc;
    r.rect = grtest::R(0, 0, 300, 300);
    EXPECT_EQ(CodeMeasure(&r), kCodeTooSmall) << linear;
    EXPECT_EQ(CodeDraw(&r), kCodeTooSmall) << linear;
  }
  EXPECT_TRUE(codetest::Blank(canvas.View()));
}

}  // namespace

namespace {

// Module rows of a symbol drawn at one dot per module, from its top.
std::vector<std::string> DotRows(const qeltest::Bitmap1View& v, int x0, int y0, int w, int h) {
  std::vector<std::string> rows;
  for (int y = y0; y < y0 + h; ++y) {
    std::string s;
    for (int x = x0; x < x0 + w; ++x) s += v.dot(x, y) ? '1' : '0';
    rows.push_back(s);
  }
  return rows;
}


// Component rows, separator and bars where zint puts them (over EAN, component and bars;
// the separators differ, see below). Over RSS Expanded the separator
// is light for four modules at each end and alternates over the finders, as over RSS-14.
TEST_F(CompositeSymbol, CompositesMatchZint) {
  if (!qeltest::HaveProgram("zint")) {
    std::printf("zint not installed (package zint): composites not compared\n");
    return;
  }
  struct Z {
    int linear;
    std::string data, cc;
    std::vector<std::string> zint;
    int plainFinder = -1;  // where zint leaves a finder of its separator unaltered
  };
  const Z cases[] = {
      {kCodeEan128, "0103312345678903", "2112", {"-b", "131", "--primary=[01]03312345678903", "-d", "[21]12"}},
      {kCodeRss14, "0331234567890", "3103000123", {"-b", "132", "--primary=0331234567890", "-d", "[3103]000123"}},
      {kCodeRssx, "0103312345678903", "2112", {"-b", "134", "--primary=[01]03312345678903", "-d", "[21]12"}},
      // Nine characters: zint alternates the separator over a finder only while a whole
      // 49-module pair lies before the row's end, so it misses the last finder of an odd
      // count. The standard treats every finder alike, and so do we.
      {kCodeRssx, "0103312345678903" "10ABC123", "21XYZ",
       {"-b", "134", "--primary=[01]03312345678903[10]ABC123", "-d", "[21]XYZ"}, 19 + 49 * 4},
      {kCodeRssx, "0193312345678905" "3103001234", "10LOT42",
       {"-b", "134", "--primary=[01]93312345678905[3103]001234", "-d", "[10]LOT42"}},
      {kCodeRssx, "10ABCDEF", "2112", {"-b", "134", "--primary=[10]ABCDEF", "-d", "[21]12"}},
      {kCodeRssx, "2112345678901", "2112", {"-b", "134", "--primary=[21]12345678901", "-d", "[21]12"}},
      {kCodeEan13, "3312345678903", "211234", {"-b", "130", "--primary=331234567890", "-d", "[21]1234"}},
      {kCodeEan8, "12345670", "211234", {"-b", "130", "--primary=1234567", "-d", "[21]1234"}},
  };
  for (const Z& c : cases) {
    SCOPED_TRACE(c.data);
    CodeRequest r = Composite(c.linear, c.data, c.cc, 1, 40);
    Canvas canvas(400, 200);
    r.gc = &canvas.gc;
    r.rect = grtest::R(0, 0, 400, 200);
    ASSERT_EQ(CodeMeasure(&r), 0);
    r.rect = grtest::R(0, 0, r.width, r.height);
    ASSERT_EQ(CodeDraw(&r), 0);
    std::vector<std::string> ours;
    std::vector<int> heights;
    for (const std::string& row : DotRows(canvas.View(), 0, 0, r.width, r.height)) {
      if (ours.empty() || ours.back() != row) ours.push_back(row), heights.push_back(0);
      ++heights.back();
    }
    while (!ours.empty() && ours.back().find('1') == std::string::npos) ours.pop_back(), heights.pop_back();
    auto z = qeltest::ZintDump(c.zint);
    if (c.linear == kCodeEan13 || c.linear == kCodeEan8) {
      // Over EAN zint draws a separator of three rows (marks stepping in and out); ours is the
      // light zone of 6 modules with two marks, one module wide and two high, at its foot,
      // one module in from each end: zint's first separator row. Component and bars agree.
      ASSERT_GE(z.size(), 5u);
      const std::size_t cc = z.size() - 4;
      ASSERT_EQ(ours.size(), cc + 3);
      EXPECT_EQ(ours[cc].find('1'), std::string::npos);
      EXPECT_EQ(heights[cc], 4);
      EXPECT_EQ(heights[cc + 1], 2);
      EXPECT_EQ(std::count(ours[cc + 1].begin(), ours[cc + 1].end(), '1'), 2);
      EXPECT_NE(z[cc], z[cc + 1]);
      ours.erase(ours.begin() + static_cast<long>(cc));
      z.erase(z.begin() + static_cast<long>(cc) + 1, z.begin() + static_cast<long>(cc) + 3);
    }
    ASSERT_EQ(z.size(), ours.size());
    const long shift = static_cast<long>(ours.back().find('1')) - static_cast<long>(z.back().find('1'));
    for (std::size_t i = 0; i < z.size(); ++i) {
      std::string mine;
      for (std::size_t k = 0; k < z[i].size(); ++k) {
        const long j = static_cast<long>(k) + shift;
        mine += j >= 0 && j < static_cast<long>(ours[i].size()) ? ours[i][static_cast<std::size_t>(j)] : '0';
      }
      std::string theirs = z[i];
      if (c.plainFinder >= 0 && i + 2 == z.size())
        for (int k = c.plainFinder; k < c.plainFinder + 15; ++k)
          mine[static_cast<std::size_t>(k)] = theirs[static_cast<std::size_t>(k)] = '.';
      EXPECT_EQ(mine, theirs) << "row " << i;
    }
  }
}

}  // namespace

namespace {

// Whole composite symbols as they were drawn when every measure and draw encoded the
// component afresh, in every orientation; the same component data goes over several
// linear types in turn, so that an encoding kept from one request cannot serve another.
TEST_F(CompositeSymbol, DrawnSymbolsStayAsBefore) {
  struct D {
    int linear;
    std::string data, cc;
    std::uint32_t flags;
    int barHeight;
    std::uint64_t want[4];  // by orientation
  };
  const std::string F = "\x80";
  const D cases[] = {
      {kCodeEan13, "3312345678903", "211234", 0, 120, {0x475934797ca88ac5ull, 0x5ec7530e22461195ull, 0x0c1c27884ae5bcc5ull, 0x78644815f5efb695ull}},
      {kCodeEan8, "12345670", "211234", 0, 120, {0xbaa92896e380feb5ull, 0xe3784e6d297f9295ull, 0x611b4724cd2b96c5ull, 0x5468dbde1de9fc35ull}},
      {kCodeRss14, "0331234567890", "211234", kCodeFlagStacked, 120, {0xcf546728cfd23a75ull, 0xe91c4e9629652849ull, 0x69655145d36dd535ull, 0xa9faa6a474507ad9ull}},
      {kCodeRss14, "0331234567890", "211234", 0, 120, {0x92c47cf301706ee5ull, 0x78b1ab664b308b55ull, 0x2a68747c7056a945ull, 0x4ef4a088855baf3dull}},
      {kCodeEan128, "0103312345678903", "211234", 0, 120, {0xc26cf2ca4dc33d2dull, 0x55d2cf9a46a11d11ull, 0x5e8ac4b3beb179bdull, 0xf288036d3bcca5f5ull}},
      {kCodeRssx, "0103312345678903", "211234", 0, 120, {0xee681757f62b15d5ull, 0xa3e7bf096ecaca49ull, 0x3caa6405a29d2c41ull, 0x934806de14193a55ull}},
      {kCodeEan13, "3312345678903", "10ABC123" + F + "21XYZ", kCodeFlagQuietLeft | kCodeFlagQuietRight, 120, {0x353f62013abca31dull, 0xc16a616da96b2705ull, 0xaa3d891d13c2677dull, 0x06eee40b1ab68c65ull}},
      {kCodeEan8, "12345670", "10ABCDEFGHIJKLMNOPQRST" + F + "21Lot 4711 of the day", 0, 160, {0xb6131b1d96fbde25ull, 0x8568c86e46fbe775ull, 0x9d2dd4182c8b320dull, 0xab691c651d289b05ull}},
      {kCodeEan128, "0103312345678903", "21" + std::string(300, 'x'), 0, 600, {0x17b160f41b4581e9ull, 0x734adbb62bb7563dull, 0xa5f6416f73322dcdull, 0x2e76d18a49414301ull}},
      {kCodeEan13, "3312345678903", "1712123010ABC1", 0, 120, {0xa3aa12c693bce2fdull, 0xd0c0f4ac55a15245ull, 0xf4122993c06e95bdull, 0x1e1a84e25d1046e5ull}},
      {kCodeRss14, "0331234567890", "3103000123", 0, 120, {0xa0f9fc5a53e43535ull, 0x99444c6e6e26d031ull, 0x92dc6562f790c9d5ull, 0xe96c82a38f151ae9ull}},
      {kCodeEan13, "3312345678903", "211234", 0, 120, {0x475934797ca88ac5ull, 0x5ec7530e22461195ull, 0x0c1c27884ae5bcc5ull, 0x78644815f5efb695ull}},
  };
  for (const D& c : cases)
    for (int o = 0; o < 4; ++o) {
      SCOPED_TRACE(c.cc + " over " + std::to_string(c.linear) + " orientation " + std::to_string(o));
      CodeRequest r = Composite(c.linear, c.data, c.cc, 2, c.barHeight, c.flags);
      Canvas canvas(1000, 1000);
      r.rect = grtest::R(0, 0, 1000, 1000);
      ASSERT_EQ(MeasureAndDraw(canvas, r, o, 3, 5), 0);
      const qeltest::Bitmap1View v = canvas.View();
      std::uint64_t h = 0xCBF29CE484222325ull;
      for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x)
          if (v.dot(x, y)) h = (h ^ static_cast<std::uint64_t>(y * 1000 + x)) * 0x100000001B3ull;
      EXPECT_EQ(h, c.want[o]);
    }
}

}  // namespace
