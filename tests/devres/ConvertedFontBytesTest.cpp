// Converted fonts stay byte for byte what they were: the installed faces the font tests use,
// each at a few sizes and resolutions, as pixel fonts and with their vector part, Vy and Tza,
// on a new font object and on one object converting again and again. The digests were taken
// from the converter as it was before its speed work, with the FreeType and DejaVu of this
// machine's Debian; another FreeType may hint differently, so the test says which it was made
// with when a digest differs.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FontconfigAtExit.h"
#include "InstalledFixtureFonts.h"
#include "devres/fonts/CorrelationTable.h"
#include "devres/fonts/FontConverterException.h"
#include "devres/fonts/TzaFont.h"
#include "devres/fonts/VyFont.h"
#include "foundation/Md5.h"
#include "foundation/TextConv.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

std::string Digest(const std::vector<std::uint8_t>& bytes) {
  qel::MD5Context ctx;
  qel::MD5Init(ctx);
  qel::MD5Update(ctx, bytes.data(), bytes.size());
  qel::MD5Final(ctx);
  std::string hex;
  char two[3];
  for (std::uint8_t b : ctx.digest) {
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  return hex;
}

std::string FreeTypeVersion() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library)) return "?";
  FT_Int major = 0, minor = 0, patch = 0;
  FT_Library_Version(library, &major, &minor, &patch);
  FT_Done_FreeType(library);
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// The FreeType the digests were made with.
constexpr const char* kMadeWith = "2.12.1";

LogicalFont Face(const char16_t* name, int weight, bool italic) {
  LogicalFont lf;
  lf.faceName = name;
  lf.weight = weight;
  lf.italic = italic;
  return lf;
}

struct VyCase {
  const char16_t* face;
  int weight;
  bool italic;
  int size;  // tenths of a point
  int dotsPerMetre;
  std::uint32_t pageBits;
  int vectorMode;  // 0 pixel font, 1 with its vector part
  bool longVectors, wordTables, compatibility;
  const char* digest;
};

// Every page, both forms; sizes from small to glyphs taller than 64 rows.
const VyCase kVyCases[] = {
    {u"DejaVu Sans", 400, false, 70, 8000, 0x1F, 0, false, false, false, "bc9687d5dd1928b2c9c8bfc5491fa7a0"},
    {u"DejaVu Sans", 400, false, 70, 8000, 0x1F, 1, false, false, false, "3dcc1193aa86edc15c1995b4c114fecf"},
    {u"DejaVu Sans", 400, false, 100, 8000, 0x1F, 0, false, true, false, "d0adc02c5f58751eb40bb5351ea763f7"},
    {u"DejaVu Sans", 400, false, 100, 8000, 0x1F, 1, true, true, false, "43cb41947ee2f67c15b582080b82962e"},
    {u"DejaVu Sans", 400, false, 240, 8000, 0x05, 0, false, false, false, "91fc8cdd81415304fa5dc08592caab78"},
    {u"DejaVu Sans", 400, false, 240, 8000, 0x05, 1, false, false, false, "719f85451d7a9fe4dc63ec001bb9ee3b"},
    {u"DejaVu Sans", 400, false, 480, 8000, 0x01, 0, false, false, true, "4779efbb2c69a2decba9df2fa625632e"},
    {u"DejaVu Sans", 400, false, 480, 8000, 0x01, 1, true, false, true, "caa4f2e73ca6c60f8a353d5406e74642"},
    {u"DejaVu Sans", 700, false, 120, 12000, 0x1F, 0, false, false, false, "c0dfbc4c378b719742fee2ae7ae28533"},
    {u"DejaVu Sans", 700, false, 120, 12000, 0x1F, 1, false, false, false, "32f56469884db30edf7b70e33c9bfcfa"},
    {u"DejaVu Serif", 400, true, 90, 6000, 0x1F, 0, false, false, false, "d5ca08431c1ccc8e9004565e6ac74e9c"},
    {u"DejaVu Serif", 400, true, 90, 6000, 0x1F, 1, false, false, false, "d9d547ab87e1c459c67dde69cb6bb906"},
    {u"DejaVu Serif", 400, false, 360, 7500, 0x04, 0, false, false, false, "df031797b7443f6e28b91c589bceacd8"},
    {u"DejaVu Serif", 400, false, 360, 7500, 0x04, 1, true, true, false, "34f445660b2352f651e03cdf17da297e"},
    {u"DejaVu Sans Mono", 400, false, 80, 8000, 0x1F, 0, false, false, false, "eef5e1b2daed1e98d19b04fad6e36bad"},
    {u"DejaVu Sans Mono", 400, false, 80, 8000, 0x1F, 1, false, false, false, "b8f021cdbdb12f09bc80b469c525d356"},
    {u"DejaVu Sans Mono", 700, false, 300, 12000, 0x02, 0, false, false, false, "5f8b182925d7bdaea20b704d59095d1e"},
    {u"DejaVu Sans Mono", 700, false, 300, 12000, 0x02, 1, false, false, false, "5c035082f75bb31e6182afd27a49dc19"},
};

std::string Describe(const VyCase& c) {
  return qel::Utf16ToUtf8(c.face) + " " + std::to_string(c.weight) + (c.italic ? " italic" : "") + " size " +
         std::to_string(c.size) + " at " + std::to_string(c.dotsPerMetre) + " pages " + std::to_string(c.pageBits) +
         (c.vectorMode ? " vectors" : " pixels") + (c.longVectors ? " long" : "") + (c.wordTables ? " words" : "") +
         (c.compatibility ? " compatible" : "");
}

// Converts on the given object; the result code and the file image.
std::uint32_t ConvertVy(CVyFont& font, const VyCase& c, std::vector<std::uint8_t>& image) {
  EXPECT_TRUE(font.CreateGdiFont(Face(c.face, c.weight, c.italic), c.size, c.dotsPerMetre));
  font.SetName(u"Bytes");
  font.SetFontNumber(61);
  font.SetTableOptions(c.longVectors, c.wordTables);
  font.SetVectorMode(c.vectorMode, 0);
  CHalvornCorrelationTable table(1);
  table.Fill();
  const std::uint32_t result = font.ConvertFromTrueType(&table, c.compatibility, 0, 0xFFFF, c.pageBits, nullptr);
  image = font.GetImage();
  return result;
}

void ExpectDigest(const std::string& what, const std::vector<std::uint8_t>& image, const char* want) {
  EXPECT_EQ(Digest(image), want) << what << " (" << image.size() << " bytes; digests made with FreeType "
                                 << kMadeWith << ", this is " << FreeTypeVersion() << ")";
}

TEST(ConvertedFontBytes, VyFontsOnNewObjects) {
  qeltest::CaptureMessages messages;
  for (const VyCase& c : kVyCases) {
    CVyFont font;
    std::vector<std::uint8_t> image;
    ASSERT_EQ(ConvertVy(font, c, image), 0u) << Describe(c);
    ExpectDigest(Describe(c), image, c.digest);
  }
  EXPECT_TRUE(messages.empty());
}

TEST(ConvertedFontBytes, VyFontsOnOneObjectConvertingAgain) {
  // What a conversion leaves behind (parts kept, buffers, the rendering cache) must not reach
  // the next: every case twice over, in an order that changes size and form each time.
  qeltest::CaptureMessages messages;
  CVyFont font;
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < std::size(kVyCases); ++i) {
      const VyCase& c = kVyCases[round ? std::size(kVyCases) - 1 - i : i];
      std::vector<std::uint8_t> image;
      ASSERT_EQ(ConvertVy(font, c, image), 0u) << Describe(c);
      ExpectDigest(Describe(c) + " again", image, c.digest);
    }
  }
  EXPECT_TRUE(messages.empty());
}

TEST(ConvertedFontBytes, FontsTooBigStillFail) {
  // A glyph wider than one run can hold ends the conversion with the vector error, a strike
  // wider than its position table can count with the range error, as before.
  struct Case {
    VyCase font;
    std::uint32_t result;
  };
  const Case cases[] = {{{u"DejaVu Sans", 400, false, 1200, 12000, 0, 1, false, false, false, ""}, FontConvErrVector},
                        {{u"DejaVu Sans", 400, false, 480, 8000, 0x1F, 0, false, false, false, ""}, FontConvErrRange}};
  for (const Case& c : cases) {
    qeltest::CaptureMessages messages;
    CVyFont font;
    std::vector<std::uint8_t> image;
    EXPECT_EQ(ConvertVy(font, c.font, image), c.result) << Describe(c.font);
    EXPECT_EQ(messages.count(), 1u) << Describe(c.font);
  }
}

TEST(ConvertedFontBytes, TzaFonts) {
  qeltest::CaptureMessages messages;
  struct Case {
    const char16_t* face;
    int size;
    const char* digest;
  };
  const Case cases[] = {{u"Loma", 100, "063cd0a8d269996e93a224e9e4953c95"},
                        {u"Loma", 300, "f277e7a800694c138bcca4847783bb27"}};
  for (const Case& c : cases) {
    CTzaFont font;
    ASSERT_TRUE(font.CreateGdiFont(Face(c.face, 400, false), c.size, 8000));
    font.SetName(u"Tza");
    CThaiCorrelationTable table;
    table.Fill();
    messages.Answer(qel::IDNO);
    ASSERT_TRUE(font.BuildFromCharacters(&table, nullptr));
    ExpectDigest(qel::Utf16ToUtf8(c.face) + " " + std::to_string(c.size), font.GetImage(), c.digest);
  }
}

}  // namespace

namespace {

// A face is kept open for the next font of its file once its font goes; it never serves two
// fonts at once, it renders at the size of the font that took it, and a file put in its
// place is opened anew.
GlyphMetrics RenderA(const CTrueTypeFont& font) {
  GlyphMetrics m;
  EXPECT_NE(font.GetGlyphBitmap(u'A', &m, 0, nullptr), kGlyphError);
  return m;
}

TEST(TrueTypeFaces, KeptFacesServeOneFontAtTheirSize) {
  LogicalFont small = Face(u"DejaVu Sans", 400, false), large = small;
  small.height = -20;
  large.height = -60;
  auto first = CTrueTypeFont::Create(small);
  ASSERT_TRUE(first);
  const GlyphMetrics smallA = RenderA(*first);
  auto second = CTrueTypeFont::Create(large);  // while the first lives: a face of its own
  ASSERT_TRUE(second);
  const GlyphMetrics largeA = RenderA(*second);
  EXPECT_GT(largeA.blackBoxY, 2 * smallA.blackBoxY);
  EXPECT_EQ(RenderA(*first).blackBoxY, smallA.blackBoxY);
  first.reset();
  auto third = CTrueTypeFont::Create(large);  // the first one's face, now at the large size
  ASSERT_TRUE(third);
  EXPECT_EQ(RenderA(*third).blackBoxY, largeA.blackBoxY);
  EXPECT_EQ(third->GetTextMetrics().height, second->GetTextMetrics().height);
}

TEST(TrueTypeFaces, AFilePutInThePlaceOfAKeptFaceIsOpenedAnew) {
  qeltest::TempDir tmp;
  qeltest::InstalledFixtureFonts fonts(tmp);
  qeltest::TtfFixtureSpec spec;
  spec.family = "Qel Kept Face";
  std::vector<std::uint8_t> bytes = qeltest::BuildTtfFixture(spec);
  fonts.Add("kept.ttf", bytes);
  ASSERT_TRUE(fonts.Activate());
  LogicalFont lf = Face(u"Qel Kept Face", 400, false);
  lf.height = -40;
  auto before = CTrueTypeFont::Create(lf);
  ASSERT_TRUE(before);
  const GlyphMetrics was = RenderA(*before);
  before.reset();
  // The same font with twice the units per em: its square comes out half as tall. It replaces
  // the file as an installer does, by a rename.
  const std::uint16_t tables = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
  bool found = false;
  for (std::size_t t = 0; t < tables; ++t) {
    const std::size_t record = 12 + 16 * t;
    if (std::string(bytes.begin() + record, bytes.begin() + record + 4) != "head") continue;
    const std::size_t head = static_cast<std::size_t>(bytes[record + 8]) << 24 | bytes[record + 9] << 16 |
                             bytes[record + 10] << 8 | bytes[record + 11];
    bytes[head + 18] = 2000 >> 8;
    bytes[head + 19] = 2000 & 0xFF;
    found = true;
  }
  ASSERT_TRUE(found);
  fonts.Add("kept.new", bytes);
  const std::string dir = tmp.file("fonts");
  ASSERT_EQ(std::rename((dir + "/kept.new").c_str(), (dir + "/kept.ttf").c_str()), 0);
  auto after = CTrueTypeFont::Create(lf);
  ASSERT_TRUE(after);
  const GlyphMetrics now = RenderA(*after);
  EXPECT_LT(now.blackBoxY * 3, was.blackBoxY * 2) << was.blackBoxY << " rows before, " << now.blackBoxY << " now";
}

}  // namespace
