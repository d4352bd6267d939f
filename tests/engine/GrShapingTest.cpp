// Arabic letters of right-to-left text take their joining forms, judged by GNU FriBidi's
// joining over the Unicode text the device codes stand for; a line ends at its paragraph.
#include <fribidi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "GrFixture.h"
#include "engine/font/CodeTables.h"
#include "engine/font/FontRegistry.h"
#include "engine/gr/GrShaping.h"
#include "engine/gr/GrString.h"
#include "engine/gr/GrTextStyle.h"
#include "support/FixtureFonts.h"

namespace {

constexpr std::int16_t kArabic = 0x2011;
constexpr std::int16_t kPlain = 0x2012;  // the 256 codes alone, no forms
constexpr std::uint16_t kLast = 0x17F;  // the presentation forms follow the 256 codes
constexpr int kWidth = 6;
constexpr int kArabicTable = 0, kArabicPage = 5;

// Every character index draws its own number: a letter a mark at column 0 of row 0 and the
// ten bits of the index in rows 1 and 2 of columns 1-5; a mark (0xF0-0xF7) the same in
// rows 3 and 4, so that it can be read where it overlaps its letter.
std::vector<std::string> NumberGlyph(std::uint16_t index) {
  std::vector<std::string> rows(5, std::string(kWidth, '.'));
  const int base = GrArabicMark(index) ? 3 : 0;
  rows[base][0] = '#';
  for (int bit = 0; bit < (base ? 5 : 10); ++bit)
    if (index >> bit & 1) rows[base + 1 + bit / 5][1 + bit % 5] = '#';
  return rows;
}

qeltest::PixelFontSpec NumberedSpec(std::uint16_t number = kArabic, std::uint16_t last = kLast) {
  qeltest::PixelFontSpec s;
  s.number = number;
  s.first = 0x20;
  s.last = last;
  s.rows = s.top = s.ascent = 5;
  s.descent = 0;
  for (std::uint16_t k = s.first; k <= last + 1; ++k) s.glyphs.push_back({k, NumberGlyph(k)});
  return s;
}

struct Drawn {
  std::vector<int> letters, marks;  // glyph indexes in reading order (right to left)
};

Drawn Read(const grtest::Canvas& c) {
  const auto v = c.View();
  Drawn d;
  for (int x = v.width - 1; x >= 0; --x) {
    auto number = [&](int row, int bits) {
      int n = 0;
      for (int bit = 0; bit < bits; ++bit) n |= v.dot(x + 1 + bit % 5, row + 1 + bit / 5) << bit;
      return n;
    };
    if (v.dot(x, 0)) d.letters.push_back(number(0, 10));
    if (v.dot(x, 3)) d.marks.push_back(0xE0 | number(3, 5));
  }
  return d;
}

class GrShapingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = qeltest::BuildPixelFont(NumberedSpec());
    ASSERT_EQ(FontRegister(0, 1, nullptr, font_.data(), font_.size()), kGofOk);
    plain_ = qeltest::BuildPixelFont(NumberedSpec(kPlain, 0xFF));
    ASSERT_EQ(FontRegister(0, 1, nullptr, plain_.data(), plain_.size()), kGofOk);
  }
  void Style(grtest::Canvas& c, std::uint16_t flags) {
    GrSetFont(&c.gc, font);
    GrSetTextSize(&c.gc, 5);
    GrTextStyle st{};
    GrGetTextStyle(&c.gc, &st);
    st.flags = static_cast<std::int16_t>(flags);
    GrSetTextStyle(&c.gc, &st);
  }
  Drawn Draw(const std::string& text, std::uint16_t flags = kGrTextRtl | kGrTextShaping) {
    // Room on the right for a mark that has no letter before it.
    grtest::Canvas c(8 * static_cast<int>(text.size()) + 16, 5);
    Style(c, flags);
    EXPECT_EQ(GrStringAt(&c.gc, 255, text.c_str(), static_cast<std::int16_t>(8 * text.size() + 4), 5), kGofOk);
    return Read(c);
  }
  std::int16_t Measure(const std::string& text, std::uint16_t flags = kGrTextRtl | kGrTextShaping) {
    grtest::Canvas c(8, 5);
    Style(c, flags);
    std::int16_t w = -1;
    EXPECT_EQ(GrString(&c.gc, 255, text.c_str(), &w), kGofOk);
    return w;
  }
  qeltest::TempDir dir;
  enginetest::RunningEngine engine{dir.str()};
  qeltest::Bytes font_, plain_;
  std::int16_t font = kArabic;
};

int Final(std::uint8_t c) { return GrArabicFormsOf(c).final + kGrFormGlyphOffset; }
int Medial(std::uint8_t c) { return GrArabicFormsOf(c).medial + kGrFormGlyphOffset; }
int Initial(std::uint8_t c) { return GrArabicFormsOf(c).initial + kGrFormGlyphOffset; }

constexpr std::uint8_t kBeh = 0xC8, kAlef = 0xC7, kHamza = 0xC1, kLam = 0xE4, kShadda = 0xF1;

TEST_F(GrShapingTest, LettersTakeTheFormsOfTheirNeighbours) {
  struct Case {
    std::string text;
    std::vector<int> letters;
  };
  const Case cases[] = {
      {"\xC8\xC8\xC8", {Initial(kBeh), Medial(kBeh), Final(kBeh)}},  // beh between two: medial
      {"\xC8", {kBeh}},
      {"\xC8\xC7", {Initial(kBeh), Final(kAlef)}},
      {"\xC7\xC8", {kAlef, kBeh}},                       // alef does not join what follows
      {"\xC8\xC1\xC8", {kBeh, kHamza, kBeh}},            // hamza joins nothing
      {"\xC8 \xC8", {kBeh, kBeh}},                       // nor does a blank
      {"\xE4\xE0\xC8", {Initial(kLam), 0xE0, Final(kBeh)}},  // tatweel joins both sides
  };
  for (const Case& c : cases) EXPECT_EQ(Draw(c.text).letters, c.letters) << c.text.size();
  // Without the shaping flag every letter keeps its own glyph, and so does a font that has
  // no forms after its 256 codes (with the spacing of letters that do not join).
  EXPECT_EQ(Draw("\xC8\xC8\xC8", kGrTextRtl).letters, (std::vector<int>{kBeh, kBeh, kBeh}));
  font = kPlain;
  EXPECT_EQ(Draw("\xC8\xC8\xC8").letters, (std::vector<int>{kBeh, kBeh, kBeh}));
  EXPECT_EQ(Measure("\xC8\xC8\xC8"), 3 * (kWidth + 1));
}

TEST_F(GrShapingTest, JoinedLettersTouchAndMarksSitOverTheirLetter) {
  const int a = kWidth + 1;  // glyph and character spacing
  EXPECT_EQ(Measure("\xC8\xC8\xC8", kGrTextRtl), 3 * a);
  EXPECT_EQ(Measure("\xC8\xC8\xC8"), 3 * kWidth);
  EXPECT_EQ(Measure("\xC1\xC1"), 2 * a);  // letters that join nothing keep their spacing
  // A mark takes no room; the letters around it still join.
  EXPECT_EQ(Measure("\xC8\xF1\xC8"), 2 * kWidth);
  const Drawn d = Draw("\xC8\xF1\xC8");
  EXPECT_EQ(d.letters, (std::vector<int>{Initial(kBeh), Final(kBeh)}));
  EXPECT_EQ(d.marks, (std::vector<int>{kShadda}));
  // The mark starts inside the first letter's columns (24 to 29), not beside it.
  grtest::Canvas c(40, 5);
  Style(c, kGrTextRtl | kGrTextShaping);
  ASSERT_EQ(GrStringAt(&c.gc, 255, "\xC8\xF1\xC8", 30, 5), kGofOk);
  EXPECT_TRUE(c.View().dot(30 - kWidth, 0));
  int mark = -1;
  for (int x = 0; x < 40 && mark < 0; ++x)
    if (c.View().dot(x, 3)) mark = x;
  EXPECT_GE(mark, 30 - kWidth);
  EXPECT_LT(mark, 30);
  EXPECT_EQ(c.gc.draw.x, 30 - 2 * kWidth);
}

// The table's forms: a letter that FriBidi calls dual-joining has all three, a right-joining
// one only its final form, every other code none.
TEST_F(GrShapingTest, FormsFollowTheUnicodeJoiningTypes) {
  for (int b = 0xC1; b <= 0xFF; ++b) {
    std::uint16_t u = 0;
    DeviceToCode(static_cast<std::uint8_t>(b), kArabicTable, kArabicPage, &u);
    const FriBidiJoiningType j = u ? fribidi_get_joining_type(u) : FriBidiJoiningType{FRIBIDI_JOINING_TYPE_U};
    const GrArabicForms f = GrArabicFormsOf(static_cast<std::uint8_t>(b));
    SCOPED_TRACE(b);
    if (j == FRIBIDI_JOINING_TYPE_D || j == FRIBIDI_JOINING_TYPE_C) {
      EXPECT_NE(f.final, 0);
      EXPECT_NE(f.medial, 0);
      EXPECT_NE(f.initial, 0);
    } else if (j == FRIBIDI_JOINING_TYPE_R) {
      EXPECT_NE(f.final, 0);
      EXPECT_EQ(f.medial | f.initial, 0);
    } else {
      EXPECT_EQ(f.final | f.medial | f.initial, 0);
    }
  }
}

// Every line of three characters from letters of each joining kind, a blank and a mark:
// the form drawn for each letter is the one FriBidi's joining gives it.
TEST_F(GrShapingTest, ChosenFormsAsFribidiJoinsTheUnicodeText) {
  const std::uint8_t pool[] = {kHamza, kAlef, kBeh, 0xCF, 0xE0, kLam, 0xE7, 0xEA, kShadda, ' '};
  int lines = 0;
  for (std::uint8_t x : pool)
    for (std::uint8_t y : pool)
      for (std::uint8_t z : pool) {
        const std::uint8_t bytes[] = {x, y, z};
        if ((x == kShadda && y == kShadda) || (y == kShadda && z == kShadda)) continue;
        std::vector<FriBidiChar> text;
        for (std::uint8_t b : bytes) {
          std::uint16_t u = 0;
          ASSERT_EQ(DeviceToCode(b, kArabicTable, kArabicPage, &u), kGofOk);
          text.push_back(u);
        }
        const FriBidiStrIndex n = static_cast<FriBidiStrIndex>(text.size());
        std::vector<FriBidiCharType> types(n);
        std::vector<FriBidiLevel> levels(n, 1);
        std::vector<FriBidiArabicProp> props(n);
        fribidi_get_bidi_types(text.data(), n, types.data());
        fribidi_get_joining_types(text.data(), n, props.data());
        fribidi_join_arabic(types.data(), n, levels.data(), props.data());
        std::vector<int> letters, marks;
        for (int i = 0; i < n; ++i) {
          if (bytes[i] == ' ') continue;
          if (bytes[i] == kShadda) {
            marks.push_back(kShadda);
            continue;
          }
          const bool before = props[i] & FRIBIDI_MASK_JOINS_RIGHT, after = props[i] & FRIBIDI_MASK_JOINS_LEFT;
          const std::uint8_t b = bytes[i];
          letters.push_back(before && after ? Medial(b) : before ? Final(b) : after ? Initial(b) : int{b});
        }
        const std::string line(reinterpret_cast<const char*>(bytes), 3);
        const Drawn d = Draw(line);
        EXPECT_EQ(d.letters, letters) << std::hex << int{x} << ' ' << int{y} << ' ' << int{z};
        EXPECT_EQ(d.marks, marks) << std::hex << int{x} << ' ' << int{y} << ' ' << int{z};
        ++lines;
      }
  EXPECT_GT(lines, 900);
}

// What follows the paragraph separator is neither measured nor drawn.
TEST_F(GrShapingTest, RightToLeftTextEndsAtItsParagraph) {
  const int a = kWidth + 1;
  EXPECT_EQ(Measure("\xC1\x0D\xC2\xC2", kGrTextRtl), a);
  EXPECT_EQ(Measure("\xC1\xC2\x0A\xC2\xC2", kGrTextRtl), 3 * a);  // the line feed's spare cell
  EXPECT_EQ(Draw("\xC1\x0D\xC2\xC2", kGrTextRtl).letters, (std::vector<int>{kHamza}));
}

}  // namespace
