// Paragraph text fields drawn into small labels and compared dot by dot: wrapping, tabs,
// tags, prices, alignment, limits and rotation.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "LayFixture.h"
#include "engine/font/FontRegistry.h"
#include "engine/lay/LayKinds.h"
#include "engine/lay/LayParagraph.h"
#include "support/FixtureFonts.h"

namespace {

using laytest::LabelTest;
using laytest::R;

constexpr int kFont = 0x2005;

// The fixture font's letters and digits and the marks a paragraph needs; 5 rows above the
// base line, 2 below; a line is 8 rows with the leading of 1.
qeltest::PixelFontSpec ParaFontSpec() {
  qeltest::PixelFontSpec s = qeltest::DigitLetterSpec(false);
  s.number = kFont;
  s.first = 0x2C;
  s.last = 0x5E;
  s.glyphs.push_back({',', {"..", "..", "..", "..", ".#", "#.", ".."}, 0});
  s.glyphs.push_back({'-', {"..", "..", "##", "..", "..", "..", ".."}, 0});
  s.glyphs.push_back({'.', {".", ".", ".", ".", "#", ".", "."}, 0});
  s.glyphs.push_back({'^', {".#.", "#.#", "...", "...", "...", "...", "..."}, 0});
  s.glyphs.push_back({0x5F, {"####", "#..#", "#..#", "#..#", "####", "....", "...."}, 0});
  return s;
}

// The expected picture: texts set from a left edge and a line top as the font sets them
// (advance = kerning + width + 1, a blank 5), and solid bars.
class Picture {
 public:
  Picture(int w, int h) : w_(w), rows_(h, std::string(w, '.')) {
    for (const auto& g : ParaFontSpec().glyphs) glyphs_[static_cast<char>(g.code)] = g;
  }
  Picture& Text(int x, int top, const std::string& text, int spacing = 1) {
    for (char c : text) {
      if (c == ' ') {
        x += 4 + spacing;
        continue;
      }
      const auto known = glyphs_.find(c);
      const qeltest::PixelGlyph& g = known != glyphs_.end() ? known->second : glyphs_.at(0x5F);
      for (std::size_t y = 0; y < g.rows.size(); ++y)
        for (std::size_t i = 0; i < g.rows[y].size(); ++i)
          if (g.rows[y][i] == '#') Set(x + g.kerning + static_cast<int>(i), top + static_cast<int>(y));
      x += g.kerning + static_cast<int>(g.rows[0].size()) + spacing;
    }
    return *this;
  }
  Picture& Bar(int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Set(x, y);
    return *this;
  }
  std::string Str() const {
    std::string s;
    for (const std::string& r : rows_) (s += r) += '\n';
    return s;
  }

 private:
  void Set(int x, int y) {
    if (x >= 0 && y >= 0 && x < w_ && y < static_cast<int>(rows_.size())) rows_[y][x] = '#';
  }
  int w_;
  std::vector<std::string> rows_;
  std::map<char, qeltest::PixelGlyph> glyphs_;
};

class ParaTest : public LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    font_ = qeltest::BuildPixelFont(ParaFontSpec());
    ASSERT_EQ(FontRegister(0, 1, nullptr, font_.data(), font_.size()), kGofOk);
  }
  // A paragraph over the whole label.
  LayField* Para(const char* text, std::uint32_t attr = kLayAttrAutoLine) {
    LayField* f = Field(4, R(0, 0, w_, h_), attr, 5, kFont);
    EXPECT_EQ(LayFieldSetData(f, text, 0, nullptr, nullptr), kGofOk);
    return f;
  }
  qeltest::Bytes font_;
};

struct Case {
  const char* name;
  int w, h;
  const char* text;
  std::uint32_t attr;
  std::string expected;
};

void RunCases(ParaTest* t, LayLabel*& label, const std::vector<Case>& cases);

TEST_F(ParaTest, WrappingTabsTagsAndPrices) {
  const std::uint32_t a = kLayAttrAutoLine;
  const std::vector<Case> cases = {
      {"a long word breaks after the last character that fits", 10, 16, "ABAB", a,
       Picture(10, 16).Text(0, 0, "AB").Text(0, 8, "AB").Str()},
      {"a soft hyphen ends the line with the syllable and a hyphen", 12, 16, "AB\rAB", a,
       Picture(12, 16).Text(0, 0, "AB-").Text(0, 8, "AB").Str()},
      {"without automatic line break the word runs on and is cut", 10, 8, "ABAB", 0,
       Picture(10, 8).Text(0, 0, "ABAB").Str()},
      {"a word that fits on a line of its own goes there", 12, 16, "AB AB", a,
       Picture(12, 16).Text(0, 0, "AB").Text(0, 8, "AB").Str()},
      {"a line feed ends the paragraph", 20, 16, "A\nB", a, Picture(20, 16).Text(0, 0, "A").Text(0, 8, "B").Str()},
      {"a left tab stop", 20, 8, "^t10;A\tB", a, Picture(20, 8).Text(0, 0, "A").Text(10, 0, "B").Str()},
      {"a right tab stop: the word ends at it", 20, 8, "^tr12;\tAB", a,
       Picture(20, 8).Text(12 - 7, 0, "AB").Str()},
      {"a centre tab stop", 20, 8, "^tc12;\tAB", a, Picture(20, 8).Text(12 - 3, 0, "AB").Str()},
      {"a decimal tab stop: the comma stands at it", 24, 8, "^td14;\t18,1", a,
       Picture(24, 8).Text(14 - 9, 0, "18,1").Str()},
      {"a tab without a stop beyond is skipped", 20, 8, "^t2;AB\tA", a, Picture(20, 8).Text(0, 0, "ABA").Str()},
      {"two carets print one", 16, 8, "A^^B", a, Picture(16, 8).Text(0, 0, "A^B").Str()},
      {"a tag outside the table prints as text", 16, 8, "^8A", a, Picture(16, 8).Text(0, 0, "^8A").Str()},
      {"an unterminated tag prints as text", 16, 8, "A^", a, Picture(16, 8).Text(0, 0, "A^").Str()},
      {"an underline covers the letters and a spacing each side", 16, 8, "^u+A^u-B", a,
       Picture(16, 8).Text(1, 0, "A").Text(6, 0, "B").Bar(0, 6, 5, 7).Str()},
      {"a frame decoration", 12, 8, "^f+AB^f-", a,
       Picture(12, 8).Text(1, 0, "AB").Bar(0, 0, 9, 1).Bar(0, 6, 9, 7).Bar(0, 0, 1, 7).Bar(8, 0, 9, 7).Str()},
      {"a decoration open at the line's end goes on in the next line", 10, 16, "^u+AB AB^u-", a,
       Picture(10, 16).Text(1, 0, "AB").Bar(0, 6, 14, 7).Text(1, 8, "AB").Bar(0, 14, 9, 15).Str()},
      {"a leading tag changes the line's leading", 12, 16, "^L3;A\nB", a,
       Picture(12, 16).Text(0, 0, "A").Text(0, 10, "B").Str()},
      {"character spacing", 16, 8, "^O3;AB", a, Picture(16, 8).Text(0, 0, "A").Text(6, 0, "B").Str()},
      {"a price is set flush at the line's end", 16, 8, "A^PricB", a,
       Picture(16, 8).Text(0, 0, "A").Text(13, 0, "B").Str()},
      {"a price that does not fit goes to the next line", 16, 16, "AB A^Pric18", a,
       Picture(16, 16).Text(0, 0, "AB A").Text(16 - 8, 8, "18").Str()},
      {"a price wider than the line prints its tag as text", 16, 16, "^PricABABAB", 0,
       Picture(16, 16).Text(0, 0, "^PricABABAB").Str()},
      {"a right-aligned field puts a price after a word on its own line", 16, 16, "A^PricB", a | kLayAttrRight,
       Picture(16, 16).Text(16 - 4, 0, "A").Text(13, 8, "B").Str()},
      {"a line limit of 2 on five lines, then the price line", 12, 24, "^lmax2;A\nB\n0\n1\n8^Pric88", a,
       Picture(12, 24).Text(0, 0, "A").Text(0, 8, "B").Text(12 - 9, 16, "88").Str()},
      {"a paragraph limit", 12, 24, "^pmax1;AB A\nB", a, Picture(12, 24).Text(0, 0, "AB").Text(0, 8, "A").Str()},
      {"centred lines", 16, 16, "A\nAB", a | kLayAttrCentreH,
       Picture(16, 16).Text((16 - 3) / 2, 0, "A").Text((16 - 7) / 2, 8, "AB").Str()},
      {"a paragraph aligned right by a tag, the next one back to the field's", 16, 16, "^Ar;AB\nAB", a,
       Picture(16, 16).Text(16 - 8, 0, "AB").Text(0, 8, "AB").Str()},
      {"an alignment tag after the first character changes nothing", 16, 8, "A^Ar;B", a,
       Picture(16, 8).Text(0, 0, "AB").Str()},
      {"automatic line break switched off by a tag", 10, 8, "^A-;ABAB", a, Picture(10, 8).Text(0, 0, "ABAB").Str()},
      {"a grading tag after the beginning takes its pairs along and prints nothing", 16, 8, "A^lsg1,2,3;B", a,
       Picture(16, 8).Text(0, 0, "AB").Str()},
      {"a grading tag with '=' after the beginning", 16, 8, "A^psg=0,1;B", a, Picture(16, 8).Text(0, 0, "AB").Str()},
      {"limit tags after the beginning print nothing", 16, 8, "A^lmax1;^pmax=2;B", a,
       Picture(16, 8).Text(0, 0, "AB").Str()},
      {"a run of blanks moves the next word by the blanks' width", 24, 8, "A   B", a,
       Picture(24, 8).Text(0, 0, "A   B").Str()},
      {"blanks count in a right-aligned line", 24, 8, "A  B", a | kLayAttrRight,
       Picture(24, 8).Text(24 - 18, 0, "A  B").Str()},  // a right-aligned line keeps its trailing spacing
      {"an underline runs under blanks", 24, 8, "^u+A  B^u-", a,
       Picture(24, 8).Text(1, 0, "A  B").Bar(0, 6, 19, 7).Str()},
  };
  RunCases(this, label_, cases);
}

void RunCases(ParaTest* t, LayLabel*& label, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayCreateRequest req{};
    req.rect = R(0, 0, c.w, c.h);
    req.zgr = laytest::kNoSizes;
    LayLabel* l = nullptr;
    ASSERT_EQ(LayCreate(&req, &l), kGofOk);
    LayFieldRequest fr{l, 4, 5, kFont, R(0, 0, c.w, c.h), c.attr, 0};
    LayField* f = nullptr;
    ASSERT_EQ(LayFieldCreate(&fr, &f), kGofOk);
    ASSERT_EQ(LayFieldSetData(f, c.text, 0, nullptr, nullptr), kGofOk);
    ASSERT_EQ(LayFieldDraw(f), kGofOk);
    EXPECT_EQ(qeltest::ToAscii(qeltest::Bitmap1View{c.w, c.h, LayGetStride(l), LayGetBitmap(l)}), c.expected);
    EXPECT_EQ(LayDelete(l), kGofOk);
  }
  (void)t;
  (void)label;
}

TEST_F(ParaTest, SoftHyphenWithoutRoomForTheFirstSyllable) {
  // "ABA-" needs 14 dots: the word breaks at characters instead ("ABA" fits in 11).
  Label(11, 16);
  Para("ABA\rB");
  ASSERT_EQ(LayFieldDraw(label_->fields), kGofOk);
  EXPECT_EQ(Ascii(), Picture(11, 16).Text(0, 0, "ABA").Text(0, 8, "B").Str());
}

TEST_F(ParaTest, TClipStopsBeforeALineBelowTheField) {
  Label(12, 16);
  LayField* f = Para("A\nB\n8", kLayAttrAutoLine | kLayAttrTClip);
  EXPECT_EQ(LayFieldDraw(f), kGofTextTooWide);
  EXPECT_EQ(Ascii(), Picture(12, 16).Text(0, 0, "A").Text(0, 8, "B").Str());
  LayFieldSetData(f, "A\nB", 0, nullptr, nullptr);
  EXPECT_EQ(Draw(f), kGofOk);
}

TEST_F(ParaTest, EndPositionBecomesTheCurrentPosition) {
  Label(20, 20);
  LayField* f = Para("AB");
  ASSERT_EQ(LayFieldDraw(f), kGofOk);
  // After "AB" (8 along) on the base line 5, moved down by descent and leading.
  EXPECT_EQ(label_->textEnd.x, 8);
  EXPECT_EQ(label_->textEnd.y, 8);
  EXPECT_EQ(label_->gc.draw.x, 8);
  EXPECT_EQ(label_->gc.draw.y, 8);
  LayFieldSetData(f, "A\nA\nA", 0, nullptr, nullptr);
  ASSERT_EQ(Draw(f), kGofOk);
  EXPECT_EQ(label_->gc.draw.y, 20);  // limited to the frame
}

TEST_F(ParaTest, ErrorsLeaveTheFieldBlank) {
  Label(20, 16);
  LayField* empty = Field(4, R(0, 0, 20, 16), 0, 5, kFont);
  EXPECT_EQ(Draw(empty), kGofNoContent);
  LayField* missing = Field(4, R(0, 0, 20, 16), kLayAttrFrame1, 5, 0x2999);
  LayFieldSetData(missing, "A", 0, nullptr, nullptr);
  EXPECT_EQ(LayFieldDraw(missing), kGofCharMissing);
  LayField* badIndex = Field(4, R(0, 0, 20, 16), 0, 0xFFFF, 0);
  LayFieldSetData(badIndex, "A", 0, nullptr, nullptr);
  EXPECT_EQ(LayFieldDraw(badIndex), kGofBadSizeIndex);
  EXPECT_EQ(Dots(), 0);  // no text, and no frame after a failure
}

// Right alignment, a decoration, a broken word and a second line turned with the field: each
// rotation is the upright picture turned clockwise.
TEST_F(ParaTest, EveryRotationTurnsTheUprightPicture) {
  const int w = 20, h = 17;
  const char* text = "^u+AB^u- 18A\r1 B";
  const std::uint32_t attr = kLayAttrAutoLine | kLayAttrRight;
  Label(w, h);
  Para(text, attr);
  ASSERT_EQ(LayDrawLabel(label_), kGofOk);
  const std::string upright = Ascii();
  EXPECT_GT(Dots(), 40);
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < upright.size(); at += w + 1) rows.push_back(upright.substr(at, w));
  auto dot = [&](int x, int y) { return rows[y][x]; };
  for (int r = 1; r < 4; ++r) {
    SCOPED_TRACE(r);
    ASSERT_EQ(LayDelete(label_), kGofOk);
    label_ = nullptr;
    const int tw = r == 2 ? w : h, th = r == 2 ? h : w;
    Label(tw, th);
    Para(text, attr | static_cast<std::uint32_t>(r));
    ASSERT_EQ(LayDrawLabel(label_), kGofOk);
    std::string expected;
    for (int y = 0; y < th; ++y) {
      for (int x = 0; x < tw; ++x)
        expected += r == 1 ? dot(y, h - 1 - x) : r == 2 ? dot(w - 1 - x, h - 1 - y) : dot(w - 1 - y, x);
      expected += '\n';
    }
    EXPECT_EQ(Ascii(), expected);
  }
}

// Texts made of every kind of item, in fields down to one dot wide: each draw ends, and no
// error but the field's own.
TEST_F(ParaTest, MixedTextsInNarrowFieldsAlwaysEnd) {
  const char* items[] = {"A", "B", "0", "18", " ", "\r", "\n", "\t", "^", "^^", "^u+", "^u-", "^Pric", "^t5;",
                         "^tr9;", "^td7;", "^lmax1;", "^O2;", "^L200;", "^Ar;", "^Ac;", "^A-;", "^A+;", "^f+",
                         "^i-", "^x+", "^h+", "^g-", "^b+", "^3", "^=-1;", ",", "."};
  std::uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  Label(40, 40);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    for (int n = static_cast<int>(next() % 12); n >= 0; --n) text += items[next() % (sizeof items / sizeof *items)];
    const int w = 1 + static_cast<int>(next() % 30), h = 1 + static_cast<int>(next() % 30);
    const std::uint32_t attr = (next() % 4) | kLayAttrAutoLine | (next() % 2 ? kLayAttrRight : 0) |
                               (next() % 3 == 0 ? kLayAttrTClip : 0) | (next() % 4 == 0 ? kLayAttrCentreH : 0);
    LayField* f = Field(4, R(2, 3, 2 + w, 3 + h), attr, 5, kFont);
    ASSERT_EQ(LayFieldSetData(f, text.c_str(), 0, nullptr, nullptr), kGofOk);
    const GofError err = LayFieldDraw(f);
    EXPECT_TRUE(err == kGofOk || ((attr & kLayAttrTClip) && err == kGofTextTooWide)) << text << " " << err;
    LayFieldDelete(f);
  }
}

// Character-size records: font tags, grading by line number.
class ParaSizesTest : public ParaTest {
 protected:
  // Record 1: the font with spacing 1; record 2: spacing 3.
  LayLabel* SizedLabel(int w, int h) {
    for (int n = 0; n < 2; ++n) {
      auto put = [&](int word, int v) {
        sizes_[n * 28 + 2 * word] = static_cast<std::uint8_t>(v);
        sizes_[n * 28 + 2 * word + 1] = static_cast<std::uint8_t>(v >> 8);
      };
      put(0, 5), put(1, kFont), put(5, n == 0 ? 1 : 3), put(9, 1), put(10, 1), put(12, 1), put(13, 0);
    }
    LayCreateRequest req{};
    req.rect = R(0, 0, w, h);
    req.zgr = sizes_;
    req.zgrCount = 2;
    EXPECT_EQ(LayCreate(&req, &label_), kGofOk);
    w_ = w, h_ = h;
    return label_;
  }
  std::uint8_t sizes_[2 * 28] = {};
};

TEST_F(ParaSizesTest, FontTagsAndGrading) {
  SizedLabel(24, 16);
  LayField* f = Para("A^2B^8A", 0);
  ASSERT_EQ(LayFieldDraw(f), kGofOk);
  // B with spacing 3 after A; record 8 does not exist and prints as text.
  EXPECT_EQ(Ascii(), Picture(24, 16).Text(0, 0, "A").Text(4, 0, "B^8A", 3).Str());
  f->attr = kLayAttrAutoLine;
  LayFieldSetData(f, "^lsg0,1,1,2;AB\nAB^1AB", 0, nullptr, nullptr);
  ASSERT_EQ(Draw(f), kGofOk);
  // Line 0 by record 1, line 1 by record 2; the font tag is ignored while grading.
  EXPECT_EQ(Ascii(), Picture(24, 16).Text(0, 0, "AB").Text(0, 8, "ABAB", 3).Str());
}

}  // namespace

namespace {

// The box of a decoration along the line and across its ascent and descent, turned with the
// field; an underline below the base line.
TEST(LayDecorBox, AlongTheLineAndAcrossItsMetrics) {
  laypara::TextLayoutState s{};
  s.m.ascent = 5, s.m.descent = 2;
  s.corner = GofPoint{10, 20};
  s.acc = 8;  // the second line
  GofRect box{};
  ASSERT_TRUE(laypara::LayDecorBox(s, laypara::kDecorFrame, 1, 6, &box));
  EXPECT_EQ((std::vector<int>{box.x0, box.y0, box.x1, box.y1}), (std::vector<int>{11, 28, 16, 35}));
  ASSERT_TRUE(laypara::LayDecorBox(s, laypara::kDecorUnderline, 1, 6, &box));
  EXPECT_EQ((std::vector<int>{box.x0, box.y0, box.x1, box.y1}), (std::vector<int>{11, 34, 16, 35}));
  s.r = 1;  // down the label: across runs to the left
  ASSERT_TRUE(laypara::LayDecorBox(s, laypara::kDecorGrey, 1, 6, &box));
  EXPECT_EQ((std::vector<int>{box.x0, box.y0, box.x1, box.y1}), (std::vector<int>{-5, 21, 2, 26}));
  EXPECT_FALSE(laypara::LayDecorBox(s, laypara::kDecorFrame, 4, 5, &box));
  EXPECT_FALSE(laypara::LayDecorBox(s, laypara::kDecorFrame, 4, 5, nullptr));
}

}  // namespace
