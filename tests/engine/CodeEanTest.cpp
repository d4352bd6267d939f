#include <gtest/gtest.h>

#include "CodeFixture.h"
#include "engine/code/CodeEan.h"

namespace {

using codetest::CodeTest;
using codetest::Row;
using grtest::Canvas;

class CodeEanTest : public CodeTest {};

TEST_F(CodeEanTest, CheckDigitIsVerifiedOrInserted) {
  struct Case {
    std::uint16_t type;
    const char* data;
    std::uint32_t flags;
    std::uint16_t result;
    const char* after;
  };
  const Case cases[] = {
      {kCodeEan13, "4006381333931", 0, 0, "4006381333931"},
      {kCodeEan13, "4006381333930", 0, kCodeBadCheckDigit, "4006381333930"},
      {kCodeEan13, "4006381333930", kCodeFlagCheckDigit, 0, "4006381333931"},
      {kCodeEan13, "400638133393", 0, kCodeBadData, "400638133393"},
      {kCodeEan13, "40063813339311", kCodeFlagCheckDigit, kCodeBadData, "40063813339311"},
      {kCodeEan8, "96385074", 0, 0, "96385074"},
      {kCodeEan8, "96385070", kCodeFlagCheckDigit, 0, "96385074"},
      {kCodeEan8, "96385075", 0, kCodeBadCheckDigit, "96385075"},
      {kCodeEanD3, "123456789012345678901234", 0, kCodeUnsupported, "123456789012345678901234"},
  };
  for (const Case& c : cases) {
    CodeRequest r = Request(c.type, c.data, 1, 10, c.flags);
    EXPECT_EQ(CodeCheck(&r), c.result) << c.data;
    EXPECT_EQ(Data(), c.after);
  }
}

TEST_F(CodeEanTest, PriceCheckDigitOfFourFiveAndSixDigits) {
  struct Case {
    const char* data;
    std::uint16_t result;
    const char* after;
  };
  const Case cases[] = {
      {"x2875", 0, "92875"},     {"x14685", 0, "614685"}, {"x123456", 0, "1123456"},
      {"x0000", 0, "00000"},     {"x123", kCodeBadLength, "x123"},
      {"x1234567", kCodeBadLength, "x1234567"}, {"", kCodeBadLength, ""},
      {"x12a4", kCodeBadData, "x12a4"},
  };
  for (std::uint16_t type : {kCodeEan13, kCodeEan8})
    for (const Case& c : cases) {
      CodeRequest r = Request(type, c.data, 1, 10);
      EXPECT_EQ(CodeDispatch(&r, kCodeCmdPriceCheck), c.result) << c.data;
      EXPECT_EQ(Data(), c.after);
    }
  CodeRequest d3 = Request(kCodeEanD3, "x2875", 1, 10);
  EXPECT_EQ(CodeDispatch(&d3, kCodeCmdPriceCheck), kCodeUnsupported);
}

TEST_F(CodeEanTest, MeasuredSizes) {
  struct Case {
    std::uint16_t type;
    std::uint32_t flags;
    int width, height;
  };
  const Case cases[] = {{kCodeEan13, kCodeFlagNoTestBar, 226, 122}, {kCodeEan13, 0, 226, 126},
                        {kCodeEan8, kCodeFlagNoTestBar, 162, 122},  {kCodeEanD3, 0, 470, 126},
                        {kCodeEanD3, kCodeFlagStacked, 262, 2 * 126 + 20}};
  for (const Case& c : cases) {
    CodeRequest r = Request(c.type, "", 2, 100, c.flags);
    EXPECT_EQ(CodeMeasure(&r), 0);
    EXPECT_EQ(r.width, c.width) << c.type;
    EXPECT_EQ(r.height, c.height) << c.type;
  }
}

TEST_F(CodeEanTest, BadDataAndSmallRectanglesDrawNothing) {
  struct Case {
    std::uint16_t type;
    const char* data;
    std::uint16_t result;
  };
  const Case cases[] = {{kCodeEan13, "400638133393X", kCodeBadData}, {kCodeEan13, "X006381333931", kCodeBadData},
                        {kCodeEan13, "40063", kCodeBadData},         {kCodeEan13, "", kCodeBadData},
                        {kCodeEan8, "9638507", kCodeBadData},        {kCodeEan8, "96385-74", kCodeBadData}};
  for (const Case& c : cases) {
    Canvas canvas(300, 100);
    CodeRequest r = Request(c.type, c.data, 2, 40, kCodeFlagText);
    EXPECT_EQ(MeasureAndDraw(canvas, r, 0), c.result) << c.data;
    EXPECT_TRUE(codetest::Blank(canvas.View())) << c.data;
  }
  // One dot too narrow: nothing, unless clipping is asked for.
  for (std::uint32_t clip : {0u, kCodeFlagClip}) {
    Canvas canvas(300, 100);
    CodeRequest r = Request(kCodeEan13, "4006381333931", 2, 40, clip);
    r.gc = &canvas.gc;
    r.rect = grtest::R(0, 0, 189, 100);
    EXPECT_EQ(CodeDraw(&r), kCodeTooSmall);
    EXPECT_EQ(codetest::Blank(canvas.View()), clip == 0);
  }
}

TEST_F(CodeEanTest, FirstDigitIsSetBeforeTheGuardBars) {
  // With the left quiet zone the first digit lies 3 to 11 modules from the left edge.
  for (std::uint32_t out : {0u, kCodeFlagFirstDigitOut}) {
    Canvas canvas(300, 100);
    CodeRequest r = Request(kCodeEan13, "4006381333931", 2, 40, kCodeFlagText | kCodeFlagQuietLeft | out);
    ASSERT_EQ(MeasureAndDraw(canvas, r, 0), 0);
    bool ink = false;
    for (int y = 44; y < 44 + 22; ++y)
      for (int x = 0; x < 22; ++x) ink = ink || canvas.View().dot(x, y);
    EXPECT_EQ(ink, out != 0);
  }
}

// The expected module row of an EAN-D3 part, from the number sets of the standard.
std::string Digit(char set, char d) {
  static const char* kA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                               "0110001", "0101111", "0111011", "0110111", "0001011"};
  std::string a = kA[d - '0'], c;
  for (char b : a) c += b == '1' ? '0' : '1';
  std::string s = set == 'A' ? a : set == 'C' ? c : std::string(c.rbegin(), c.rend());
  for (char& b : s) b = b == '1' ? '#' : '.';
  return s;
}

std::string Part(const std::string& digits, const std::string& sets, bool half) {
  std::string s = "#.#";
  const std::size_t left = half ? digits.size() : digits.size() / 2;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i == left) s += ".#.#.";
    s += Digit(sets[i], digits[i]);
  }
  return s + (half ? ".#.#.#" : "#.#");
}

TEST_F(CodeEanTest, EanD3ModuleRowsOfItsThreeParts) {
  const std::string data = "123456789012345678901234";
  const std::string p1 = Part(data.substr(0, 4), "BAAB", true);
  const std::string p2 = Part(data.substr(4, 8), "ABABCCCC", false);
  const std::string p3 = Part(data.substr(12), "AAABBBCCCCCC", false);
  const std::string gap(9, '.');
  ASSERT_EQ(p1.size(), 37u);
  ASSERT_EQ(p2.size(), 67u);
  ASSERT_EQ(p3.size(), 95u);
  const std::uint32_t base = kCodeFlagNoTestBar | kCodeFlagAddonFullHeight;
  struct Case {
    std::uint32_t flags;
    std::string upper, lower;
  };
  const Case cases[] = {
      {base, p1 + gap + p2 + gap + p3, ""},
      {base | kCodeFlagSwapBlocks, p3 + gap + p1 + gap + p2, ""},
      {base | kCodeFlagStacked, p1 + gap + p2, p3},
      {base | kCodeFlagStacked | kCodeFlagSwapBlocks, p3, p1 + gap + p2},
  };
  for (const Case& c : cases) {
    Canvas canvas(240, 200);
    CodeRequest r = Request(kCodeEanD3, data, 1, 30, c.flags);
    ASSERT_EQ(MeasureAndDraw(canvas, r, 0), 0);
    EXPECT_EQ(Row(canvas.View(), 0, 0, static_cast<int>(c.upper.size())), c.upper) << c.flags;
    if (!c.lower.empty()) {
      EXPECT_EQ(Row(canvas.View(), 51 + 10, 0, static_cast<int>(c.lower.size())), c.lower) << c.flags;
    }
  }
  // Without full height the first two parts are shortened by a sixth, centred.
  Canvas canvas(240, 100);
  CodeRequest r = Request(kCodeEanD3, data, 1, 60, kCodeFlagNoTestBar);
  ASSERT_EQ(MeasureAndDraw(canvas, r, 0), 0);
  EXPECT_EQ(Row(canvas.View(), 4, 0, 113), std::string(113, '.'));
  EXPECT_EQ(Row(canvas.View(), 5, 0, 113), p1 + gap + p2);
  EXPECT_EQ(Row(canvas.View(), 54, 0, 113), p1 + gap + p2);
  EXPECT_EQ(Row(canvas.View(), 55, 0, 113), std::string(113, '.'));
  EXPECT_EQ(Row(canvas.View(), 59, 122, 217), p3);
}

TEST_F(CodeEanTest, EanD3TurnsWithItsOrientation) {
  const std::string data = "123456789012345678901234";
  Canvas upright(240, 240), turned(240, 240);
  CodeRequest a = Request(kCodeEanD3, data, 1, 30, kCodeFlagText);
  CodeRequest b = Request(kCodeEanD3, data, 1, 30, kCodeFlagText);
  ASSERT_EQ(MeasureAndDraw(upright, a, 0), 0);
  ASSERT_EQ(MeasureAndDraw(turned, b, 2), 0);
  // Bars only: the row of the turned symbol is the upright row backwards.
  const std::string row = Row(upright.View(), 10, 0, 235);
  const std::string back = Row(turned.View(), a.height - 1 - 10, 0, 235);
  EXPECT_EQ(std::string(row.rbegin(), row.rend()), back);
}

TEST_F(CodeEanTest, EanD3BadDigitLeavesTheRectangleBlank) {
  for (const char* data : {"1234567890X2345678901234", "12345678901234567890123X", "1234"}) {
    Canvas canvas(240, 100);
    CodeRequest r = Request(kCodeEanD3, data, 1, 30);
    EXPECT_EQ(MeasureAndDraw(canvas, r, 0), kCodeBadData) << data;
    EXPECT_TRUE(codetest::Blank(canvas.View())) << data;
  }
  Canvas canvas(240, 100);
  CodeRequest r = Request(kCodeEanD3, "123456789012345678901234", 1, 30);
  r.gc = &canvas.gc;
  r.rect = grtest::R(0, 0, 216, 100);  // 217 modules without the quiet zones
  EXPECT_EQ(CodeDraw(&r), kCodeTooSmall);
  r.rect = grtest::R(0, 0, 217, 100);
  EXPECT_EQ(CodeDraw(&r), 0);
}

}  // namespace
