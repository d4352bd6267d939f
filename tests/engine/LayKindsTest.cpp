// Every field kind drawn into a small label and compared dot by dot.
#include <gtest/gtest.h>

#include <cstring>

#include "LayFixture.h"
#include "engine/font/FontRegistry.h"
#include "engine/gr/GrTextStyle.h"
#include "engine/lay/LayStatClock.h"
#include "engine/mem/Mem.h"
#include "support/FixtureFonts.h"

namespace {

using laytest::Be;
using laytest::LabelTest;
using laytest::R;

constexpr std::uint32_t Stil(int v) { return static_cast<std::uint32_t>(v) << 24; }

TEST_F(LabelTest, LinePlacementsByRotation) {
  struct Case {
    int placement, rotation;
    GofRect expected;
  } cases[] = {
      {0, 0, R(1, 1, 7, 5)}, {1, 0, R(1, 1, 3, 5)}, {1, 1, R(1, 1, 7, 3)}, {1, 2, R(5, 1, 7, 5)},
      {1, 3, R(1, 3, 7, 5)}, {2, 0, R(1, 1, 7, 3)}, {3, 0, R(5, 1, 7, 5)}, {4, 0, R(1, 3, 7, 5)},
      {5, 0, R(3, 1, 5, 5)}, {5, 1, R(1, 2, 7, 4)}, {6, 2, R(1, 2, 7, 4)}, {7, 0, R(1, 1, 7, 5)},
  };
  Label(8, 6);
  for (const Case& c : cases) {
    LayField* f = Field(1, R(1, 1, 7, 5), Stil(c.placement << 1) | static_cast<std::uint32_t>(c.rotation), 2);
    ASSERT_EQ(Draw(f), kGofOk);
    std::string expected;
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x)
        expected += x >= c.expected.x0 && x < c.expected.x1 && y >= c.expected.y0 && y < c.expected.y1 ? '#' : '.';
      expected += '\n';
    }
    EXPECT_EQ(Ascii(), expected) << "placement " << c.placement << " rotation " << c.rotation;
    GofRect m{};
    ASSERT_EQ(LayFieldGetRect(f, &m.x0, &m.y0, &m.x1, &m.y1), kGofOk);
    EXPECT_EQ(m.x0, c.expected.x0);
    EXPECT_EQ(m.y1, c.expected.y1);
    LayFieldDelete(f);
  }
  LayField* hidden = Field(1, R(1, 1, 7, 5), Stil(1), 2);
  ASSERT_EQ(Draw(hidden), kGofOk);
  LayField* thin = Field(1, R(1, 1, 7, 5), Stil(2), 0);
  ASSERT_EQ(Draw(thin), kGofOk);
  EXPECT_EQ(Dots(), 0);
}

TEST_F(LabelTest, RectangleStyles) {
  Label(8, 6);
  LayField* f = Field(2, R(0, 0, 8, 6), Stil(3 << 1), 1);
  ASSERT_EQ(Draw(f), kGofOk);
  // Style 3, width 1: inner frame inset by 1 right against the outer one.
  EXPECT_EQ(Ascii(), Art({"########", "########", "##....##", "##....##", "########", "########"}));
  f->attr = Stil(1 << 1);
  f->size = 2;
  ASSERT_EQ(Draw(f), kGofOk);
  EXPECT_EQ(Ascii(), Art({"########", "########", "##....##", "##....##", "########", "########"}));
  f->attr = Stil(3 << 1);
  f->size = 2;
  ASSERT_EQ(Draw(f), kGofOk);
  // Width 2: the inner frame inset by 2, the outer one of width 1.
  EXPECT_EQ(Ascii(), Art({"########", "#......#", "#.####.#", "#.####.#", "#......#", "########"}));
}

// Frame, fill and inset over a solid rectangle field or an empty kind-8 field.
TEST_F(LabelTest, FramesFillsAndInsets) {
  struct Case {
    const char* name;
    int kind;
    int frame, fill, inset, rotation;
    std::string art;
  } cases[] = {
      {"thick", 8, 16, 1, 1, 0, Art({"########", "########", "##....##", "##....##", "########", "########"})},
      {"normal", 8, 2, 1, 1, 0, Art({"########", "#......#", "#......#", "#......#", "#......#", "########"})},
      {"shadow", 8, 32, 1, 1, 0, Art({"#####...", "#...#...", "#####...", "...#####", "...#####", "...#####"})},
      {"rounded", 8, 4, 1, 1, 0, Art({"..####..", ".#....#.", "#......#", "#......#", ".#....#.", "..####.."})},
      {"double", 8, 8, 1, 1, 0, Art({"########", "#......#", "#.####.#", "#.####.#", "#......#", "########"})},
      {"invert no frame", 2, 2, 2, 1, 0, Art({"........", "........", "........", "........", "........", "........"})},
      {"cross", 8, 1, 16, 1, 0, Art({"#......#", ".##..##.", "...##...", "...##...", ".##..##.", "#......#"})},
      {"grey", 8, 1, 4, 1, 0, Art({"#...#...", "..#...#.", "#...#...", "..#...#.", "#...#...", "..#...#."})},
      {"lighten", 2, 1, 8, 1, 0, Art({".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#."})},
      {"inset all", 2, 2, 1, 4, 0, Art({"########", "#......#", "#.####.#", "#.####.#", "#......#", "########"})},
      {"inset ends", 2, 2, 1, 2, 0, Art({"########", "#.####.#", "#.####.#", "#.####.#", "#.####.#", "########"})},
      {"inset ends turned", 2, 2, 1, 2, 1, Art({"########", "#......#", "########", "########", "#......#", "########"})},
      {"invert inset frame", 2, 2, 2, 4, 0, Art({"########", "########", "##....##", "##....##", "########", "########"})},
  };
  Label(8, 6);
  for (const Case& c : cases) {
    LayField* f = Field(c.kind, R(0, 0, 8, 6), static_cast<std::uint32_t>(c.rotation), 1);
    LayFieldSetFrame(f, c.frame);
    LayFieldSetFill(f, c.fill);
    LayFieldSetInset(f, c.inset);
    ASSERT_EQ(Draw(f), kGofOk) << c.name;
    EXPECT_EQ(Ascii(), c.art) << c.name;
    LayFieldDelete(f);
  }
}

TEST_F(LabelTest, EmptyInnerRectangleDrawsNothingAndClearsItsMark) {
  Label(8, 8);
  LayField* f = Field(2, R(2, 2, 2, 6), kLayAttrFrame1, 1);
  EXPECT_EQ(Draw(f), kGofOk);
  EXPECT_EQ(f->state & kLayStateDraw, 0);
  EXPECT_EQ(Dots(), 0);
}

TEST_F(LabelTest, RegionBandsRotationsAndClip) {
  // Bounds 4 x 6; band at row 0: columns 0..1; last band at row 4: columns 1..3 up to row 6.
  const auto rgn = Be({0, 0, 0, 4, 6, 0, 0, 2, 0x7FFF, 4, 1, 4, 0x7FFF, 0x7FFF});
  auto data = rgn;
  data[1] = static_cast<std::uint8_t>(data.size());
  Label(8, 8);
  const char* expected[4] = {
      "##......\n##......\n##......\n##......\n.###....\n.###....\n........\n........\n",
      "....####\n..######\n..##....\n..##....\n........\n........\n........\n........\n",
      "........\n........\n....###.\n....###.\n......##\n......##\n......##\n......##\n",
      "........\n........\n........\n........\n....##..\n....##..\n######..\n####....\n",
  };
  for (int r = 0; r < 4; ++r) {
    LayField* f = Field(10, R(0, 0, 8, 8), static_cast<std::uint32_t>(r));
    ASSERT_EQ(LayFieldSetContent(f, RscRefAddress(data.data()), data.size()), kGofOk);
    ASSERT_EQ(LayFieldDraw(f), kGofOk);
    EXPECT_EQ(Ascii(), expected[r]) << "rotation " << r;
    GofRect m{};
    ASSERT_EQ(LayFieldMeasure(f, &m), kGofOk);
    EXPECT_EQ((m.x1 - m.x0) * (m.y1 - m.y0), 24);
    LayFieldDelete(f);
  }
  // A span past the field: cut at the inner rectangle unless CLIP is set.
  LayField* narrow = Field(10, R(0, 0, 1, 8));
  ASSERT_EQ(LayFieldSetContent(narrow, RscRefAddress(data.data()), data.size()), kGofOk);
  ASSERT_EQ(LayFieldDraw(narrow), kGofOk);
  EXPECT_EQ(Dots(), 4);
  LayFieldSetClip(narrow, 1);
  ASSERT_EQ(Draw(narrow), kGofOk);
  EXPECT_EQ(Dots(), 14);
}

TEST_F(LabelTest, DamagedRegionsAreRefusedWithoutDrawing) {
  Label(8, 8);
  LayField* f = Field(10, R(0, 0, 8, 8));
  const std::vector<std::vector<std::uint8_t>> bad = {
      Be({0, 0, 0, 4, 6, 0, 0, 2}),                  // ends inside a band
      Be({0, 0, 0, 4, 6, 5, 0, 2, 0x7FFF, 1, 0x7FFF}),  // a band running backwards
      Be({0, 0, 0, 4, 6}),                           // no band list at all
  };
  for (auto data : bad) {
    data[1] = static_cast<std::uint8_t>(data.size());
    ASSERT_EQ(LayFieldSetContent(f, RscRefAddress(data.data()), data.size()), kGofOk);
    EXPECT_EQ(LayFieldDraw(f), kGofBadBitmap);
    EXPECT_EQ(Dots(), 0);
  }
  // A size word larger than the bytes given: the copy is refused.
  auto data = Be({200, 0, 0, 4, 6, 0, 0, 2, 0x7FFF, 0x7FFF});
  EXPECT_EQ(LayFieldSetContent(f, RscRefAddress(data.data()), data.size(), true), kGofBadBitmap);
  EXPECT_EQ(LayFieldSetContent(f, RscRefAddress(data.data()), 0), kGofZeroOrNull);
  LayField* unnamed = Field(10, R(0, 0, 8, 8));
  EXPECT_EQ(Draw(unnamed), kGofNoContent);
  LayFieldSetData(unnamed, nullptr, 77, nullptr, nullptr);
  EXPECT_EQ(LayFieldDraw(unnamed), kGofRscNotFound);
}

TEST_F(LabelTest, LogoScaledPlacedAndChecked) {
  // 2 x 2 logo: a diagonal.
  const auto logo = Be({2, 2, 0x8000, 0x4000});
  Label(8, 8);
  LayField* f = Field(7, R(0, 0, 8, 8));
  ASSERT_EQ(LayFieldSetContent(f, RscRefAddress(logo.data()), logo.size()), kGofOk);
  ASSERT_EQ(LayFieldDraw(f), kGofOk);
  EXPECT_EQ(Ascii(), Art({"####....", "####....", "####....", "####....", "....####", "....####", "....####", "....####"}));
  f->attr = kLayAttrStil0 << 1 | kLayAttrCentreH | kLayAttrCentreV;
  ASSERT_EQ(Draw(f), kGofOk);
  EXPECT_EQ(Ascii(), Art({"........", "........", "........", "...#....", "....#...", "........", "........", "........"}));
  f->attr |= 1;  // turned: the diagonal runs the other way
  ASSERT_EQ(Draw(f), kGofOk);
  EXPECT_EQ(Ascii(), Art({"........", "........", "........", "....#...", "...#....", "........", "........", "........"}));
  GofRect m{};
  ASSERT_EQ(LayFieldMeasure(f, &m), kGofOk);
  EXPECT_EQ(m.x0, 3);
  EXPECT_EQ(m.y0, 3);
  EXPECT_EQ(m.x1, 5);

  const auto empty = Be({0, 3, 0, 0, 0});
  ASSERT_EQ(LayFieldSetContent(f, RscRefAddress(empty.data()), empty.size()), kGofOk);
  EXPECT_EQ(LayFieldDraw(f), kGofOk);
  EXPECT_EQ(Dots(), 0);
  const auto shortLogo = Be({16, 4, 0xFFFF});
  ASSERT_EQ(LayFieldSetContent(f, RscRefAddress(shortLogo.data()), shortLogo.size()), kGofOk);
  EXPECT_EQ(LayFieldDraw(f), kGofBadBitmap);
  EXPECT_EQ(LayFieldSetContent(f, RscRefAddress(shortLogo.data()), shortLogo.size(), true), kGofBadBitmap);
}

TEST_F(LabelTest, LogoFromTheResourceFolder) {
  const auto logo = Be({2, 2, 0xC000, 0xC000});
  enginetest::WriteFile(dir_.str() + "/icn00012", std::string(logo.begin(), logo.end()));
  enginetest::WriteFile(dir_.str() + "/resource.inf", "icn00012\r\n");
  GofInit();
  Label(4, 4);
  LayField* f = Field(7, R(0, 0, 4, 4), kLayAttrStil0 << 1);
  ASSERT_EQ(LayFieldSetData(f, nullptr, 12, nullptr, nullptr), kGofOk);
  ASSERT_EQ(LayFieldDraw(f), kGofOk);
  EXPECT_EQ(Ascii(), Art({"##..", "##..", "....", "...."}));
}

// An own copy of a logo field with attribute bit 24 holds the address of the logo data.
TEST_F(LabelTest, LogoOwnCopyHoldingTheAddressOfItsData) {
  const auto logo = Be({2, 2, 0xC000, 0x4000});
  Label(4, 4);
  auto adopt = [](LayField* f, const void* address, std::size_t size) {
    void* block = nullptr;
    ASSERT_EQ(MemAlloc(0, sizeof address, &block), kGofOk);
    std::memcpy(block, &address, sizeof address);
    LayFieldAdoptContent(f, block, size);
  };
  LayField* f = Field(7, R(0, 0, 4, 4), kLayAttrStil0 | kLayAttrStil0 << 1);
  adopt(f, logo.data(), sizeof(void*));
  ASSERT_EQ(Draw(f), kGofOk);
  EXPECT_EQ(Ascii(), Art({"##..", ".#..", "....", "...."}));
  GofRect m{};
  ASSERT_EQ(LayFieldMeasure(f, &m), kGofOk);
  EXPECT_EQ(m.x1 - m.x0, 2);
  adopt(f, nullptr, sizeof(void*));
  EXPECT_EQ(Draw(f), kGofNoContent);
  adopt(f, logo.data(), sizeof(void*) - 1);  // too short for an address
  EXPECT_EQ(Draw(f), kGofNoContent);
}

class TextLabelTest : public LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    auto spec = qeltest::DigitLetterSpec();
    spec.number = kFont;
    font_ = qeltest::BuildPixelFont(spec);
    ASSERT_EQ(FontRegister(0, 1, nullptr, font_.data(), font_.size()), kGofOk);
  }
  static constexpr int kFont = 0x2005;
  qeltest::Bytes font_;
};

TEST_F(TextLabelTest, SimpleTextPlacedAndTurned) {
  Label(12, 9);
  LayField* f = Field(11, R(0, 0, 12, 9), 0, 5, kFont);
  ASSERT_EQ(LayFieldSetData(f, "AB", 0, nullptr, nullptr), kGofOk);
  ASSERT_EQ(LayFieldDraw(f), kGofOk);
  EXPECT_EQ(Ascii(), Art({".#..##......", "#.#.#.#.....", "###.##......", "#.#.#.#.....", "#.#.##......",
                          "............", "............", "............", "............"}));
  f->attr = kLayAttrRight | kLayAttrBottom;
  ASSERT_EQ(Draw(f), kGofOk);
  EXPECT_EQ(Ascii(), Art({"............", "............", "......#..##.", ".....#.#.#.#", ".....###.##.",
                          ".....#.#.#.#", ".....#.#.##.", "............", "............"}));
  f->attr = 2;  // upside down from the far corner
  ASSERT_EQ(Draw(f), kGofOk);
  EXPECT_EQ(Ascii(), Art({"............", "............", "............", "............", "......##.#.#",
                          ".....#.#.#.#", "......##.###", ".....#.#.#.#", "......##..#."}));
  GofRect m{};
  ASSERT_EQ(LayFieldMeasure(f, &m), kGofOk);
  EXPECT_EQ(m.x1 - m.x0, 7);  // A, one dot of spacing, B
  EXPECT_EQ(m.y1 - m.y0, 7);
}

TEST_F(TextLabelTest, SimpleTextTooWideWithTClipLeavesTheFieldBlank) {
  Label(12, 9);
  LayField* f = Field(11, R(0, 0, 5, 9), kLayAttrTClip | kLayAttrFrame1, 5, kFont);
  ASSERT_EQ(LayFieldSetData(f, "AB", 0, nullptr, nullptr), kGofOk);
  EXPECT_EQ(LayFieldDraw(f), kGofTextTooWide);
  EXPECT_EQ(Dots(), 0);  // neither text nor frame
  EXPECT_EQ(LayLastError(), kGofTextTooWide);
  LayFieldSetData(f, "", 0, nullptr, nullptr);
  GofRect m{};
  ASSERT_EQ(LayFieldMeasure(f, &m), kGofOk);
  EXPECT_EQ(m.x1 - m.x0, 0);
  EXPECT_EQ(m.y1 - m.y0, 7);
  LayField* missing = Field(11, R(0, 0, 12, 9), 0, 5, 0x2999);
  LayFieldSetData(missing, "A", 0, nullptr, nullptr);
  EXPECT_EQ(LayFieldDraw(missing), kGofCharMissing);
  LayField* empty = Field(11, R(0, 0, 12, 9), 0, 5, kFont);
  EXPECT_EQ(Draw(empty), kGofNoContent);
}

TEST_F(LabelTest, StatisticsSampleValuesFollowTheGenerator) {
  Label(8, 8);
  const std::int16_t expected[3][7] = {{1, 3, 7, 15, 31, 63, 27}, {55, 11, 23, 47, 95, 91, 83}, {67, 35, 71, 43, 87, 75, 51}};
  for (const auto& sample : expected) {
    LayField* f = Field(28, R(0, 0, 8, 8));
    ASSERT_EQ(LayFieldSetData(f, nullptr, 0, nullptr, nullptr), kGofOk);
    const StatRecord* s = static_cast<const StatRecord*>(f->content.address);
    ASSERT_EQ(s->bars, 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(s->values[i], sample[i]) << i;
    EXPECT_STREQ(s->title, "Statistik");
    EXPECT_EQ(s->barWidth, 13);
    EXPECT_EQ(s->rangeLow, 20);
  }
  GofInit();  // a new run starts the generator again
  Label(8, 8);
  LayField* f = Field(28, R(0, 0, 8, 8));
  LayFieldSetData(f, nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(static_cast<const StatRecord*>(f->content.address)->values[6], 27);
}

TEST_F(TextLabelTest, StatisticsBarsAndHighlightAndRestoredContext) {
  Label(120, 60);
  LayField* f = Field(28, R(0, 0, 120, 60));
  ASSERT_EQ(LayFieldSetData(f, nullptr, 0, nullptr, nullptr), kGofOk);
  StatRecord* s = static_cast<StatRecord*>(const_cast<void*>(f->content.address));
  s->font = kFont;
  s->fontSize = 5;
  s->title = nullptr;
  s->showX = s->showHeight = 0;
  s->patternInside = 0;   // solid
  s->patternOutside = 4;  // white
  GrContext* gc = &label_->gc;
  const GrSavedState before = [&] { GrSavedState st{}; GrSaveState(gc, &st); return st; }();
  ASSERT_EQ(LayFieldDraw(f), kGofOk);
  // Bars at x 5 + 17 i; x values 0, 10, ... 60: 20, 30 and 40 are solid inside.
  const auto v = View();
  for (int i = 0; i < 7; ++i) {
    const int x = 5 + 17 * i + 6;
    const int h = s->values[i];
    const int bottom = 60 - 20 - 1;
    if (h < 40) {
      EXPECT_TRUE(v.dot(x, bottom - h + 1)) << "frame top of bar " << i;
    }
    EXPECT_EQ(v.dot(x, bottom - 1), i >= 2 && i <= 4) << "inside of bar " << i;
  }
  GrSavedState after{};
  GrSaveState(gc, &after);
  EXPECT_EQ(after.textStyle.font, before.textStyle.font);
  EXPECT_EQ(after.clip.x0, before.clip.x0);
  EXPECT_EQ(after.clip.x1, before.clip.x1);
  // A font that is not there: the error comes back and the context is still restored.
  s->font = 0x2999;
  s->showX = 1;
  EXPECT_EQ(Draw(f), kGofCharMissing);
  GrSaveState(gc, &after);
  EXPECT_EQ(after.textStyle.font, before.textStyle.font);
  EXPECT_EQ(after.textStyle.size, before.textStyle.size);
  EXPECT_EQ(after.clip.x1, before.clip.x1);
  EXPECT_EQ(after.draw.fillPattern, before.draw.fillPattern);
}

TEST_F(LabelTest, ClockHandsAndRotationAndRestoredContext) {
  Label(41, 41);
  LayTime t{3, 0, 0};
  LayField* f = Field(40, R(0, 0, 41, 41), kLayAttrStil0 << 1);
  ASSERT_EQ(LayFieldSetData(f, nullptr, 0, nullptr, &t), kGofOk);
  ASSERT_EQ(LayFieldDraw(f), kGofOk);
  const auto v = View();
  // R = 20: a small clock, the minute hand straight up, the hour hand to 3 o'clock.
  EXPECT_TRUE(v.dot(20, 5));
  EXPECT_TRUE(v.dot(30, 20) && v.dot(30, 21));
  EXPECT_FALSE(v.dot(10, 20));
  EXPECT_TRUE(v.dot(0, 20) && v.dot(40, 20) && v.dot(20, 0) && v.dot(20, 40));  // the dial
  f->attr |= 1;  // turned: 12 o'clock lies to the right
  ASSERT_EQ(Draw(f), kGofOk);
  const auto w = View();
  EXPECT_TRUE(w.dot(35, 20));
  EXPECT_TRUE(w.dot(21, 30));
  EXPECT_FALSE(w.dot(20, 5));
  LayField* noTime = Field(40, R(0, 0, 8, 8));
  EXPECT_EQ(Draw(noTime), kGofNoContent);
  // A caption in fonts that are missing: the error comes back, the context is restored.
  const std::int16_t font = label_->gc.textStyle.font;
  ASSERT_EQ(LayFieldSetData(f, "Uhr", 0, nullptr, &t), kGofOk);
  EXPECT_EQ(LayFieldDraw(f), kGofCharMissing);
  EXPECT_EQ(label_->gc.textStyle.font, font);
  EXPECT_EQ(label_->gc.textStyle.hScaleNum, 1);
}

}  // namespace
