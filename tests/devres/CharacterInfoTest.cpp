// Glyphs: TrueType characters rendered into bits and runs, judged by FreeType's own rendering.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FreeTypeGlyphs.h"
#include "foundation/MessageInserts.h"
#include "foundation/StringTable.h"
#include "devres/fonts/CharacterInfo.h"
#include "devres/fonts/FontConverterException.h"
#include "devres/fonts/TrueTypeDc.h"
#include "foundation/TextConv.h"

namespace {

using devrestest::GlyphRows;
using devrestest::ReferenceGlyph;
using devrestest::RenderReference;

constexpr unsigned kPixels = 28;  // 10 pt at 8000 dots per metre

// The runs painted into a black box of the glyph's size; a pixel painted twice is 'X'.
std::vector<std::string> PaintRuns(const CCharacterInfo& g) {
  std::vector<std::string> rows(g.GetMetrics().blackBoxY, std::string(g.GetMetrics().blackBoxX, '.'));
  for (const GlyphRun& r : g.GetRuns())
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) {
        if (y >= static_cast<int>(rows.size()) || x >= static_cast<int>(rows[y].size())) return {"run outside"};
        rows[y][x] = rows[y][x] == '.' ? '#' : 'X';
      }
  return rows;
}

class GlyphRendering : public ::testing::Test {
 protected:
  void SetUp() override {
    LogicalFont lf;
    lf.faceName = u"DejaVu Sans";
    lf.height = -static_cast<int>(kPixels);
    font_ = CTrueTypeFont::Create(lf, &error_);
    ASSERT_NE(font_, nullptr) << error_ << " (fonts-dejavu-core installed?)";
    dc_.SelectFont(font_.get());
  }
  std::unique_ptr<CCharacterInfo> Render(char16_t code) {
    auto g = std::make_unique<CCharacterInfo>(code);
    int report = 1;
    EXPECT_TRUE(g->RenderTrueType(dc_, report)) << static_cast<int>(code);
    return g;
  }
  ReferenceGlyph Reference(char16_t code) { return RenderReference(font_->GetFile(), kPixels, code); }

  std::string error_;
  std::unique_ptr<CTrueTypeFont> font_;
  CTrueTypeDc dc_;
};

TEST_F(GlyphRendering, MetricsAndBitsAreFreeTypesOwn) {
  for (char16_t code : std::u16string(u"AgQ%@0ij|\u00e9\u00c5\u20ac\u0416\u2588")) {
    SCOPED_TRACE(static_cast<int>(code));
    const auto g = Render(code);
    const ReferenceGlyph ref = Reference(code);
    ASSERT_TRUE(ref.ok);
    const GlyphMetrics& m = g->GetMetrics();
    EXPECT_EQ(m.blackBoxX, static_cast<std::uint32_t>(ref.Width()));
    EXPECT_EQ(m.blackBoxY, ref.rows.size());
    EXPECT_EQ(m.originX, ref.left);
    EXPECT_EQ(m.originY, ref.top);
    EXPECT_EQ(m.cellIncX, ref.advance);
    EXPECT_EQ(m.cellIncY, 0);
    // Rows padded to 32 bits, and nothing but the black box inked.
    EXPECT_EQ(g->GetRowStride(), (m.blackBoxX + 31) / 32 * 4);
    EXPECT_EQ(g->GetBitsSize(), g->GetRowStride() * m.blackBoxY);
    EXPECT_EQ(GlyphRows(*g), ref.rows);
    for (std::uint32_t y = 0; y < m.blackBoxY; ++y)
      for (std::uint32_t x = m.blackBoxX; x < g->GetRowStride() * 8; ++x)
        EXPECT_FALSE(g->GetBits()[y * g->GetRowStride() + x / 8] & (0x80 >> (x % 8))) << x << "," << y;
    EXPECT_EQ(g->GetPosition(), code);
    EXPECT_FALSE(g->IsFromDeviceFont());
  }
}

TEST_F(GlyphRendering, RunsCoverExactlyTheInk) {
  for (char16_t code : std::u16string(u"AgLO=%&\u00e9\u0416\u2593")) {
    SCOPED_TRACE(static_cast<int>(code));
    const auto g = Render(code);
    EXPECT_EQ(PaintRuns(*g), GlyphRows(*g));
    // Each run is a whole ink run of each of its columns: blank (or the edge) above and below.
    const std::vector<std::string> rows = GlyphRows(*g);
    for (const GlyphRun& r : g->GetRuns()) {
      EXPECT_GE(r.width, 1);
      for (int x = r.x; x < r.x + r.width; ++x) {
        const bool blankAbove = r.y == 0 || rows[r.y - 1][x] == '.';
        const bool blankBelow = r.y + r.height == static_cast<int>(rows.size()) || rows[r.y + r.height][x] == '.';
        EXPECT_TRUE(blankAbove && blankBelow) << x << "," << r.y;
      }
    }
    std::vector<GlyphRun> copy{GlyphRun{}};
    EXPECT_EQ(g->CopyRunsTo(copy), static_cast<int>(g->GetRuns().size()));
    ASSERT_EQ(copy.size(), g->GetRuns().size() + 1);
    for (std::size_t i = 0; i < g->GetRuns().size(); ++i) {
      EXPECT_EQ(copy[i + 1].x, g->GetRuns()[i].x);
      EXPECT_EQ(copy[i + 1].height, g->GetRuns()[i].height);
    }
  }
}

TEST_F(GlyphRendering, RunShapes) {
  // A full block is one rectangle; '=' has two bars, the upper one first.
  const auto block = Render(u'\u2588');
  ASSERT_EQ(block->GetRuns().size(), 1u);
  const GlyphRun& r = block->GetRuns()[0];
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
  EXPECT_EQ(r.width, static_cast<int>(block->GetMetrics().blackBoxX));
  EXPECT_EQ(r.height, static_cast<int>(block->GetMetrics().blackBoxY));

  const auto equals = Render(u'=');
  ASSERT_EQ(equals->GetRuns().size(), 2u);
  EXPECT_LT(equals->GetRuns()[0].y, equals->GetRuns()[1].y);
  EXPECT_EQ(equals->GetRuns()[0].y, 0);
}

TEST_F(GlyphRendering, BlankKeepsItsAdvanceWithoutBits) {
  const auto space = Render(u' ');
  EXPECT_EQ(space->GetBitsSize(), 0u);
  EXPECT_EQ(space->GetBits(), nullptr);
  EXPECT_TRUE(space->GetRuns().empty());
  EXPECT_EQ(space->GetMetrics().cellIncX, Reference(u' ').advance);
  EXPECT_GT(space->GetMetrics().cellIncX, 0);
  // A screen font's blank still has a black box of one pixel.
  EXPECT_EQ(space->GetMetrics().blackBoxX, 1u);
  EXPECT_EQ(space->GetMetrics().blackBoxY, 1u);
}

TEST_F(GlyphRendering, RenderingFailures) {
  const std::u16string failed = qel::LoadQelString(kIdsFontGlyphFailed);
  ASSERT_FALSE(failed.empty());
  CTrueTypeDc empty;
  struct Case {
    const char* what;
    const CTrueTypeDc* dc;
    char16_t code;
  };
  // A character the face lacks is drawn blank: CJK is not in DejaVu Sans, a lone surrogate
  // is no character.
  for (char16_t missing : {u'\u4e00', u'\xd800'}) {
    CCharacterInfo g(missing, 300);
    int report = 1;
    EXPECT_TRUE(g.RenderTrueType(dc_, report)) << static_cast<int>(missing);
    EXPECT_EQ(g.GetBitsSize(), 0u);
    EXPECT_TRUE(g.GetRuns().empty());
  }
  // No font selected at all.
  for (const Case& c : {Case{"no font", &empty, u'A'}}) {
    SCOPED_TRACE(c.what);
    CCharacterInfo g(c.code, 300);
    int report = 1;
    try {
      g.RenderTrueType(*c.dc, report);
      ADD_FAILURE() << "no exception";
    } catch (const CVyFontconverterException& e) {
      EXPECT_EQ(e.GetCode(), FontConvErrFailed);
      EXPECT_EQ(e.GetErrorMessage(), qel::U16("Zeichen bei Position " + std::to_string(c.code) +
                                              " kann nicht konvertiert werden.\nWeitere Fehler melden?"));
    }
    EXPECT_EQ(report, 1);
    EXPECT_EQ(g.GetBitsSize(), 0u);

    // Without reporting: false and no picture; the glyph still counts for its position.
    report = 0;
    EXPECT_FALSE(g.RenderTrueType(*c.dc, report));
    EXPECT_EQ(report, 0);
    EXPECT_EQ(g.GetReportErrors(), 0);
    EXPECT_EQ(g.GetBits(), nullptr);
    EXPECT_TRUE(g.GetRuns().empty());
    g.Clear();
    EXPECT_EQ(g.GetReportErrors(), 1);
    EXPECT_EQ(g.GetPosition(), 300);
    EXPECT_EQ(g.GetCode(), c.code);
  }
}

TEST_F(GlyphRendering, AssignCopiesEverythingIntoItsOwnBlocks) {
  const auto a = Render(u'A');
  CCharacterInfo copy(u'x', 5);
  copy.SetFromDeviceFont(true);
  copy.Assign(*a);
  EXPECT_EQ(copy.GetCode(), u'A');
  EXPECT_EQ(copy.GetPosition(), u'A');
  EXPECT_FALSE(copy.IsFromDeviceFont());
  EXPECT_EQ(GlyphRows(copy), GlyphRows(*a));
  EXPECT_NE(copy.GetBits(), a->GetBits());
  EXPECT_EQ(PaintRuns(copy), GlyphRows(*a));
  copy.Assign(copy);
  EXPECT_EQ(GlyphRows(copy), GlyphRows(*a));

  // Clear keeps who the glyph is.
  copy.SetFromDeviceFont(true);
  copy.Clear();
  EXPECT_EQ(copy.GetBitsSize(), 0u);
  EXPECT_EQ(copy.GetMetrics().blackBoxX, 0u);
  EXPECT_EQ(copy.GetMetrics().cellIncX, 0);
  EXPECT_TRUE(copy.GetRuns().empty());
  EXPECT_EQ(copy.GetCode(), u'A');
  EXPECT_TRUE(copy.IsFromDeviceFont());
  EXPECT_EQ(GlyphRows(*a).size(), a->GetMetrics().blackBoxY);
}

TEST_F(GlyphRendering, ReusedGlyphHoldsNothingOfTheOneBefore) {
  // A glyph taken up again for another character, into the memory of a bigger one, is what a
  // new glyph of that character is; a blank or a box shows none of the old bits.
  for (const char16_t next : {u'i', u'W', u'.'}) {
    const auto fresh = Render(next);
    auto reused = Render(u'W');
    reused->SetFromDeviceFont(true);
    reused->Reuse(next, 300);
    EXPECT_EQ(reused->GetBits(), nullptr);
    EXPECT_TRUE(reused->GetRuns().empty());
    EXPECT_FALSE(reused->IsFromDeviceFont());
    int report = 1;
    ASSERT_TRUE(reused->RenderTrueType(dc_, report));
    EXPECT_EQ(reused->GetCode(), next);
    EXPECT_EQ(reused->GetPosition(), 300);
    EXPECT_EQ(reused->GetBitsSize(), fresh->GetBitsSize());
    EXPECT_EQ(GlyphRows(*reused), GlyphRows(*fresh)) << static_cast<int>(next);
    EXPECT_EQ(PaintRuns(*reused), GlyphRows(*fresh)) << static_cast<int>(next);
  }
  auto blank = Render(u'W');
  blank->Reuse(u' ');
  int report = 1;
  ASSERT_TRUE(blank->RenderTrueType(dc_, report));
  EXPECT_EQ(blank->GetBits(), nullptr);
  EXPECT_EQ(blank->GetBitsSize(), 0u);

  auto box = Render(u'W');
  const std::uint32_t size = box->GetBitsSize() / 2;
  box->Reuse(768);
  ASSERT_TRUE(box->SetBlackBox(box->GetMetrics(), size));
  ASSERT_EQ(box->GetBitsSize(), size);
  for (std::uint32_t i = 0; i < size; ++i) ASSERT_EQ(box->GetBits()[i], 0) << i;
}

// A strip as rows of '#' and '.'.
std::vector<std::string> StripRows(const std::vector<std::uint8_t>& strip, int height, int columns) {
  std::vector<std::string> rows;
  const std::size_t stride = strip.size() / height;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < columns; ++x) row += (strip[y * stride + x / 8] & (0x80 >> (x % 8))) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// What the strip should show: the reference glyph's top row originY rows above the baseline,
// which lies descent rows above the strip's bottom. The glyph's rows go only to the strip rows
// its box covers there; a glyph reaching above the strip starts at the strip's top row, and
// the rows that then fall below its box, or past the bottom, are lost.
std::vector<std::string> ExpectedStrip(const ReferenceGlyph& ref, int x, int height, int descent, int columns) {
  std::vector<std::string> rows(height, std::string(columns, '.'));
  const int first = std::max(height - descent - ref.top, 0);
  const int boxBottom = height - descent - ref.top + static_cast<int>(ref.rows.size()) - 1;
  for (int g = 0; g < static_cast<int>(ref.rows.size()); ++g) {
    const int row = first + g;
    if (row >= height || row > boxBottom) break;
    for (int c = 0; c < ref.Width(); ++c)
      if (ref.rows[g][c] == '#' && x + c < columns) rows[row][x + c] = '#';
  }
  return rows;
}

TEST_F(GlyphRendering, BlitIntoStrip) {
  const auto g = Render(u'g');
  const TextMetrics& tm = font_->GetTextMetrics();
  struct Case {
    const char* what;
    char16_t code;
    int x, height, descent;
  };
  const ReferenceGlyph accented = Reference(u'\u00c9');
  ASSERT_TRUE(accented.ok);
  for (const Case& c : {Case{"whole", u'g', 3, tm.height, tm.descent},
                        Case{"above the strip", u'g', 0, 12, tm.descent},
                        Case{"bottom cut", u'g', 9, tm.height, 0},
                        Case{"right edge cut", u'g', 60, tm.height, tm.descent},
                        Case{"accent above the strip", u'\u00c9', 2, accented.top, 2}}) {
    SCOPED_TRACE(c.what);
    const auto glyph = Render(c.code);
    const ReferenceGlyph ref = Reference(c.code);
    const int columns = 64;
    std::vector<std::uint8_t> strip(static_cast<std::size_t>(c.height) * (columns / 8), 0);
    glyph->BlitInto(strip.data(), c.x, c.height, c.descent, static_cast<std::uint32_t>(strip.size()));
    const std::vector<std::string> rows = StripRows(strip, c.height, columns);
    EXPECT_EQ(rows, ExpectedStrip(ref, c.x, c.height, c.descent, columns));
    // The glyph's top row (the accent's) is the strip's whenever the glyph reaches above it.
    if (c.height - c.descent < ref.top) {
      EXPECT_EQ(rows[0].substr(static_cast<std::size_t>(c.x), static_cast<std::size_t>(ref.Width())), ref.rows[0]);
    }
  }

  // Every bit offset and strip position, rows copied whole or byte by byte (a wide glyph, the
  // strip's last bytes), glyphs side by side as a font's strike puts them.
  const std::u16string codes = u"gWi\u2588\u00c9";
  for (char16_t code : codes) {
    const auto glyph = Render(code);
    const ReferenceGlyph ref = Reference(code);
    ASSERT_TRUE(ref.ok);
    for (int x : {0, 1, 3, 7, 8, 9, 13, 31, 32, 33, 47, 55, 57, 63, 70, 90, 100, 110}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(code)) + " at " + std::to_string(x));
      const int columns = 128, height = std::max(tm.height, ref.top + 2);
      std::vector<std::uint8_t> strip(static_cast<std::size_t>(height) * (columns / 8), 0);
      glyph->BlitInto(strip.data(), x, height, tm.descent, static_cast<std::uint32_t>(strip.size()));
      EXPECT_EQ(StripRows(strip, height, columns), ExpectedStrip(ref, x, height, tm.descent, columns));
    }
  }

  // Pixels are only ever set: what the strip holds stays.
  std::vector<std::uint8_t> strip(static_cast<std::size_t>(tm.height) * 4, 0xFF);
  g->BlitInto(strip.data(), 0, tm.height, tm.descent, static_cast<std::uint32_t>(strip.size()));
  for (std::uint8_t b : strip) EXPECT_EQ(b, 0xFF);

  // Nothing happens without bits, strip or size, or with the baseline outside the strip.
  const auto space = Render(u' ');
  struct Refused {
    const char* what;
    const CCharacterInfo* glyph;
    bool strip;
    int descent;
    std::uint32_t size;
  };
  for (const Refused& r : {Refused{"no bits", space.get(), true, 2, 64}, Refused{"no strip", g.get(), false, 2, 64},
                           Refused{"size 0", g.get(), true, 2, 0}, Refused{"descent < 0", g.get(), true, -1, 64},
                           Refused{"descent > height", g.get(), true, 17, 64}}) {
    SCOPED_TRACE(r.what);
    std::vector<std::uint8_t> zero(64, 0);
    r.glyph->BlitInto(r.strip ? zero.data() : nullptr, 0, 16, r.descent, r.size);
    EXPECT_EQ(zero, std::vector<std::uint8_t>(64, 0));
  }
}

TEST(GlyphRuns, AddRunMergesAdjacentColumns) {
  struct Case {
    const char* what;
    std::vector<GlyphRun> columns;  // AddRun calls, each one column
    std::vector<GlyphRun> runs;
  };
  const std::vector<Case> cases = {
      {"rectangle 3 x 5", {{0, 0, 1, 5}, {1, 0, 1, 5}, {2, 0, 1, 5}}, {{0, 0, 3, 5}}},
      {"L", {{0, 0, 1, 5}, {1, 4, 1, 1}, {2, 4, 1, 1}}, {{0, 0, 1, 5}, {1, 4, 2, 1}}},
      {"two in a column", {{0, 0, 1, 2}, {0, 3, 1, 2}}, {{0, 0, 1, 2}, {0, 3, 1, 2}}},
      {"gap between columns", {{0, 0, 1, 1}, {2, 0, 1, 1}}, {{0, 0, 1, 1}, {2, 0, 1, 1}}},
      {"other height", {{0, 0, 1, 2}, {1, 0, 1, 3}}, {{0, 0, 1, 2}, {1, 0, 1, 3}}},
      {"tallest run", {{0, 0, 1, 255}, {1, 0, 1, 255}}, {{0, 0, 2, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCharacterInfo g(u'x');
    for (const GlyphRun& r : c.columns) EXPECT_TRUE(g.AddRun(r.x, r.y, r.width, r.height));
    ASSERT_EQ(g.GetRuns().size(), c.runs.size());
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
      EXPECT_EQ(g.GetRuns()[i].x, c.runs[i].x) << i;
      EXPECT_EQ(g.GetRuns()[i].y, c.runs[i].y) << i;
      EXPECT_EQ(g.GetRuns()[i].width, c.runs[i].width) << i;
      EXPECT_EQ(g.GetRuns()[i].height, c.runs[i].height) << i;
    }
  }
}

TEST(GlyphRuns, WideBarEndsTheConversion) {
  // A run at its widest (255) cannot take another column, and losing it would lose ink.
  CCharacterInfo g(u'_');
  for (int x = 0; x < 255; ++x) ASSERT_TRUE(g.AddRun(x, 7, 1, 2)) << x;
  ASSERT_EQ(g.GetRuns().size(), 1u);
  EXPECT_EQ(g.GetRuns()[0].width, 255);
  try {
    g.AddRun(255, 7, 1, 2);
    ADD_FAILURE() << "no exception";
  } catch (const CVyFontconverterException& e) {
    EXPECT_EQ(e.GetCode(), FontConvErrVector);
  }
  EXPECT_EQ(g.GetRuns().size(), 1u);
}

TEST(GlyphRuns, RunOutsideOneByteEndsTheConversion) {
  const std::u16string message = qel::LoadQelString(kIdsFontVectorTooBig);
  EXPECT_EQ(message, qel::U16("Vektor ist zu groß.\nAbbruch..."));
  struct Case {
    const char* what;
    int x, y, w, h;
  };
  for (const Case& c : {Case{"column 256", 256, 0, 1, 1}, Case{"row 256", 0, 256, 1, 1},
                        Case{"256 rows tall", 0, 0, 1, 256}, Case{"negative", -1, 0, 1, 1}}) {
    SCOPED_TRACE(c.what);
    CCharacterInfo g(u'x');
    try {
      g.AddRun(c.x, c.y, c.w, c.h);
      ADD_FAILURE() << "no exception";
    } catch (const CVyFontconverterException& e) {
      EXPECT_EQ(e.GetCode(), FontConvErrVector);
      EXPECT_EQ(e.GetErrorMessage(), message);
      EXPECT_STREQ(e.what(), "Vektor ist zu groß.\nAbbruch...");
    }
    EXPECT_TRUE(g.GetRuns().empty());
  }
}

TEST(GlyphArithmetic, FixedPointAndMatrices) {
  const CCharacterInfo g(u'a', 0xFFFF);
  EXPECT_EQ(g.GetPosition(), u'a');
  EXPECT_EQ(CCharacterInfo(u'a', 700).GetPosition(), 700);

  EXPECT_EQ(g.ToFixed(0.25), 0x4000);
  EXPECT_EQ(g.ToFixed(1.99999), 0x1FFFF);
  EXPECT_EQ(g.ToFixed(-1.5), -0x18000);
  EXPECT_EQ(g.FixedToInt(0x18000), 2);
  EXPECT_EQ(g.FixedToInt(0x17FFF), 1);
  EXPECT_EQ(g.FixedToInt(-0x18000), -1);
  EXPECT_EQ(g.Average(3, 4), 3);
  EXPECT_EQ(g.Average(-3, -4), -3);

  struct Case {
    const char* what;
    GlyphMatrix m, want;
  };
  for (const Case& c : {Case{"identity", g.IdentityMatrix(), {0x10000, 0, 0, 0x10000}},
                        Case{"oblique", g.ObliqueMatrix(), {0x10000, 0, 0x4000, 0x10000}},
                        Case{"rotation 90", g.RotationMatrix(90), {0, 0xFFFF, -0xFFFF, 0}},
                        Case{"rotation 0", g.RotationMatrix(0), {0x10000, 0, 0, 0x10000}}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.m.m11, c.want.m11);
    EXPECT_EQ(c.m.m12, c.want.m12);
    EXPECT_EQ(c.m.m21, c.want.m21);
    EXPECT_EQ(c.m.m22, c.want.m22);
  }

  std::uint8_t bits[16] = {};
  const auto bitmap = g.CreateBitmap(bits, 0x10021, 2);
  EXPECT_EQ(bitmap.bits, bits);
  EXPECT_EQ(bitmap.width, 33);
  EXPECT_EQ(bitmap.height, 2);
  EXPECT_EQ(bitmap.rowBytes, 8u);
}

TEST(FontConverterMessages, InsertsAreFilled) {
  struct Case {
    const char* pattern;
    std::u16string want;
  };
  for (const Case& c : {Case{"Schriftdatei: %1!s!\nGOF-Position: 0x%2!04x!\nUCS2: 0x%3!04x!",
                             u"Schriftdatei: /f/fnt00060\nGOF-Position: 0x0041\nUCS2: 0x00e9"},
                        Case{"(0x%2!x!) %1 %%", u"(0x41) /f/fnt00060 %"},
                        Case{"%4!d! bleibt", u"%4!d! bleibt"},
                        Case{"Nummer %2!d!", u"Nummer 65"}}) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(FormatMessageInserts(qel::U16(c.pattern), {std::u16string(u"/f/fnt00060"), std::int64_t{0x41},
                                                         std::int64_t{0xE9}}),
              c.want);
  }
}

}  // namespace

namespace {

// BuildRuns gives the runs that AddRun gives for each column's ink runs from the top, column
// by column: the same rectangles in the same order, over black boxes of many shapes, with
// ink in the padding past the width that must be left out.
TEST(GlyphRuns, BuildRunsAsAddRunColumnByColumn) {
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  const int widths[] = {1, 7, 8, 9, 31, 33, 64, 65, 70};
  const int heights[] = {1, 2, 8, 9, 63, 64, 65, 130};
  for (int width : widths)
    for (int height : heights)
      for (int stride : {(width + 31) / 32 * 4, (width + 15) / 16 * 2})
        for (int density : {10, 50, 90, 100}) {
          SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " stride " + std::to_string(stride) +
                       " density " + std::to_string(density));
          GlyphMetrics m;
          m.blackBoxX = static_cast<std::uint32_t>(width);
          m.blackBoxY = static_cast<std::uint32_t>(height);
          const std::uint32_t size = static_cast<std::uint32_t>(stride * height);
          CCharacterInfo built(u'x');
          ASSERT_TRUE(built.SetBlackBox(m, size));
          std::uint8_t* bits = built.GetMutableBits();
          // Vertical strokes that sometimes break, so that runs both widen and split.
          for (int x = 0; x < stride * 8; ++x) {
            bool ink = false;
            for (int y = 0; y < height; ++y) {
              if (static_cast<int>(next() % 100) < (y == 0 || next() % 4 == 0 ? density : 100 - density / 2)) ink = !ink;
              if (ink || x >= width) bits[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
            }
          }
          ASSERT_TRUE(built.BuildRuns());
          CCharacterInfo added(u'x');
          for (int x = 0; x < width; ++x)
            for (int y = 0; y < height;) {
              auto at = [&](int yy) { return yy < height && (bits[yy * stride + x / 8] & (0x80u >> (x % 8))); };
              if (!at(y)) {
                ++y;
                continue;
              }
              int end = y;
              while (at(end)) ++end;
              added.AddRun(x, y, 1, end - y);
              y = end;
            }
          ASSERT_EQ(built.GetRuns().size(), added.GetRuns().size());
          for (std::size_t i = 0; i < added.GetRuns().size(); ++i) {
            const GlyphRun &a = built.GetRuns()[i], &b = added.GetRuns()[i];
            ASSERT_TRUE(a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height) << "run " << i;
          }
        }
}

}  // namespace
