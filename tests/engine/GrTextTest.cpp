#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>

#include "EngineFixture.h"
#include "GrFixture.h"
#include "engine/font/FontCache.h"
#include "engine/font/FontRegistry.h"
#include "engine/gr/GrString.h"
#include "engine/gr/GrTextOut.h"
#include "engine/gr/GrTextStyle.h"
#include "support/FixtureFonts.h"

namespace {

using qeltest::Bytes;

constexpr std::int16_t kLatin = 0x2005;  // digits 0 1 8, letters A B
constexpr std::int16_t kTiny = 0x2006;   // digits 0 1, device codes 0xC1 0xC2
constexpr std::int16_t kThai = 0x0C0A;

qeltest::PixelFontSpec LatinSpec() {
  auto s = qeltest::DigitLetterSpec(false);
  s.number = kLatin;
  return s;
}

// The printed dots of a canvas, moved by (dx, dy).
std::set<std::pair<int, int>> Dots(const grtest::Canvas& c, int dx = 0, int dy = 0) {
  std::set<std::pair<int, int>> dots;
  const auto v = c.View();
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x)
      if (v.dot(x, y)) dots.insert({x + dx, y + dy});
  return dots;
}

qeltest::PixelFontSpec TinySpec() {
  qeltest::PixelFontSpec s;
  s.number = kTiny;
  s.first = 0x30;
  s.last = 0xC2;
  s.rows = s.top = s.ascent = 3;
  s.descent = 0;
  s.glyphs = {
      {0x30, {"###", "#.#", "###"}},
      {0x31, {"#", "#", "#"}},
      {0xC1, {"#..", "##.", "###"}},
      {0xC2, {"###", "..#", "..#"}},
  };
  return s;
}

qeltest::TzaFontSpec ThaiSpec() {
  qeltest::TzaFontSpec t;
  t.number = kThai;
  t.ascent = 4;
  t.descent = 0;
  t.glyphs = {
      {0x30, {"##", "##"}, 0, 2, 3},
      {0x41, {"#.#", ".#.", "#.#"}, 1, 3, 5},
      {0x0E1B, {"#.#", "#.#", "###"}, 0, 3, 4},
      {0x0E34, {"###"}, 0, 5, 0},
      {0x0E48, {"#"}, 1, 6, 0},
      {0x0E4B, {"###", "###"}, 0, 6, 0},
  };
  return t;
}

class GrTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    latin_ = qeltest::BuildPixelFont(LatinSpec());
    tiny_ = qeltest::BuildPixelFont(TinySpec());
    thai_ = qeltest::BuildTzaFont(ThaiSpec());
    ASSERT_EQ(FontRegister(0, 1, nullptr, latin_.data(), latin_.size()), kGofOk);
    ASSERT_EQ(FontRegister(0, 1, nullptr, tiny_.data(), tiny_.size()), kGofOk);
    ASSERT_EQ(FontRegister(0, 1, nullptr, thai_.data(), thai_.size()), kGofOk);
  }
  qeltest::TempDir dir;
  enginetest::RunningEngine engine{dir.str()};
  Bytes latin_, tiny_, thai_;
};

std::int16_t Measure(GrContext* gc, const char* text) {
  std::int16_t w = -1;
  EXPECT_EQ(GrString(gc, 255, text, &w), kGofOk);
  return w;
}

TEST_F(GrTextTest, UprightTextThroughTheFastTransfer) {
  grtest::Canvas c(10, 8);
  GrSetFont(&c.gc, kLatin);
  GrSetTextSize(&c.gc, 5);
  ASSERT_EQ(GrStringAt(&c.gc, 255, "AB", 1, 6), kGofOk);
  EXPECT_EQ(c.Ascii(),
            "..........\n"
            "..#..##...\n"
            ".#.#.#.#..\n"
            ".###.##...\n"
            ".#.#.#.#..\n"
            ".#.#.##...\n"
            "..........\n"
            "..........\n");
  EXPECT_EQ(c.gc.draw.x, 9);  // two cells of 3 and the spacing after each
  EXPECT_EQ(c.gc.draw.y, 6);
}

TEST_F(GrTextTest, DirectionTwoDrawsUpsideDownFromRightToLeft) {
  grtest::Canvas c(10, 8);
  GrSetFont(&c.gc, kLatin);
  GrSetTextSize(&c.gc, 5);
  GrSetTextDirection(&c.gc, 2);
  ASSERT_EQ(GrStringAt(&c.gc, 255, "AB", 8, 1), kGofOk);
  EXPECT_EQ(c.Ascii(),
            "..........\n"
            "..##.#.#..\n"
            ".#.#.#.#..\n"
            "..##.###..\n"
            ".#.#.#.#..\n"
            "..##..#...\n"
            "..........\n"
            "..........\n");
  EXPECT_EQ(c.gc.draw.x, 0);
}

// Directions 1 and 3 must be the upright picture turned about the pen.
TEST_F(GrTextTest, DirectionsOneAndThreeTurnTheUprightText) {
  grtest::Canvas up(16, 12);
  GrSetFont(&up.gc, kLatin);
  GrSetTextSize(&up.gc, 5);
  ASSERT_EQ(GrStringAt(&up.gc, 255, "A0B", 1, 6), kGofOk);
  const auto dots = Dots(up, -1, -6);
  ASSERT_FALSE(dots.empty());
  for (int d : {1, 3}) {
    grtest::Canvas c(12, 16);
    GrSetFont(&c.gc, kLatin);
    GrSetTextSize(&c.gc, 5);
    GrSetTextDirection(&c.gc, static_cast<std::int16_t>(d));
    const int px = d == 1 ? 6 : 5, py = d == 1 ? 1 : 14;
    ASSERT_EQ(GrStringAt(&c.gc, 255, "A0B", static_cast<std::int16_t>(px), static_cast<std::int16_t>(py)), kGofOk);
    std::set<std::pair<int, int>> want;
    for (auto [u, v] : dots) want.insert(d == 1 ? std::make_pair(px - v - 1, py + u) : std::make_pair(px + v, py - u - 1));
    EXPECT_EQ(Dots(c), want) << "direction " << d << "\n" << c.Ascii();
    EXPECT_EQ(c.gc.draw.x, px);
    EXPECT_EQ(c.gc.draw.y, d == 1 ? py + 13 : py - 13);
  }
}

TEST_F(GrTextTest, DoubleSizeAndBoldGoThroughScaledRectangles) {
  grtest::Canvas c(8, 12);
  GrSetFont(&c.gc, kLatin);
  GrSetTextSize(&c.gc, 10);  // nominal 5
  ASSERT_EQ(GrStringAt(&c.gc, 255, "1", 0, 10), kGofOk);
  EXPECT_EQ(c.Ascii(),
            "..#.....\n"
            "..#.....\n"
            ".##.....\n"
            ".##.....\n"
            "..#.....\n"
            "..#.....\n"
            "..#.....\n"
            "..#.....\n"
            "..#.....\n"
            "..#.....\n"
            "........\n"
            "........\n");
  grtest::Canvas b(8, 7);
  GrSetFont(&b.gc, kLatin);
  GrSetTextSize(&b.gc, 5);
  GrTextStyle st{};
  GrGetTextStyle(&b.gc, &st);
  st.bold = 1;
  GrSetTextStyle(&b.gc, &st);
  ASSERT_EQ(GrStringAt(&b.gc, 255, "1", 0, 5), kGofOk);
  EXPECT_EQ(b.Ascii(),
            "..##....\n"
            ".###....\n"
            "..##....\n"
            "..##....\n"
            "..##....\n"
            "........\n"
            "........\n");
  EXPECT_EQ(b.gc.draw.x, 1 + 2 + 1 + 1);  // kerning, width, spacing, bold extra
}

TEST_F(GrTextTest, MeasuringPixelText) {
  grtest::Canvas c(4, 4);
  GrSetFont(&c.gc, kLatin);
  GrSetTextSize(&c.gc, 5);
  EXPECT_EQ(Measure(&c.gc, "AB"), 3 + 3 + 2);
  std::int16_t w = 0;
  ASSERT_EQ(GrTextWidth(&c.gc, 255, "AB", &w), kGofOk);
  EXPECT_EQ(w, 3 + 3 + 1);
  EXPECT_EQ(Measure(&c.gc, "ABAB"), 16);
  std::int16_t n2 = 0;
  ASSERT_EQ(GrString(&c.gc, 2, "ABAB", &n2), kGofOk);  // at most n characters
  EXPECT_EQ(n2, 8);
  EXPECT_EQ(GrString(&c.gc, 0, "AB", &n2), kGofOk);
  EXPECT_EQ(n2, 0);
  // The blank has no character: it takes the digit 0's cell (1 + 3), spacing and blank extra.
  GrTextStyle st{};
  GrGetTextStyle(&c.gc, &st);
  st.blankExtra = 2;
  st.letterExtra = 1;
  GrSetTextStyle(&c.gc, &st);
  EXPECT_EQ(Measure(&c.gc, " "), 4 + 1 + 2);
  EXPECT_EQ(Measure(&c.gc, "A"), 3 + 1 + 1);
  // Nothing is drawn for the blank, and the pen still moves.
  ASSERT_EQ(GrStringAt(&c.gc, 255, " ", 0, 3), kGofOk);
  EXPECT_EQ(c.Ascii(), "....\n....\n....\n....\n");
  EXPECT_EQ(c.gc.draw.x, 7);
}

TEST_F(GrTextTest, MonospacedCells) {
  grtest::Canvas c(4, 4);
  GrSetFont(&c.gc, kLatin);
  GrTextStyle st{};
  GrGetTextStyle(&c.gc, &st);
  st.flags = static_cast<std::int16_t>(kGrTextMono | kGrTextMonoDigit);
  GrSetTextStyle(&c.gc, &st);
  EXPECT_EQ(Measure(&c.gc, "1"), 3 + 1);
  EXPECT_EQ(Measure(&c.gc, "8"), 3 + 1);
  EXPECT_EQ(Measure(&c.gc, "0"), 3 + 1);
  st.flags = kGrTextMono;  // the widest cell of the header
  GrSetTextStyle(&c.gc, &st);
  EXPECT_EQ(Measure(&c.gc, "1"), 3 + 1);
  st.hScaleNum = 2;
  GrSetTextStyle(&c.gc, &st);
  EXPECT_EQ(Measure(&c.gc, "18"), 2 * (6 + 1));
}

// The tiny fixture font at height 3, right to left.
void RightToLeftTiny(grtest::Canvas& c) {
  GrSetFont(&c.gc, kTiny);
  GrSetTextSize(&c.gc, 3);
  GrTextStyle st{};
  GrGetTextStyle(&c.gc, &st);
  st.flags = static_cast<std::int16_t>(kGrTextRtl);
  GrSetTextStyle(&c.gc, &st);
}

TEST_F(GrTextTest, RightToLeftLineIsReorderedAndEndsAtThePen) {
  grtest::Canvas c(22, 3);
  RightToLeftTiny(c);
  // Logical: two Arabic letters, then the number 01.
  ASSERT_EQ(GrStringAt(&c.gc, 255, "\xC1\xC2" "01", 20, 3), kGofOk);
  EXPECT_EQ(c.Ascii(),
            ".......###.#.###.#....\n"
            ".......#.#.#...#.##...\n"
            ".......###.#...#.###..\n");
  EXPECT_EQ(c.gc.draw.x, 6);
  EXPECT_EQ(Measure(&c.gc, "\xC1\x11\xC2\x14"), 8);  // 0x11 and 0x14 are not drawn
}

// The work block of the reordering holds a pad byte for odd lengths; without it the last
// level lands past the block (the sanitizer run catches that).
TEST_F(GrTextTest, RightToLeftTextOfOddLength) {
  for (const char* text : {"\xC1", "\xC1\xC2" "0", "01\xC1\xC2" "1"}) {
    grtest::Canvas c(40, 3);
    RightToLeftTiny(c);
    ASSERT_EQ(GrStringAt(&c.gc, 255, text, 38, 3), kGofOk) << text;
    EXPECT_EQ(c.gc.draw.x, 38 - Measure(&c.gc, text)) << text;
  }
}

TEST_F(GrTextTest, UnicodeFontGlyphsAndThaiMarks) {
  grtest::Canvas c(12, 8);
  GrSetFont(&c.gc, kThai);
  GrSetTextSize(&c.gc, 4);
  ASSERT_EQ(GrStringAt(&c.gc, 255, "A A", 0, 5), kGofOk);
  // A: x offset 1, top 3 above the base line, advance 5; the blank is a digit 0 (3).
  EXPECT_EQ(c.Ascii(),
            "............\n"
            "............\n"
            ".#.#.....#.#\n"
            "..#.......#.\n"
            ".#.#.....#.#\n"
            "............\n"
            "............\n"
            "............\n");
  EXPECT_EQ(c.gc.draw.x, 13);
  EXPECT_EQ(Measure(&c.gc, "\xE0\xB8\x9B\xE0\xB9\x88"), 4);  // the tone mark has no advance

  auto toneDot = [&](const char* text) {
    grtest::Canvas t(12, 12);
    GrSetFont(&t.gc, kThai);
    GrSetTextSize(&t.gc, 4);
    EXPECT_EQ(GrStringAt(&t.gc, 255, text, 2, 10), kGofOk);
    return Dots(t);
  };
  // After U+0E1B: left by half of (3 + 1), lowered by the gauge's height 2.
  auto po = toneDot("\xE0\xB8\x9B\xE0\xB9\x88");
  EXPECT_TRUE(po.count({2 + 4 + 1 - 2, 10 - 6 + 2})) << "po pla";
  EXPECT_EQ(po.size(), 7u + 1u);
  // After the upper vowel U+0E34: not lowered, not moved left.
  auto vowel = toneDot("\xE0\xB8\xB4\xE0\xB9\x88");
  EXPECT_TRUE(vowel.count({2 + 1, 10 - 6})) << "upper vowel";
  EXPECT_EQ(vowel.size(), 3u + 1u);
}

TEST_F(GrTextTest, ErrorsStopAtTheCharacter) {
  grtest::Canvas c(8, 8);
  GrSetFont(&c.gc, 0x1234);
  std::int16_t w = 0;
  EXPECT_EQ(GrString(&c.gc, 255, "A", &w), kGofCharMissing);
  // No spare cell in this font: a character it lacks stops the output, the pen stays.
  GrSetFont(&c.gc, kTiny);
  GrSetTextSize(&c.gc, 3);
  EXPECT_EQ(GrStringAt(&c.gc, 255, "0Z1", 0, 3), kGofCharMissing);
  EXPECT_EQ(c.gc.draw.x, 4);
  GrTextStyle st{};
  GrGetTextStyle(&c.gc, &st);
  st.letterExtra = 20000;
  GrSetTextStyle(&c.gc, &st);
  EXPECT_EQ(GrString(&c.gc, 255, "00", &w), kGofWidthOverflow);
  // A Unicode font without the code and without the box glyph U+E023.
  GrSetFont(&c.gc, kThai);
  EXPECT_EQ(GrString(&c.gc, 255, "B", &w), kGofCharMissing);
}

TEST_F(GrTextTest, MetricsAndMoves) {
  grtest::Canvas c(4, 4);
  GrSetFont(&c.gc, kLatin);
  GrSetTextSize(&c.gc, 5);
  GrFontMetrics m{};
  ASSERT_EQ(GrGetFontMetrics(&c.gc, &m), kGofOk);
  EXPECT_EQ(m.ascent, 5);
  EXPECT_EQ(m.descent, 2);
  EXPECT_EQ(m.widest, 3);
  EXPECT_EQ(m.gap, 1);
  GrSetTextSize(&c.gc, 10);
  ASSERT_EQ(GrGetFontMetrics(&c.gc, &m), kGofOk);
  EXPECT_EQ(m.ascent, 10);
  EXPECT_EQ(m.descent, 4);
  EXPECT_EQ(m.gap, 2);
  GrSetFont(&c.gc, kGrFontLine);
  EXPECT_EQ(c.gc.textStyle.charSpacing, 0);
  ASSERT_EQ(GrGetFontMetrics(&c.gc, &m), kGofOk);
  EXPECT_EQ(m.ascent, 1);
  EXPECT_EQ(m.descent, 0);

  struct Case {
    int dir;
    bool rtl;
    GofPoint along, across;
  } cases[] = {
      {0, false, {13, 20}, {10, 23}}, {1, false, {10, 23}, {7, 20}},
      {2, false, {7, 20}, {10, 17}},  {3, false, {10, 17}, {13, 20}},
      {0, true, {7, 20}, {10, 23}},
  };
  for (const Case& k : cases) {
    GrSetTextDirection(&c.gc, static_cast<std::int16_t>(k.dir));
    c.gc.textStyle.flags = k.rtl ? static_cast<std::int16_t>(kGrTextRtl) : 0;
    GofPoint p{10, 20};
    GrMoveAlong(&c.gc, &p, 3);
    EXPECT_EQ(p.x, k.along.x) << k.dir;
    EXPECT_EQ(p.y, k.along.y) << k.dir;
    p = GofPoint{10, 20};
    GrMoveAcross(&c.gc, &p, 3);
    EXPECT_EQ(p.x, k.across.x) << k.dir;
    EXPECT_EQ(p.y, k.across.y) << k.dir;
  }
}

}  // namespace

namespace {

TEST_F(GrTextTest, TextOutDrawsAsGrStringAndMarksTheFlagWord) {
  grtest::Canvas expected(10, 8), c(10, 8);
  for (GrContext* gc : {&expected.gc, &c.gc}) {
    GrSetFont(gc, kLatin);
    GrSetTextSize(gc, 5);
    GrMoveTo(gc, 1, 6);
  }
  ASSERT_EQ(GrString(&expected.gc, 1, "AB", nullptr), kGofOk);
  EXPECT_EQ(GrTextOut(&c.gc, 0, "AB"), kGofOk);  // count 0: nothing, the flag word untouched
  EXPECT_EQ(c.Ascii(), grtest::Canvas(10, 8).Ascii());
  EXPECT_EQ(GrTextOut(&c.gc, 1, "AB"), kGofOk);
  EXPECT_EQ(GrTextFlags(), kGrTextOutFlags);
  EXPECT_EQ(c.Ascii(), expected.Ascii());
  EXPECT_EQ(c.gc.draw.x, expected.gc.draw.x);

  grtest::Canvas all(10, 8), whole(10, 8);
  for (GrContext* gc : {&all.gc, &whole.gc}) {
    GrSetFont(gc, kLatin);
    GrSetTextSize(gc, 5);
    GrMoveTo(gc, 1, 6);
  }
  ASSERT_EQ(GrTextAll(&all.gc, "AB"), kGofOk);
  ASSERT_EQ(GrString(&whole.gc, 255, "AB", nullptr), kGofOk);
  EXPECT_EQ(all.Ascii(), whole.Ascii());
  EXPECT_NE(all.Ascii(), expected.Ascii());  // both letters
  EXPECT_EQ(GrTextOut(nullptr, 1, "A"), kGofNoGraphicsContext);
}

TEST(GrFontByIndex, FontWordsByDeviceAndIndex) {
  struct Case {
    std::uint16_t device;
    std::int32_t index;
    std::int16_t font;
    std::int16_t size;  // -1: unchanged
  };
  const Case cases[] = {
      {4096, 0, 0x2808, 8},     {4097, 2, 0x2804, 4},  {4096, 11, 0, -1},          {4099, 1, 0x500F, 15},
      {4100, 5, 0x3C12, 0x12},  {4099, 7, 0x2807, 7},  {0x4001, 3, 0x5007, 7},     {0x4001, 500, 0x5007, 7},
      {4096, 0x480F, 0x480F, 15}, {0x4001, 1024, 1024, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.device) + " " + std::to_string(c.index));
    grtest::Canvas canvas(8, 8, c.device);
    GrSetTextSize(&canvas.gc, 33);
    ASSERT_EQ(GrFontByIndex(&canvas.gc, c.index), kGofOk);
    EXPECT_EQ(canvas.gc.textStyle.font, c.font);
    EXPECT_EQ(canvas.gc.textStyle.size, c.size == -1 ? 33 : c.size);
  }
  // A table has 12 words: a larger index is refused and changes nothing.
  grtest::Canvas canvas(8, 8, 4099);
  const std::int16_t before = canvas.gc.textStyle.font;
  EXPECT_EQ(GrFontByIndex(&canvas.gc, 12), kGofBadArgument);
  EXPECT_EQ(GrFontByIndex(&canvas.gc, -1), kGofBadArgument);
  EXPECT_EQ(canvas.gc.textStyle.font, before);
  EXPECT_EQ(GrFontByIndex(nullptr, 0), kGofNoGraphicsContext);
}

}  // namespace
