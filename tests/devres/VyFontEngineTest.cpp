// The engine judges the Vy fonts we write: a converted DejaVu face loads in the engine's font
// registry and draws texts dot for dot as FreeType renders the same glyphs, placed by the
// engine's own metrics; the glyph reader takes the same bits out of the file; the C text
// compiles with the system compiler into the same bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DeviceFontFixture.h"
#include "FontconfigAtExit.h"
#include "devres/fonts/DeviceFontGlyphReader.h"
#include "devres/fonts/VyFont.h"
#include "engine/EngineFixture.h"
#include "engine/GrFixture.h"
#include "engine/font/CodeTables.h"
#include "engine/font/FontChr.h"
#include "engine/font/FontRegistry.h"
#include "engine/gr/GrString.h"
#include "engine/gr/GrTextStyle.h"
#include "foundation/TextConv.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using fonttest::ConvertOptions;
using fonttest::Dots;

Dots CanvasDots(const grtest::Canvas& c) {
  Dots dots;
  const auto v = c.View();
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x)
      if (v.dot(x, y)) dots.insert({x, y});
  return dots;
}

class VyFontEngine : public ::testing::Test {
 protected:
  // Converts, writes the file and registers it in the engine.
  const FontPixel* Load(const ConvertOptions& o) {
    font_ = fonttest::Convert(o);
    path_ = dir_.file("fnt" + std::to_string(o.number));
    EXPECT_TRUE(font_->WriteBinary(qel::Utf8ToUtf16(path_)));
    number_ = static_cast<std::uint16_t>(font_->GetFontNumber());
    EXPECT_EQ(FontLoadFile(0, 0, path_.c_str()), kGofOk);
    const FontEntry* e = FontFind(number_);
    return e ? e->pixel : nullptr;
  }

  // Draws text with the font and compares it with FreeType's glyphs placed where the
  // engine's tables say: the pen advances by the cell width, each glyph stands its kerning
  // right of the pen, its top origin y rows above the baseline.
  void ExpectEngineDrawsFreeType(const FontPixel* f, const std::u16string& text, FontPage page) {
    ASSERT_NE(f, nullptr);
    const CTrueTypeFont* ttf = font_->GetDc().GetFont();
    const int ascent = font_->GetAscent();
    const int x0 = 3, baseline = ascent + 3;
    CHalvornCorrelationTable table(1);
    table.Fill();
    Dots want;
    int pen = x0;
    for (char16_t ch : text) {
      // The engine's character index is the position the correlation table gives the character.
      std::uint16_t index = 0;
      ASSERT_EQ(FontCharIndex(ch, page, &index), kGofOk) << static_cast<int>(ch);
      ASSERT_NE(table.GetAt(index), nullptr) << static_cast<int>(ch);
      ASSERT_EQ(table.GetAt(index)->ucs2, ch);
      const std::uint32_t k = index - f->First();
      const int kerning = f->wordKerning ? f->wordKerning[k] : f->kerning[k];
      const int cell = f->wordCell ? f->wordCell[k] : f->cell[k];
      if (ch != u' ') {
        const auto ref = devrestest::RenderReference(ttf->GetFile(), ttf->GetPixelHeight(), ch, ttf->GetFaceIndex());
        ASSERT_TRUE(ref.ok) << static_cast<int>(ch);
        EXPECT_EQ(kerning, std::max(0, ref.left)) << static_cast<int>(ch);
        EXPECT_EQ(cell, ref.advance + std::max(0, -ref.left)) << static_cast<int>(ch);
        fonttest::PlaceReference(ref, pen + kerning, baseline - ref.top, want);
      }
      pen += cell;
    }
    grtest::Canvas c(pen + 6, baseline + font_->GetTextMetrics().descent + 4);
    GrSetFont(&c.gc, static_cast<std::int16_t>(number_));
    GrSetTextSize(&c.gc, static_cast<std::int16_t>(ascent));
    GrSetCharSpacing(&c.gc, 0);
    c.gc.fontPage = page;
    const std::string utf8 = qel::Utf16ToUtf8(text);
    ASSERT_EQ(GrStringAt(&c.gc, 255, utf8.c_str(), x0, static_cast<std::int16_t>(baseline)), kGofOk);
    EXPECT_EQ(c.gc.draw.x, pen);
    EXPECT_GT(want.size(), 20u * text.size());
    EXPECT_EQ(CanvasDots(c), want) << c.Ascii();
  }

  qeltest::TempDir dir_;
  enginetest::RunningEngine engine_{dir_.str()};
  qeltest::CaptureMessages messages_;
  std::unique_ptr<CVyFont> font_;
  std::string path_;
  std::uint16_t number_ = 0;
};

TEST_F(VyFontEngine, ConvertedDejaVuDrawsAsFreeTypeRendersIt) {
  FontSetCodePage(1, 0);
  for (int size : {80, 100, 240}) {
    SCOPED_TRACE(size);
    FontFreeAll();
    ConvertOptions o;
    o.size = size;
    const FontPixel* f = Load(o);
    ExpectEngineDrawsFreeType(f, u"Hamburg 1,25 EUR: jq{}@", 0);
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(VyFontEngine, PagesVectorsAndWordTablesDrawTheSame) {
  FontSetCodePage(1, 0);
  struct Case {
    std::uint32_t pages;
    int vectorMode;
    bool wordTables;
    int dotsPerMetre;
  };
  for (const Case& c : {Case{kFontPage0, 0, false, 8000}, Case{kFontPage0 | kFontPage2, 1, false, 12000},
                        Case{kFontPage0 | kFontPage4, 1, true, 6000}, Case{kFontPage0, 0, true, 7500}}) {
    SCOPED_TRACE(std::to_string(c.pages) + "/" + std::to_string(c.vectorMode) + "/" + std::to_string(c.wordTables));
    FontFreeAll();
    ConvertOptions o;
    o.pageBits = c.pages;
    o.vectorMode = c.vectorMode;
    o.wordTables = c.wordTables;
    o.dotsPerMetre = c.dotsPerMetre;
    const FontPixel* f = Load(o);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->vecPos != nullptr, c.vectorMode == 1);
    EXPECT_EQ(f->wordKerning != nullptr, c.wordTables);
    // Page 0 (West Europe) through the Vy code page: the engine finds them at 128 to 255.
    ExpectEngineDrawsFreeType(f, u"Gr\u00fc\u00dfe \u00c4\u00d6\u00dc \u00e9\u00e8", 0);
    // A size other than the font's own goes through the scaled rectangles (the vectors when
    // there are some) and still draws something.
    grtest::Canvas s(300, 120);
    GrSetFont(&s.gc, static_cast<std::int16_t>(number_));
    GrSetTextSize(&s.gc, static_cast<std::int16_t>(2 * font_->GetAscent()));
    ASSERT_EQ(GrStringAt(&s.gc, 255, "Ag", 2, 100), kGofOk);
    EXPECT_FALSE(CanvasDots(s).empty());
  }
}

TEST_F(VyFontEngine, VectorPositionsBeyondSixteenBitsTakeWideEntries) {
  ConvertOptions o;
  o.size = 200;
  o.pageBits = 0x1F;
  o.vectorMode = 1;
  o.longVectors = false;
  const FontPixel* f = Load(o);
  ASSERT_NE(f, nullptr);
  const std::size_t bytes = font_->GetVectors()->GetRecords().size() * 4;
  ASSERT_GT(bytes, 0xFFFFu) << "the font must need more than 16-bit offsets";
  EXPECT_TRUE(font_->GetFlags() & kVyFlagLongVectorPositions);
  ASSERT_NE(f->vecPos, nullptr);
  EXPECT_EQ(f->vecPos[f->n], bytes);
  EXPECT_EQ(f->vecBytes, bytes);
  // Without the vector part the same font keeps short entries.
  font_->ApplyVectorMode(0, 0);
  EXPECT_FALSE(font_->GetFlags() & kVyFlagVectors);
}

TEST_F(VyFontEngine, GlyphReaderTakesFreeTypesBitsOutOfTheFile) {
  const FontPixel* f = Load({});
  ASSERT_NE(f, nullptr);
  const CTrueTypeFont* ttf = font_->GetDc().GetFont();
  const int rows = font_->GetTextMetrics().height;
  const int top = font_->GetHeader()->Word(kVyTopToBase);
  for (char16_t ch : std::u16string(u"0Ag|%")) {
    SCOPED_TRACE(static_cast<int>(ch));
    glyphreader::FontGlyphTableClear(ch);
    ASSERT_EQ(glyphreader::do_hlv_Font(path_.c_str(), ch, ch), 0);
    const glyphreader::FontGlyphRecord& r = glyphreader::FontGlyphTableRecord(ch);
    const auto ref = devrestest::RenderReference(ttf->GetFile(), ttf->GetPixelHeight(), ch);
    EXPECT_EQ(r.code, ch);
    EXPECT_EQ(static_cast<int>(r.width), ref.Width());
    EXPECT_EQ(static_cast<int>(r.rows), rows);
    EXPECT_EQ(static_cast<int>(r.kerning), std::max(0, ref.left));
    EXPECT_EQ(static_cast<int>(r.ascent), top);
    EXPECT_EQ(static_cast<int>(r.cellWidth), ref.advance + std::max(0, -ref.left) + 1);
    EXPECT_EQ(r.rowBytes, (r.width + 15) / 16 * 2);
    EXPECT_EQ(r.size, r.rowBytes * r.rows);
    // The cell's rows: FreeType's glyph with its top origin y rows below the font's top.
    std::vector<std::string> want(rows, std::string(r.width, '.'));
    for (std::size_t y = 0; y < ref.rows.size(); ++y) want.at(top - ref.top + y) = ref.rows[y];
    std::vector<std::string> got;
    for (std::uint32_t y = 0; y < r.rows; ++y) {
      std::string row;
      for (std::uint32_t x = 0; x < r.width; ++x) row += (r.bits[y * r.rowBytes + x / 8] >> (7 - x % 8)) & 1 ? '#' : '.';
      got.push_back(row);
    }
    EXPECT_EQ(got, want);
    glyphreader::FontGlyphTableClear(ch);
  }
  // A blank has no columns; a position outside the font's codes is none of its glyphs.
  EXPECT_EQ(glyphreader::do_hlv_Font(path_.c_str(), 32, 32), 1);
  EXPECT_EQ(glyphreader::do_hlv_Font(path_.c_str(), 200, 200), 1);
  EXPECT_EQ(glyphreader::do_hlv_Font(path_.c_str(), 31, 31), 1);
  EXPECT_EQ(glyphreader::do_hlv_Font(nullptr, 65, 65), 1);
  EXPECT_EQ(glyphreader::do_hlv_Font(dir_.file("absent").c_str(), 65, 65), 1);
  // The box glyph after the last code is read through the last position entries.
  EXPECT_EQ(glyphreader::do_hlv_Font(path_.c_str(), 127, 127), 1);  // DEL has no glyph
}

TEST_F(VyFontEngine, CTextCompilesIntoTheFileBytes) {
  struct Case {
    int vectorMode;
    bool longVectors, wordTables;
  };
  for (const Case& c : {Case{0, false, false}, Case{1, false, true}, Case{1, true, true}}) {
    SCOPED_TRACE(std::to_string(c.vectorMode) + std::to_string(c.longVectors) + std::to_string(c.wordTables));
    ConvertOptions o;
    o.pageBits = kFontPage0;
    o.vectorMode = c.vectorMode;
    o.longVectors = c.longVectors;
    o.wordTables = c.wordTables;
    font_ = fonttest::Convert(o);
    const std::string bin = dir_.file("font.bin"), text = dir_.file("font.c"), main = dir_.file("main.c");
    ASSERT_TRUE(font_->WriteBinary(qel::Utf8ToUtf16(bin)));
    ASSERT_TRUE(font_->WriteSource(qel::Utf8ToUtf16(text)));
    fonttest::WriteText(main, fonttest::ArrayWriter("static const unsigned char font[] = {\n#include \"font.c\"\n};", "font", ""));
    const std::string out = dir_.file("out.bin");
    ASSERT_TRUE(fonttest::CompileAndRun(main, dir_.file("writer"), out));
    EXPECT_EQ(fonttest::ReadBytes(out), fonttest::ReadBytes(bin));
    const std::string source = fonttest::ReadBytes(text);
    EXPECT_NE(source.find("/* $00 : Fontname */"), std::string::npos);
    EXPECT_NE(source.find("/* PIXEL POSITION */"), std::string::npos);
    EXPECT_EQ(source.find("VEKTOREN") != std::string::npos, c.vectorMode == 1);
    EXPECT_EQ(source.find("WORD TABLES") != std::string::npos, c.wordTables);
  }
}

TEST_F(VyFontEngine, DamagedFilesAreRefusedByTheEngineToo) {
  Load({});
  const std::string bytes = fonttest::ReadBytes(path_);
  for (std::size_t n : {std::size_t{20}, std::size_t{75}, std::size_t{76}, bytes.size() / 2, bytes.size() - 1}) {
    const std::string cut = dir_.file("cut");
    fonttest::WriteText(cut, bytes.substr(0, n));
    CVyFont font;
    EXPECT_FALSE(font.ReadFile(qel::Utf8ToUtf16(cut))) << n;
    EXPECT_EQ(glyphreader::do_hlv_Font(cut.c_str(), 65, 65), 1) << n;
    EXPECT_NE(FontLoadFile(0x7000, 0, cut.c_str()), kGofOk) << n;
  }
}

}  // namespace
