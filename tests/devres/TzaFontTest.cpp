// Tza fonts: the file's parts byte by byte, and the engine as the judge of the
// three editions (Thai, Hangul, GB2312) drawn dot for dot as FreeType renders them, with the
// digits taken from a Vy font file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DeviceFontFixture.h"
#include "FontconfigAtExit.h"
#include "devres/fonts/DeviceFontGlyphReader.h"
#include "devres/fonts/FontConverterException.h"
#include "devres/fonts/TzaFont.h"
#include "devres/fonts/TzaFontMark.h"
#include "engine/EngineFixture.h"
#include "engine/GrFixture.h"
#include "engine/font/FontRegistry.h"
#include "engine/gr/GrString.h"
#include "engine/gr/GrTextStyle.h"
#include "foundation/TextConv.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using fonttest::Dots;
using fonttest::Face;

using fonttest::Be16;
using fonttest::Be32;

// A Tza table of a few codes.
class CodesTable : public CTzaCorrelationTable {
 public:
  explicit CodesTable(std::u16string codes) : codes_(std::move(codes)) {}
  void Fill() override {
    for (char16_t c : codes_) SetCorrelation(std::make_unique<CCorrelation>(c, GetSourceFontFile()));
  }

 private:
  std::u16string codes_;
};

std::unique_ptr<CTzaFont> Build(const char16_t* face, CCorrelationTable& table, int size = 100,
                                qel::CRangeProgressControl* progress = nullptr) {
  auto font = std::make_unique<CTzaFont>();
  EXPECT_TRUE(font->CreateGdiFont(Face(face), size, 8000));
  font->SetName(u"Tza");
  table.Fill();
  EXPECT_TRUE(font->BuildFromCharacters(&table, progress));
  return font;
}

const TzaGlyphRecord* Record(const CTzaFont& font, std::uint16_t code) {
  for (const auto& r : font.GetGlyphTable()->GetRecords())
    if (r->code == code) return r.get();
  return nullptr;
}

TEST(TzaFont, PartsOfASmallFont) {
  qeltest::CaptureMessages messages;
  CodesTable table(u"0A");
  fonttest::Progress progress;
  auto font = Build(u"DejaVu Sans", table, 100, &progress);
  EXPECT_EQ(progress.upper, 2);
  EXPECT_EQ(progress.moved, 2);
  EXPECT_EQ(progress.step, 0);
  const std::vector<std::uint8_t> image = font->GetImage();
  ASSERT_EQ(image.size(), font->GetFileSize());
  ASSERT_EQ(font->GetGlyphTable()->GetRecords().size(), 3u);  // 0, A and the box
  EXPECT_EQ(font->GetOffsetTable()->GetSize(), 34u);
  const auto& dir = font->GetDirectory()->GetEntries();
  ASSERT_EQ(dir.size(), 2u);
  EXPECT_EQ(dir[0].offset, 36u);
  EXPECT_EQ(dir[1].offset, 70u);
  EXPECT_EQ(dir[0].size, 34u);
  EXPECT_EQ(dir[1].size, font->GetGlyphTable()->GetSize());
  EXPECT_EQ(Be16(image, 0x12), 2);
  EXPECT_EQ(Be16(image, 0x14), 0x30);
  EXPECT_EQ(Be16(image, 0x16), 0xE023);
  EXPECT_EQ(std::string(image.begin() + 32, image.begin() + 36), "Tovk");
  EXPECT_TRUE(IsTzaFontFile(image.data(), image.size()));
  EXPECT_FALSE(IsTzaFontFile(image.data(), 35));
  EXPECT_EQ(image[image.size() - 1], 0);
  EXPECT_EQ(image[image.size() - 2], 0);
  // Directory and offset table at 48 and 84, then the records.
  EXPECT_EQ(Be32(image, 48), 2u);
  EXPECT_EQ(Be32(image, 84), 1u);  // format 1
  EXPECT_EQ(Be32(image, 88), 0x30u);
  EXPECT_EQ(Be32(image, 92), 0xE023u);
  EXPECT_EQ(Be32(image, 96), 3u);
  EXPECT_EQ(Be16(image, 100), 0x30);
  EXPECT_EQ(Be32(image, 102), 0u);
  const TzaGlyphRecord* zero = Record(*font, 0x30);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(Be32(image, 108), zero->GetRecordSize());
  EXPECT_EQ(Be16(image, 118 + 2), 0x30);  // the first record's code
  // Metrics: the largest top and depth, rows and width.
  const TzaGlyphRecord* a = Record(*font, 0x41);
  EXPECT_EQ(font->GetHeader()->Word(kTzaAscent), std::max(zero->bearingY, a->bearingY));
  EXPECT_EQ(font->GetHeader()->Word(kTzaWidth), std::max(zero->width, a->width));
  EXPECT_EQ(zero->pitch, (zero->width + 15) / 16 * 2);
  EXPECT_EQ(zero->size, zero->pitch * zero->rows);
  EXPECT_TRUE(messages.empty());
}

TEST(TzaFont, PitchOfRenderedGlyphs) {
  // Rendered rows of 32 bits keep the bytes of their 16-bit pitch.
  CodesTable table(u"0W.");
  auto font = Build(u"DejaVu Sans", table, 160);
  for (const auto& r : font->GetGlyphTable()->GetRecords()) {
    EXPECT_EQ(r->pitch, (r->width + 15) / 16 * 2) << r->code;
    EXPECT_EQ(r->bits.size(), std::size_t{r->pitch} * r->rows);
    const CCharacterInfo* g = font->GetCharacter(r->code);
    for (std::uint32_t y = 0; y < r->rows; ++y)
      for (std::uint32_t x = 0; x < r->width; ++x)
        EXPECT_EQ((r->bits[y * r->pitch + x / 8] >> (7 - x % 8)) & 1,
                  (g->GetBits()[y * g->GetRowStride() + x / 8] >> (7 - x % 8)) & 1);
  }
}

TEST(TzaFont, MetricsNameAndNumber) {
  CTzaFont font;
  TzaGlyphRecord r;
  CTzaFont::RunningMetrics m;
  r.bearingY = 3;
  r.rows = 10;
  r.width = 4;
  font.UpdateMetrics(r, m);
  EXPECT_EQ(m.top, 3);
  EXPECT_EQ(m.bottom, -7);
  r.bearingY = 10;
  r.rows = 5;  // entirely above the baseline
  font.UpdateMetrics(r, m);
  EXPECT_EQ(m.top, 10);
  EXPECT_EQ(m.bottom, -7);
  EXPECT_EQ(m.rows, 10);

  CodesTable table(u"0");
  auto built = Build(u"DejaVu Sans", table);
  const int ascent = built->GetHeader()->Word(kTzaAscent);
  built->SetNameAndId(u"EinLangerName1234", 3, false);
  EXPECT_EQ(built->GetHeader()->GetNumberWord(), 3 * 1024 + ascent);
  // The first 16 characters, each as its low 8 bits.
  const auto& bytes = built->GetHeader()->GetNameBytes();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "EinLangerName123");
  built->SetNameAndId(u"K\u00fcrz", 3, true);
  EXPECT_EQ(built->GetHeader()->GetNumberWord(), 3);
  // A zero ends the shorter name; the bytes after it keep their value.
  EXPECT_EQ(built->GetHeader()->GetName(), u"K\u00fcrz");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("K\xfcrz\0ngerName123", 16));
  EXPECT_EQ(built->GetImage()[4], 0);
}

class TzaFontEngine : public ::testing::Test {
 protected:
  // Writes the font, loads it as the combination loads Tza fonts and compares a text with
  // FreeType's glyphs placed by the font's bearings and advances.
  void ExpectEngineDraws(CTzaFont& font, const std::u16string& text) {
    font.SetNameAndId(u"tza", 3, false);
    const std::string path = dir_.file("fnt" + std::to_string(++files_));
    ASSERT_TRUE(font.WriteBinary(qel::Utf8ToUtf16(path)));
    const std::uint16_t number = font.GetHeader()->GetNumberWord();
    ASSERT_EQ(FontLoadFile(0, 2, path.c_str()), kGofOk);
    ASSERT_NE(FontFind(number), nullptr);
    const CTrueTypeFont* ttf = font.GetDc().GetFont();
    const int ascent = font.GetHeader()->Word(kTzaAscent);
    const int x0 = 3, baseline = ascent + 3;
    Dots want;
    int pen = x0;
    for (char16_t ch : text) {
      const TzaGlyphRecord* r = Record(font, ch);
      ASSERT_NE(r, nullptr) << static_cast<int>(ch);
      if (!font.GetCharacter(ch)->IsFromDeviceFont()) {
        const auto ref = devrestest::RenderReference(ttf->GetFile(), ttf->GetPixelHeight(), ch, ttf->GetFaceIndex());
        ASSERT_TRUE(ref.ok) << static_cast<int>(ch);
        EXPECT_EQ(r->bearingX, ref.left);
        EXPECT_EQ(r->bearingY, ref.top);
        EXPECT_EQ(r->advance, ref.advance);
        fonttest::PlaceReference(ref, pen + r->bearingX, baseline - r->bearingY, want);
      } else {
        for (std::uint32_t y = 0; y < r->rows; ++y)
          for (std::uint32_t x = 0; x < r->width; ++x)
            if ((r->bits[y * r->pitch + x / 8] >> (7 - x % 8)) & 1)
              want.insert({pen + r->bearingX + static_cast<int>(x), baseline - r->bearingY + static_cast<int>(y)});
      }
      pen += r->advance;
    }
    grtest::Canvas c(pen + 6, baseline + font.GetHeader()->Word(kTzaDescent) + 4);
    GrSetFont(&c.gc, static_cast<std::int16_t>(number));
    GrSetTextSize(&c.gc, static_cast<std::int16_t>(ascent));
    const std::string utf8 = qel::Utf16ToUtf8(text);
    ASSERT_EQ(GrStringAt(&c.gc, 255, utf8.c_str(), x0, static_cast<std::int16_t>(baseline)), kGofOk);
    EXPECT_EQ(c.gc.draw.x, pen);
    Dots got;
    const auto v = c.View();
    for (int y = 0; y < v.height; ++y)
      for (int x = 0; x < v.width; ++x)
        if (v.dot(x, y)) got.insert({x, y});
    EXPECT_GT(want.size(), 10u * text.size());
    EXPECT_EQ(got, want) << c.Ascii();
  }

  qeltest::TempDir dir_;
  enginetest::RunningEngine engine_{dir_.str()};
  qeltest::CaptureMessages messages_;
  int files_ = 0;
};

TEST_F(TzaFontEngine, ThaiHangulAndGb2312EditionsDraw) {
  struct Edition {
    const char16_t* face;
    std::unique_ptr<CTzaCorrelationTable> table;
    std::u16string text;
  };
  std::vector<Edition> editions;
  editions.push_back({u"Loma", std::make_unique<CThaiCorrelationTable>(), u"\u0e01\u0e02\u0e04\u0e07\u0e2aAB12"});
  editions.push_back({u"WenQuanYi Micro Hei", std::make_unique<CHangulCorrelationTable>(), u"\ud55c\uad6d\uc5b4AB12"});
  editions.push_back({u"WenQuanYi Micro Hei", std::make_unique<CGB2312CorrelationTable>(), u"\u4e2d\u6587\u5b57\u554aAB12"});
  for (Edition& e : editions) {
    SCOPED_TRACE(qel::Utf16ToUtf8(e.face));
    // Characters the face lacks stay empty; no further questions after the first "No".
    messages_.Answer(qel::IDNO);
    auto font = Build(e.face, *e.table);
    EXPECT_LE(messages_.count(), 1u);
    messages_.clear();
    EXPECT_NE(font->GetCharacter(kTzaBoxCode), nullptr);
    ExpectEngineDraws(*font, e.text);
  }
}

TEST_F(TzaFontEngine, DigitsComeFromTheVyFontFile) {
  fonttest::ConvertOptions o;
  o.size = 120;
  auto vy = fonttest::Convert(o);
  const std::string vyPath = dir_.file("vyfont");
  ASSERT_TRUE(vy->WriteBinary(qel::Utf8ToUtf16(vyPath)));
  CThaiCorrelationTable table;
  table.SetSourceFontFile(qel::Utf8ToUtf16(vyPath));
  messages_.Answer(qel::IDNO);
  auto font = Build(u"Loma", table);
  for (char16_t d : std::u16string(u"0123456789,.")) {
    SCOPED_TRACE(static_cast<int>(d));
    const CCharacterInfo* g = font->GetCharacter(d);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->IsFromDeviceFont());
    const TzaGlyphRecord* r = Record(*font, d);
    ASSERT_EQ(glyphreader::do_hlv_Font(vyPath.c_str(), d, d), 0);
    const glyphreader::FontGlyphRecord& want = glyphreader::FontGlyphTableRecord(d);
    EXPECT_EQ(r->width, want.width);
    EXPECT_EQ(r->rows, want.rows);
    EXPECT_EQ(r->pitch, want.rowBytes);
    EXPECT_EQ(r->bearingY, static_cast<int>(want.ascent));
    EXPECT_EQ(r->advance, static_cast<int>(want.cellWidth));
    EXPECT_EQ(r->bits, std::vector<std::uint8_t>(want.bits.get(), want.bits.get() + want.size));
    glyphreader::FontGlyphTableClear(d);
  }
  EXPECT_FALSE(font->GetCharacter(u'A')->IsFromDeviceFont());
  // The box stands for missing characters and copies the digit 0 read from the file.
  EXPECT_TRUE(font->GetCharacter(kTzaBoxCode)->IsFromDeviceFont());
  ExpectEngineDraws(*font, u"12,50\u0e01");
}

TEST_F(TzaFontEngine, AGlyphTheVyFontFileLacksIsAnError) {
  fonttest::ConvertOptions o;
  o.first = 65;  // no digits in this file
  o.last = 90;
  auto vy = fonttest::Convert(o);
  const std::string vyPath = dir_.file("nodigits");
  ASSERT_TRUE(vy->WriteBinary(qel::Utf8ToUtf16(vyPath)));
  CodesTable table(u"A0");
  table.SetSourceFontFile(qel::Utf8ToUtf16(vyPath));
  CTzaFont font;
  ASSERT_TRUE(font.CreateGdiFont(Face(u"DejaVu Sans"), 100, 8000));
  table.Fill();
  try {
    font.BuildFromCharacters(&table, nullptr);
    FAIL() << "no exception";
  } catch (const CVyFontconverterException& e) {
    EXPECT_EQ(e.GetCode(), FontConvErrGlyph);
    const std::string text = qel::Utf16ToUtf8(e.GetErrorMessage());
    EXPECT_NE(text.find(vyPath), std::string::npos) << text;
    EXPECT_NE(text.find("GOF-Position: 0x0030"), std::string::npos) << text;
    EXPECT_NE(text.find("UCS2: 0x0030"), std::string::npos) << text;
  }
  EXPECT_FALSE(font.BuildFromCharacters(nullptr, nullptr));
}

TEST_F(TzaFontEngine, CTextCompilesIntoTheFileBytes) {
  CodesTable table(u"0123AB\u0e01");
  messages_.Answer(qel::IDNO);
  auto font = Build(u"Loma", table);
  font->SetNameAndId(u"Thai 16-\u00e4", 2, false);
  const std::string bin = dir_.file("tza.bin"), text = dir_.file("tza.c"), main = dir_.file("main.c");
  ASSERT_TRUE(font->WriteBinary(qel::Utf8ToUtf16(bin)));
  ASSERT_TRUE(font->WriteSource(qel::Utf8ToUtf16(text)));
  const std::string source = fonttest::ReadBytes(text);
  EXPECT_NE(source.find("const unsigned char g_Font_Thai_16__fnt [] ="), std::string::npos);
  EXPECT_NE(source.find("#ifndef GOF_OS_WINDOWS"), std::string::npos);
  EXPECT_NE(source.find("/* glyph 0x0e01 */"), std::string::npos);
  fonttest::WriteText(main, fonttest::ArrayWriter("#include \"tza.c\"", "g_Font_Thai_16__fnt", ""));
  const std::string out = dir_.file("out.bin");
  ASSERT_TRUE(fonttest::CompileAndRun(main, dir_.file("writer"), out));
  EXPECT_EQ(fonttest::ReadBytes(out), fonttest::ReadBytes(bin));
}

TEST_F(TzaFontEngine, DamagedFilesAreRefused) {
  CodesTable table(u"0A");
  auto font = Build(u"DejaVu Sans", table);
  const std::vector<std::uint8_t> image = font->GetImage();
  const std::string whole(image.begin(), image.end());
  const std::string cut = dir_.file("cut");
  for (std::size_t n : {std::size_t{30}, std::size_t{50}, std::size_t{99}, std::size_t{110}}) {
    fonttest::WriteText(cut, whole.substr(0, n));
    EXPECT_NE(FontLoadFile(0, 2, cut.c_str()), kGofOk) << n;
    EXPECT_EQ(glyphreader::do_hlv_Font(cut.c_str(), 0x30, 0x30), 1) << n;
  }
  // Cut inside the last glyph record (the box): the engine takes the index and the glyphs
  // before the cut, but not the box.
  font->SetNameAndId(u"cut", 5, true);
  const std::vector<std::uint8_t> numbered = font->GetImage();
  fonttest::WriteText(cut, std::string(numbered.begin(), numbered.end() - 40));
  ASSERT_EQ(FontLoadFile(0, 2, cut.c_str()), kGofOk);
  grtest::Canvas c(40, 40);
  GrSetFont(&c.gc, 5);
  GrSetTextSize(&c.gc, static_cast<std::int16_t>(font->GetHeader()->Word(kTzaAscent)));
  EXPECT_EQ(GrStringAt(&c.gc, 255, "A", 2, 30), kGofOk);
  EXPECT_NE(GrStringAt(&c.gc, 255, "B", 2, 30), kGofOk);  // the box stood past the cut
  // A Tza file is no Vy font, for the Vy reader and the glyph reader alike.
  CVyFont vy;
  EXPECT_FALSE(vy.LoadFromBuffer(image.data(), static_cast<std::uint32_t>(image.size())));
  const std::string path = dir_.file("tza");
  fonttest::WriteText(path, whole);
  EXPECT_EQ(glyphreader::do_hlv_Font(path.c_str(), 0x30, 0x30), 1);
}

}  // namespace
