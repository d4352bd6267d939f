#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/font/CodeTables.h"
#include "engine/font/FontCache.h"
#include "engine/font/FontChr.h"
#include "engine/font/FontRegistry.h"
#include "engine/mem/Mem.h"
#include "support/FixtureFonts.h"

namespace {

using enginetest::RunningEngine;
using qeltest::Bytes;
using qeltest::PutBe16;
using qeltest::PutBe32;

qeltest::PixelFontSpec SmallSpec() { return qeltest::DigitLetterSpec(); }

Bytes SmallFont() { return qeltest::BuildPixelFont(SmallSpec()); }

class FontTest : public ::testing::Test {
 protected:
  qeltest::TempDir dir;
  RunningEngine engine{dir.str()};
};

TEST_F(FontTest, RegisterTakesNumberFlagsAndNameFromTheData) {
  Bytes f = SmallFont();
  ASSERT_EQ(FontRegister(0, 0, nullptr, f.data(), f.size()), kGofOk);
  const FontEntry* e = FontFind(0x2005);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->flags, 0);
  EXPECT_STREQ(e->name, "fixture");
  ASSERT_NE(e->pixel, nullptr);
  EXPECT_EQ(FontRegister(12, 3, "a name longer than sixteen", f.data(), f.size()), kGofOk);
  EXPECT_EQ(FontFind(12)->flags, 3);
  EXPECT_STREQ(FontFind(12)->name, "a name longer th");
  EXPECT_EQ(FontRegister(12, 3, nullptr, f.data(), f.size()), kGofFontNumberTaken);
  EXPECT_EQ(FontRegisteredCount(), 2);
}

TEST_F(FontTest, RegistryHoldsOneHundredFonts) {
  Bytes f = SmallFont();
  for (int i = 1; i <= kFontRegistrySize; ++i)
    ASSERT_EQ(FontRegister(static_cast<std::uint16_t>(i), 1, nullptr, f.data(), f.size()), kGofOk);
  EXPECT_EQ(FontRegister(101, 1, nullptr, f.data(), f.size()), kGofFontRegistryFull);
  EXPECT_EQ(FontFind(101), nullptr);
  EXPECT_NE(FontFind(100), nullptr);
}

TEST_F(FontTest, ConversionTurnsEveryWordIntoMachineOrder) {
  auto spec = SmallSpec();
  spec.flags = 0x1000 | 0x200 | 0x100 | 0x80;
  spec.classes.assign(spec.last - spec.first + 2, 0);
  spec.classes[0x41 - 0x30] = 0x44;
  spec.classes.back() = 0x88;  // the spare cell's byte: the last of the table
  Bytes f = qeltest::BuildPixelFont(spec);
  ASSERT_EQ(FontRegister(0, 0, nullptr, f.data(), f.size()), kGofOk);
  f.assign(f.size(), 0xEE);  // the registry must not read the file again
  const FontPixel* p = FontFind(0x2005)->pixel;
  EXPECT_EQ(p->First(), 0x30);
  EXPECT_EQ(p->Last(), 0x42);
  EXPECT_EQ(p->header.top, 5);
  EXPECT_EQ(p->header.flags, 0x1380);
  EXPECT_EQ(p->n, 20u);
  EXPECT_EQ(p->pos[1], 3);    // '0'
  EXPECT_EQ(p->pos[2], 5);    // '1'
  EXPECT_EQ(p->pos[20], 18);  // after the spare box
  ASSERT_NE(p->classes, nullptr);
  EXPECT_EQ(p->classes[0x41 - 0x30], 0x44);
  EXPECT_EQ(p->classes[19], 0x88);
  ASSERT_NE(p->wordCell, nullptr);
  EXPECT_EQ(p->wordCell[0], 4);  // kerning 1 + width 3
  EXPECT_EQ(p->wordKerning[1], 1);
  ASSERT_NE(p->vecPos, nullptr);
  EXPECT_EQ(p->vecPos[1], 4u * 8);  // '0': eight runs
  EXPECT_EQ(p->vecBytes, p->vecPos[20]);
}

// Each damaged font is refused with 6355 and leaves nothing behind. The buffers are exactly
// as long as the damaged data, so a read past the end shows under the sanitizers.
TEST_F(FontTest, DamagedPixelFontsAreRefused) {
  auto vec = SmallSpec();
  vec.flags = 0x1000 | 0x200 | 0x100;
  vec.classes.assign(20, 1);
  const Bytes good = SmallFont();
  const Bytes full = qeltest::BuildPixelFont(vec);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"header cut", Bytes(good.begin(), good.begin() + 60)});
  cases.push_back({"bitmap cut", Bytes(good.begin(), good.begin() + 80)});
  cases.push_back({"cell widths cut", Bytes(good.begin(), good.end() - 1)});
  cases.push_back({"class bytes cut", Bytes(full.begin(), full.end() - 1)});
  cases.push_back({"vector part cut", Bytes(full.begin(), full.begin() + (full.size() - 20 * 4 - 20 - 5))});
  {
    Bytes b = good;
    PutBe32(b, 64, 0xFFFFFFF0);  // positions far beyond the end
    cases.push_back({"position offset lies", b});
  }
  {
    Bytes b = good;
    PutBe32(b, 72, static_cast<std::uint32_t>(b.size() - 5));
    cases.push_back({"cell offset lies", b});
  }
  {
    Bytes b = good;
    PutBe16(b, 56, 0x7FFF);  // rows x row bytes past the end
    cases.push_back({"rows lie", b});
  }
  {
    Bytes b = good;
    const std::uint32_t posAt = (b[64] << 24) | (b[65] << 16) | (b[66] << 8) | b[67];
    PutBe16(b, posAt + 2 * 3, 0x0100);  // a column beyond the bitmap
    cases.push_back({"position past the bitmap", b});
    Bytes c = good;
    PutBe16(c, posAt + 2 * 3, 1);  // runs backwards
    cases.push_back({"positions backwards", c});
  }
  {
    Bytes b = good;
    PutBe16(b, 22, 0x2F);  // last below first
    cases.push_back({"last below first", b});
  }
  {
    Bytes b = full;
    const std::size_t vecAt = b.size() - 20 - 4 * 20 - 20 * 0;  // word tables and classes
    (void)vecAt;
    // the last vector position tells the length of the records: make it huge
    const std::uint32_t cellAt = (b[72] << 24) | (b[73] << 16) | (b[74] << 8) | b[75];
    PutBe16(b, cellAt + 20 + 2 * 20, 0xFFFF);
    cases.push_back({"vector length lies", b});
  }
  const std::size_t live = MemLiveBlocks();
  for (const Case& c : cases) {
    Bytes exact(c.bytes);  // exactly sized heap block
    exact.shrink_to_fit();
    EXPECT_EQ(FontRegister(77, 1, nullptr, exact.data(), exact.size()), kGofFontDamaged) << c.what;
    EXPECT_EQ(FontFind(77), nullptr) << c.what;
    EXPECT_EQ(MemLiveBlocks(), live) << c.what;
  }
  Bytes tiny(good.begin(), good.begin() + 10);
  EXPECT_EQ(FontRegister(77, 1, nullptr, tiny.data(), tiny.size()), kGofFontDamaged);
}

TEST_F(FontTest, LoadFileRegistersWithBitZeroAndFreesAtEngineStop) {
  GofExit();
  const std::size_t idle = MemLiveBlocks();
  GofInit();
  const std::size_t before = MemLiveBlocks();
  EXPECT_EQ(FontLoadFile(0, 2, dir.file("missing").c_str()), kGofFontFileNotOpened);
  EXPECT_EQ(FontRegisteredCount(), 0);
  Bytes f = SmallFont();
  enginetest::WriteFile(dir.file("small.fnt"), std::string(f.begin(), f.end()));
  qeltest::TzaFontSpec t;
  t.glyphs = {{0x41, {"#"}, 0, 1, 2}};
  Bytes u = qeltest::BuildTzaFont(t);
  enginetest::WriteFile(dir.file("uni.fnt"), std::string(u.begin(), u.end()));
  ASSERT_EQ(FontLoadFile(0, 2, dir.file("small.fnt").c_str()), kGofOk);
  ASSERT_EQ(FontLoadFile(0, 2, dir.file("uni.fnt").c_str()), kGofOk);
  EXPECT_EQ(FontFind(0x2005)->flags, 3);
  EXPECT_TRUE(FontFind(0x0C0A)->unicode);
  EXPECT_EQ(FontLoadFile(0, 2, dir.file("small.fnt").c_str()), kGofFontNumberTaken);
  EXPECT_GT(MemLiveBlocks(), before);
  GofExit();
  EXPECT_EQ(FontRegisteredCount(), 0);
  EXPECT_EQ(MemLiveBlocks(), idle);
  // A restarted engine takes the same number again.
  GofInit();
  EXPECT_EQ(FontLoadFile(0, 2, dir.file("small.fnt").c_str()), kGofOk);
}

TEST(FontResources, FontResourcesComeFirstAndKeepTheirNumbers) {
  qeltest::TempDir dir;
  Bytes f = SmallFont();
  enginetest::WriteFile(dir.file("fnt00007"), std::string(f.begin(), f.end()));
  enginetest::WriteFile(dir.file("fnt8"), "not a font at all, just text");
  enginetest::WriteFile(dir.file("resource.inf"), "fnt00007\r\nfnt8\r\n");
  GofExit();
  const std::size_t idle = MemLiveBlocks();
  {
    RunningEngine engine(dir.str());
    const FontEntry* e = FontFind(0x2005);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->flags, kFontFlagLoaded);
    EXPECT_EQ(FontFindConverted(7), e->pixel);
    EXPECT_EQ(FontRegisteredCount(), 1);
    enginetest::WriteFile(dir.file("same.fnt"), std::string(f.begin(), f.end()));
    EXPECT_EQ(FontLoadFile(0, 2, dir.file("same.fnt").c_str()), kGofFontNumberTaken);
  }
  EXPECT_EQ(MemLiveBlocks(), idle);
}

TEST_F(FontTest, ParseHeaderOfPixelAndUnknownFonts) {
  FontInfo info{};
  EXPECT_EQ(FontParseHeader(nullptr, 1), kGofFontNoGlyph);
  EXPECT_EQ(FontParseHeader(&info, 0x2005), kGofFontNotRegistered);
  EXPECT_EQ(FontParseHeaderByName(&info, "fixture"), kGofFontNotRegistered);
  Bytes f = SmallFont();
  ASSERT_EQ(FontRegister(0, 0, nullptr, f.data(), f.size()), kGofOk);
  ASSERT_EQ(FontParseHeader(&info, 0x2005), kGofOk);
  EXPECT_FALSE(info.unicode);
  EXPECT_EQ(info.first, 0x30);
  EXPECT_EQ(info.rows, 7);
  EXPECT_EQ(info.top, 5);
  EXPECT_EQ(info.descent, 2);
}

// The spare-cell and blank rules of the character access.
TEST_F(FontTest, CellsOfIndexes) {
  Bytes f = SmallFont();
  ASSERT_EQ(FontRegister(0, 0, nullptr, f.data(), f.size()), kGofOk);
  const FontPixel* p = FontFind(0x2005)->pixel;
  struct Case {
    std::uint16_t index;
    std::uint32_t k;
    std::uint16_t width;
  } cases[] = {
      {0x30, 0, 3},        // itself
      {0x41, 0x11, 3},     // itself
      {0x20, 0, 3},        // blank outside the font: the digit 0's cell
      {0x7A, 19, 4},       // outside: the spare box
      {0x33, 19, 4},       // inside but without columns: the spare box
      {0x00, 19, 4},       // an unmapped character's index 0
  };
  for (const Case& c : cases) {
    FontCell cell{};
    ASSERT_EQ(FontPixelCell(p, c.index, &cell), kGofOk) << c.index;
    EXPECT_EQ(cell.k, c.k) << c.index;
    EXPECT_EQ(cell.width, c.width) << c.index;
  }
  auto spec = SmallSpec();
  spec.glyphs.pop_back();  // no spare box
  spec.number = 0x2006;
  Bytes g = qeltest::BuildPixelFont(spec);
  ASSERT_EQ(FontRegister(0, 0, nullptr, g.data(), g.size()), kGofOk);
  FontCell cell{};
  EXPECT_EQ(FontPixelCell(FontFind(0x2006)->pixel, 0x33, &cell), kGofCharMissing);
  EXPECT_EQ(FontPixelCell(FontFind(0x2006)->pixel, 0x7A, &cell), kGofCharMissing);
}

// The code page's telling entries, through the character index of the font path.
TEST_F(FontTest, CharacterIndexByCodePageAndFontPage) {
  struct Case {
    int table, page, fontPage;
    std::int32_t code;
    GofError err;
    std::uint16_t index;
  } cases[] = {
      {0, 1, 0, 0x0410, kGofOk, 0x41},          // Cyrillic A shares the Latin glyph
      {0, 1, 0, 0x0445, kGofOk, 0x78},          // Cyrillic small ha: x
      {1, 0, 0, 0x00C4, kGofOk, 0xC4},
      {1, 0, 2, 0x00C4, kGofOk, 0xC4 + 256},    // upper halves follow one another
      {0, 0, 2, 0x00C4, kGofOk, 0xC4},          // table 0 has no font pages
      {1, 0, 2, 0x0041, kGofOk, 0x41},          // below 128 whatever the font page
      {3, 3, 5, 0x007A, kGofOk, 0x7A},
      {0, 0, 0, 0x4E00, kGofNotInCodePage, 0},  // not on the page: index 0
      {2, 0, 0, 0x0041, kGofBadCodePage, 0},
  };
  for (const Case& c : cases) {
    FontSetCodePage(c.table, c.page);
    std::uint16_t index = 0xFFFF;
    EXPECT_EQ(FontCharIndex(c.code, c.fontPage, &index), c.err) << std::hex << c.code;
    EXPECT_EQ(index, c.index) << std::hex << c.code;
  }
  FontSetCodePage(0, 0);
}

qeltest::TzaFontSpec ThaiSpec(bool dense) {
  qeltest::TzaFontSpec t;
  t.dense = dense;
  t.glyphs = {
      {0x41, {"#.", "##"}, 0, 2, 3},
      {0x42, {"##", "#."}, 0, 2, 3},
      {0x45, {"###"}, 1, 1, 4},
      {0x0E4B, {"#..#", "####", "#..#"}, 0, 8, 0},
  };
  return t;
}

TEST_F(FontTest, UnicodeGlyphsByDenseAndSparseIndex) {
  static Bytes keep[2];  // Unicode data are read in place and must stay
  for (bool dense : {false, true}) {
    auto spec = ThaiSpec(dense);
    spec.number = dense ? 0x0C0B : 0x0C0A;
    keep[dense] = qeltest::BuildTzaFont(spec);
    const Bytes& u = keep[dense];
    ASSERT_EQ(FontRegister(dense ? 2 : 1, 2, nullptr, u.data(), u.size()), kGofOk);
    FontInfo info{};
    ASSERT_EQ(FontParseHeader(&info, dense ? 2 : 1), kGofOk);
    EXPECT_TRUE(info.unicode);
    EXPECT_EQ(info.first, 0x41);
    EXPECT_EQ(info.last, 0x0E4B);
    EXPECT_EQ(info.thaiWidth, 5);
    EXPECT_EQ(info.thaiHeight, 3);
    FontGlyph g{};
    ASSERT_EQ(FontGetGlyph(&info, 0x45, &g), kGofOk) << dense;
    EXPECT_EQ(g.width, 3);
    EXPECT_EQ(g.height, 1);
    EXPECT_EQ(g.xOffset, 1);
    EXPECT_EQ(g.advance, 4);
    EXPECT_EQ(g.bits[0], 0xE0);
    EXPECT_EQ(FontGetGlyph(&info, 0x43, &g), kGofFontRegistryFull) << dense;  // not cached
    EXPECT_EQ(FontGetGlyph(&info, 0x40, &g), kGofFontNoGlyph);  // below the first code
    EXPECT_EQ(FontGetGlyph(&info, 0xE023, &g), kGofFontNoGlyph);
    // A record made elsewhere fills the gap through the cache.
    static FontGlyph extra[2];
    extra[dense] = FontGlyph{};
    extra[dense].code = 0x43;
    extra[dense].fontNumber = info.number;
    extra[dense].width = 9;
    ASSERT_EQ(FontCachePut(&extra[dense]), kGofOk);
    ASSERT_EQ(FontGetGlyph(&info, 0x43, &g), kGofOk);
    EXPECT_EQ(g.width, 9);
  }
}

TEST_F(FontTest, DamagedUnicodeFonts) {
  const Bytes good = qeltest::BuildTzaFont(ThaiSpec(false));
  Bytes noMark = good;
  noMark[35] = 'x';
  EXPECT_EQ(FontRegister(5, 2, nullptr, noMark.data(), noMark.size()), kGofFontNoGlyph);
  Bytes cutIndex(good.begin(), good.begin() + 110);
  EXPECT_EQ(FontRegister(5, 2, nullptr, cutIndex.data(), cutIndex.size()), kGofFontDamaged);
  Bytes manyEntries = good;
  PutBe32(manyEntries, 96, 0x40000000);
  EXPECT_EQ(FontRegister(5, 2, nullptr, manyEntries.data(), manyEntries.size()), kGofFontDamaged);
  Bytes badKind = good;
  PutBe32(badKind, 84, 7);
  EXPECT_EQ(FontRegister(5, 2, nullptr, badKind.data(), badKind.size()), kGofFontDamaged);
  EXPECT_EQ(FontFind(5), nullptr);

  // Glyph offsets and sizes that lie are found when the glyph is read.
  Bytes lying = good;
  PutBe32(lying, 100 + 2, 0x7FFFFFF0);            // 'A' far away
  PutBe32(lying, 100 + 6 + 2, static_cast<std::uint32_t>(good.size() - 100 - 24 - 10));  // 'B' record cut
  const std::size_t eAt = 100 + 24 + (18 + 4) * 2;  // 'E' record
  PutBe16(lying, eAt + 6, 500);                     // height past the end
  Bytes cut(good.begin(), good.end() - 2 - (18 + 6));  // U+0E4B's record gone
  static Bytes keepLying, keepCut;
  keepLying = lying;
  keepCut = cut;
  ASSERT_EQ(FontRegister(6, 2, nullptr, keepLying.data(), keepLying.size()), kGofOk);
  ASSERT_EQ(FontRegister(7, 2, nullptr, keepCut.data(), keepCut.size()), kGofOk);
  FontInfo info{};
  ASSERT_EQ(FontParseHeader(&info, 6), kGofOk);
  FontGlyph g{};
  EXPECT_EQ(FontGetGlyph(&info, 0x41, &g), kGofFontDamaged);
  EXPECT_EQ(FontGetGlyph(&info, 0x42, &g), kGofFontDamaged);
  EXPECT_EQ(FontGetGlyph(&info, 0x45, &g), kGofFontDamaged);
  ASSERT_EQ(FontParseHeader(&info, 7), kGofOk);
  EXPECT_EQ(info.thaiWidth, 0);  // its gauge glyph is gone: no Thai values
  EXPECT_EQ(FontGetGlyph(&info, 0x0E4B, &g), kGofFontDamaged);
}

}  // namespace

namespace {

// The header read field by field: every field at its offset, most significant byte first.
TEST(FontHeader, FieldsAtTheirOffsets) {
  std::vector<std::uint8_t> d(76);
  std::memcpy(d.data(), "Schrift", 7);
  for (int i = 0; i < 22; ++i) {
    d[16 + 2 * i] = static_cast<std::uint8_t>(i + 1);
    d[17 + 2 * i] = static_cast<std::uint8_t>(0xA0 + i);
  }
  for (int i = 0; i < 4; ++i)
    for (int b = 0; b < 4; ++b) d[60 + 4 * i + b] = static_cast<std::uint8_t>(0x10 * (i + 1) + b);
  GofFontHeader h{};
  ASSERT_EQ(FontReadHeader(d.data(), d.size(), &h), kGofOk);
  EXPECT_STREQ(h.name, "Schrift");
  const std::uint16_t words[] = {h.number, h.flags, h.first, h.last, h.widest, h.cellWidth, h.cellHeight, h.top,
                                 h.ascent, h.half, h.descent, h.bottom, h.bitsAbove, h.style, h.italicLeft,
                                 h.italicRight, h.bold, h.underline, h.lightMask, h.italicMask, h.rows, h.rowBytes};
  for (int i = 0; i < 22; ++i) EXPECT_EQ(words[i], ((i + 1) << 8) | (0xA0 + i)) << "word at " << 16 + 2 * i;
  EXPECT_EQ(h.pixelOffset, 0x10111213u);
  EXPECT_EQ(h.posOffset, 0x20212223u);
  EXPECT_EQ(h.kerningOffset, 0x30313233u);
  EXPECT_EQ(h.cellOffset, 0x40414243u);
  EXPECT_EQ(FontReadHeader(d.data(), 75, &h), kGofFontDamaged);
  EXPECT_EQ(FontReadHeader(nullptr, 76, &h), kGofZeroOrNull);
}

}  // namespace
