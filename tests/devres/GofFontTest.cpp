// The device font base: the rendering font found by name, the character map, the box glyph
// and the common start of device font files.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FreeTypeGlyphs.h"
#include "support/TempDir.h"
#include "devres/fonts/CorrelationTable.h"
#include "devres/fonts/GofFont.h"
#include "foundation/TextConv.h"

namespace {

using devrestest::GlyphRows;
using devrestest::ReferenceGlyph;
using devrestest::RenderReference;

// The base with the file writers that only the device font families have.
class TestFont : public CGofFont {
 public:
  bool WriteSource(const std::u16string&) override { return false; }
  bool WriteBinary(const std::u16string&) override { return false; }
};

LogicalFont Face(const char16_t* name, int weight = 400, bool italic = false) {
  LogicalFont lf;
  lf.faceName = name;
  lf.weight = weight;
  lf.italic = italic;
  return lf;
}

TEST(GofFontRendering, CharacterHeightFromSizeAndResolution) {
  struct Case {
    int size, dotsPerMetre, pixels;
  };
  // dots per inch = MulDiv(254, dpm, 10000); pixels = MulDiv(size, dpi, 720).
  for (const Case& c : {Case{70, 8000, 20}, Case{100, 8000, 28}, Case{100, 12000, 42}, Case{80, 6000, 17},
                        Case{240, 7500, 64}}) {
    SCOPED_TRACE(std::to_string(c.size) + " at " + std::to_string(c.dotsPerMetre));
    TestFont font;
    ASSERT_TRUE(font.CreateGdiFont(Face(u"DejaVu Sans"), c.size, c.dotsPerMetre));
    EXPECT_EQ(font.GetFontSize(), c.size);
    EXPECT_EQ(font.GetResolution(), c.dotsPerMetre);
    EXPECT_EQ(font.GetLogicalFont().height, -c.pixels);
    ASSERT_NE(font.GetDc().GetFont(), nullptr);
    EXPECT_EQ(font.GetDc().GetFont()->GetPixelHeight(), static_cast<unsigned>(c.pixels));

    // The rendered glyph is FreeType's at that em height.
    CCharacterInfo a(u'A');
    int report = 1;
    ASSERT_TRUE(a.RenderTrueType(font.GetDc(), report));
    const ReferenceGlyph ref = RenderReference(font.GetDc().GetFont()->GetFile(), c.pixels, u'A');
    EXPECT_EQ(GlyphRows(a), ref.rows);

    // The cell holds the glyphs: their tops within the ascent, their bottoms within the descent.
    const TextMetrics& tm = font.GetTextMetrics();
    EXPECT_EQ(tm.height, tm.ascent + tm.descent);
    EXPECT_EQ(tm.internalLeading, tm.height - c.pixels);
    EXPECT_GT(tm.descent, 0);
    EXPECT_EQ(tm.weight, 400);
    EXPECT_FALSE(tm.italic);
    EXPECT_GT(tm.aveCharWidth, 0);
    EXPECT_GE(tm.maxCharWidth, tm.aveCharWidth);
    for (char16_t code : std::u16string(u"A\u00c5\u00c9gjy|")) {
      CCharacterInfo g(code);
      ASSERT_TRUE(g.RenderTrueType(font.GetDc(), report));
      EXPECT_LE(g.GetMetrics().originY, tm.ascent) << static_cast<int>(code);
      EXPECT_LE(static_cast<int>(g.GetMetrics().blackBoxY) - g.GetMetrics().originY, tm.descent)
          << static_cast<int>(code);
    }
  }
}

TEST(GofFontRendering, FaceFoundAsFontconfigFindsIt) {
  // fc-match judges which file a face, weight and slant stand for; case does not matter.
  struct Case {
    LogicalFont font;
    const char* pattern;
    int weight;
    bool italic;
  };
  for (const Case& c : {Case{Face(u"DejaVu Sans"), "DejaVu Sans:weight=80:slant=0", 400, false},
                        Case{Face(u"dejavu sans", 700), "DejaVu Sans:weight=200:slant=0", 700, false},
                        Case{Face(u"DejaVu Serif", 400, true), "DejaVu Serif:weight=80:slant=100", 400, true},
                        Case{Face(u"DejaVu Sans Mono", 0), "DejaVu Sans Mono:slant=0", 400, false}}) {
    SCOPED_TRACE(c.pattern);
    TestFont font;
    ASSERT_TRUE(font.CreateGdiFont(c.font, 100, 8000));
    const std::string want = devrestest::FcMatchFile(c.pattern);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(font.GetDc().GetFont()->GetFile(), want);
    EXPECT_EQ(font.GetTextMetrics().weight, c.weight);
    EXPECT_EQ(font.GetTextMetrics().italic, c.italic);
  }
}

TEST(GofFontRendering, CellHeightAskedForByPositiveHeight) {
  // A positive height is the cell (ascent + descent) in pixels.
  for (int cell : {20, 33, 57}) {
    LogicalFont lf = Face(u"DejaVu Sans");
    lf.height = cell;
    const auto font = CTrueTypeFont::Create(lf);
    ASSERT_NE(font, nullptr);
    EXPECT_NEAR(font->GetTextMetrics().height, cell, 1) << cell;
  }
}

TEST(GofFontRendering, MissingFontIsAnErrorNotAStandIn) {
  TestFont font;
  ASSERT_TRUE(font.CreateGdiFont(Face(u"DejaVu Sans"), 100, 8000));
  ASSERT_GT(font.GetTextMetrics().height, 0);

  // The earlier font goes; nothing takes the place of the missing face.
  EXPECT_FALSE(font.CreateGdiFont(Face(u"Qel Missing Face"), 120, 8000));
  EXPECT_EQ(font.GetDc().GetFont(), nullptr);
  EXPECT_EQ(font.GetTextMetrics().height, 0);
  EXPECT_EQ(font.GetTextMetrics().ascent, 0);
  EXPECT_EQ(font.GetFontSize(), 120);
  CCharacterInfo a(u'A');
  int report = 0;
  EXPECT_FALSE(a.RenderTrueType(font.GetDc(), report));
  EXPECT_EQ(a.GetBitsSize(), 0u);

  std::string error;
  LogicalFont missing = Face(u"Qel Missing Face");
  missing.height = -20;
  EXPECT_EQ(CTrueTypeFont::Create(missing, &error), nullptr);
  EXPECT_NE(error.find("Qel Missing Face"), std::string::npos) << error;
  missing.faceName.clear();
  EXPECT_EQ(CTrueTypeFont::Create(missing, &error), nullptr);
  LogicalFont noHeight = Face(u"DejaVu Sans");
  noHeight.height = 0;
  EXPECT_EQ(CTrueTypeFont::Create(noHeight, &error), nullptr);
  // A size of 0 asks for no height at all.
  EXPECT_FALSE(font.CreateGdiFont(Face(u"DejaVu Sans"), 0, 8000));
}

// A glyph that tells when it is deleted.
class TrackedGlyph : public CCharacterInfo {
 public:
  TrackedGlyph(std::uint16_t code, std::uint16_t position, bool* deleted)
      : CCharacterInfo(code, position), deleted_(deleted) {}
  ~TrackedGlyph() override { *deleted_ = true; }

 private:
  bool* deleted_;
};

TEST(GofFontCharacters, OneGlyphPerPosition) {
  TestFont font;
  EXPECT_GE(font.GetCharacters().bucket_count(), CGofFont::kMapBuckets);
  bool firstDeleted = false, secondDeleted = false;
  font.SetCharacter(std::make_unique<TrackedGlyph>(u'a', 200, &firstDeleted));
  font.SetCharacter(nullptr);
  EXPECT_EQ(font.GetCharacters().size(), 1u);
  font.SetCharacter(std::make_unique<TrackedGlyph>(u'b', 200, &secondDeleted));
  EXPECT_TRUE(firstDeleted);
  EXPECT_FALSE(secondDeleted);
  ASSERT_EQ(font.GetCharacters().size(), 1u);
  EXPECT_EQ(font.GetCharacter(200)->GetCode(), u'b');
  EXPECT_EQ(font.GetCharacter(201), nullptr);
  font.RemoveAllCharacters();
  EXPECT_TRUE(secondDeleted);
  EXPECT_TRUE(font.GetCharacters().empty());
}

TEST(GofFontCharacters, MapFilledFromCorrelationTable) {
  CHalvornCorrelationTable table(kFontTypeVy);
  table.Fill();
  TestFont font;
  ASSERT_TRUE(font.CreateGdiFont(Face(u"DejaVu Sans"), 100, 8000));
  // As a conversion does: one glyph per position, rendered where the table has a character.
  int rendered = 0;
  for (std::uint16_t p = 32; p < 768; ++p) {
    const CCorrelation* row = table.GetAt(p);
    auto glyph = std::make_unique<CCharacterInfo>(row ? row->ucs2 : 0, p);
    int report = 0;
    if (row && row->ucs2 != 0) {
      if (glyph->RenderTrueType(font.GetDc(), report))
        ++rendered;
      else
        glyph->Clear();
    }
    font.SetCharacter(std::move(glyph));
  }
  EXPECT_EQ(font.GetCharacters().size(), 768u - 32u);
  EXPECT_GT(rendered, 400);
  const std::string file = font.GetDc().GetFont()->GetFile();
  for (std::uint16_t p : {std::uint16_t{65}, std::uint16_t{48}, std::uint16_t{130}, std::uint16_t{300},
                          std::uint16_t{700}}) {
    SCOPED_TRACE(p);
    const CCorrelation* row = table.GetAt(p);
    ASSERT_NE(row, nullptr);
    const CCharacterInfo* g = font.GetCharacter(p);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetCode(), row->ucs2);
    const ReferenceGlyph ref = RenderReference(file, 28, row->ucs2);
    if (ref.ok && !ref.rows.empty()) {
      EXPECT_EQ(GlyphRows(*g), ref.rows);
    }
  }
  // A position without a character is held as an empty glyph.
  for (std::uint16_t p = 128; p < 768; ++p)
    if (!table.GetAt(p)) {
      EXPECT_EQ(font.GetCharacter(p)->GetCode(), 0) << p;
      EXPECT_EQ(font.GetCharacter(p)->GetBitsSize(), 0u) << p;
    }
}

// The box's frame in rows of `stride` bytes: full first and last rows, the first and last
// pixel of the width in between, nothing else.
void ExpectFrame(const CCharacterInfo& box, std::uint32_t stride) {
  const std::uint32_t w = box.GetMetrics().blackBoxX, h = box.GetMetrics().blackBoxY;
  ASSERT_GE(box.GetBitsSize(), stride * h);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < stride * 8; ++x) {
      const bool set = box.GetBits()[y * stride + x / 8] & (0x80 >> (x % 8));
      const bool want = y == 0 || y == h - 1 || x == 0 || x == w - 1;
      EXPECT_EQ(set, want) << x << "," << y;
    }
  for (std::uint32_t i = stride * h; i < box.GetBitsSize(); ++i) EXPECT_EQ(box.GetBits()[i], 0) << i;
}

TEST(GofFontCharacters, BoxCharacter) {
  TestFont font;
  font.AddBoxCharacter(768);
  EXPECT_TRUE(font.GetCharacters().empty());

  ASSERT_TRUE(font.CreateGdiFont(Face(u"DejaVu Sans"), 70, 8000));
  auto zero = std::make_unique<CCharacterInfo>(u'0', 48);
  int report = 1;
  ASSERT_TRUE(zero->RenderTrueType(font.GetDc(), report));
  const GlyphMetrics zm = zero->GetMetrics();
  ASSERT_LE(zm.blackBoxX, 16u);
  font.SetCharacter(std::move(zero));

  // Rendered model: rows of 4 bytes.
  font.AddBoxCharacter(768);
  const CCharacterInfo* box = font.GetCharacter(768);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetCode(), 768);
  EXPECT_EQ(box->GetMetrics().blackBoxX, zm.blackBoxX);
  EXPECT_EQ(box->GetMetrics().blackBoxY, zm.blackBoxY);
  EXPECT_EQ(box->GetMetrics().originX, zm.originX);
  EXPECT_EQ(box->GetMetrics().originY, zm.originY);
  EXPECT_EQ(box->GetMetrics().cellIncX, zm.cellIncX);
  EXPECT_EQ(box->GetBitsSize(), font.GetCharacter(48)->GetBitsSize());
  EXPECT_FALSE(box->IsFromDeviceFont());
  EXPECT_TRUE(box->GetRuns().empty());
  ExpectFrame(*box, 4);

  // A model from a device font file: 16-bit rows, and the box says where it came from.
  auto deviceZero = std::make_unique<CCharacterInfo>(u'0', 48);
  deviceZero->Assign(*font.GetCharacter(48));
  deviceZero->SetFromDeviceFont(true);
  font.SetCharacter(std::move(deviceZero));
  font.AddBoxCharacter(0xE023);
  box = font.GetCharacter(0xE023);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsFromDeviceFont());
  ExpectFrame(*box, 2);
  EXPECT_EQ(font.GetCharacters().size(), 3u);
}

TEST(GofFontFiles, ReadFileHeader) {
  qeltest::TempDir dir;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool ok;
    std::u16string name;
    std::uint16_t number;
  };
  auto head = [](std::string name, std::uint8_t hi, std::uint8_t lo, std::size_t extra) {
    std::vector<std::uint8_t> b(16, 0);
    std::copy(name.begin(), name.end(), b.begin());
    b.push_back(hi);
    b.push_back(lo);
    b.resize(b.size() + extra, 0x55);
    return b;
  };
  std::vector<std::uint8_t> seventeen = head("short", 0, 1, 0);
  seventeen.pop_back();
  const std::vector<Case> cases = {
      {"font number 1176", head("abc", 0x04, 0x98, 58), true, u"pre:abc", 1176},
      {"exactly 18 bytes", head("x", 0xFF, 0xFE, 0), true, u"pre:x", 0xFFFE},
      {"bytes above 127 keep their value", head("caf\xe9", 0, 60, 10), true, u"pre:caf\u00e9", 60},
      {"full 16-byte name", head("0123456789abcdef", 0, 2, 0), true, u"pre:0123456789abcdef", 2},
      {"17 bytes", seventeen, false, u"pre:", 7},
      {"empty", {}, false, u"pre:", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.str() + "/fnt00060";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size());
    TestFont font;
    std::u16string name = u"pre:";
    std::uint16_t number = 7;
    EXPECT_EQ(font.ReadFileHeader(qel::U16(path), name, number), c.ok);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(number, c.number);
  }
  TestFont font;
  std::u16string name;
  std::uint16_t number = 3;
  EXPECT_FALSE(font.ReadFileHeader(qel::U16(dir.str() + "/missing"), name, number));
  EXPECT_EQ(number, 3);
  // Windows paths from stored files work as well.
  std::ofstream(dir.str() + "/win", std::ios::binary) << std::string(16, 'w') << "\x01\x02";
  std::u16string windowsPath = qel::U16(dir.str() + "\\win");
  EXPECT_TRUE(font.ReadFileHeader(windowsPath, name, number));
  EXPECT_EQ(number, 0x0102);
}

TEST(GofFontFiles, ParseDeviceFontName) {
  struct Case {
    short mode;
    const char16_t* path;
    const char16_t* want;
  };
  const TestFont font;
  for (const Case& c : {Case{0, u"/fonts/abcew.fnt", u"abc"}, Case{0, u"C:\\fonts\\abcew", u"abc"},
                        Case{0, u"ab", u""}, Case{0, u"/x/abc", u"a"},
                        Case{1, u"/fonts/ksmall.fnt", u""}, Case{1, u"gbig", u""}, Case{1, u"o12", u""},
                        Case{1, u"/fonts/small.fnt", u"small"}, Case{1, u"Ksmall", u"Ksmall"},
                        Case{2, u"/a.b/fnt00060", u"fnt00060"}, Case{-1, u"C:\\x\\name.tar.gz", u"name.tar"}}) {
    SCOPED_TRACE(qel::Utf16ToUtf8(c.path));
    EXPECT_EQ(const_cast<TestFont&>(font).ParseDeviceFontName(c.mode, c.path), c.want);
  }
}

}  // namespace
