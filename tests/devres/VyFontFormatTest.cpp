// The Vy font file format, part by part: header, tables, pixel and vector parts, and the font
// object that assembles them, writes them and reads them back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DeviceFontFixture.h"
#include "FontconfigAtExit.h"
#include "devres/fonts/FontCText.h"
#include "devres/fonts/FontConverterException.h"
#include "devres/fonts/TzaFontMark.h"
#include "devres/fonts/VyFont.h"
#include "foundation/TextConv.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using fonttest::Convert;
using fonttest::ConvertOptions;

using fonttest::Be16;
using fonttest::Be32;

// A glyph drawn from rows of '#' and '.', in the rendered layout (rows of 32 bits).
std::unique_ptr<CCharacterInfo> Glyph(std::uint16_t position, const std::vector<std::string>& rows, int originX,
                                      int originY, int advance) {
  auto g = std::make_unique<CCharacterInfo>(position, position);
  GlyphMetrics m;
  m.blackBoxX = rows.empty() ? 0 : static_cast<std::uint32_t>(rows[0].size());
  m.blackBoxY = static_cast<std::uint32_t>(rows.size());
  m.originX = originX;
  m.originY = originY;
  m.cellIncX = static_cast<std::int16_t>(advance);
  const std::uint32_t stride = (m.blackBoxX + 31) / 32 * 4;
  EXPECT_TRUE(g->SetBlackBox(m, m.blackBoxX ? stride * m.blackBoxY : 0));
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x)
      if (rows[y][x] == '#') g->GetMutableBits()[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  return g;
}

TEST(VyFontHeader, CreateSetsTheFieldsOfAConversion) {
  TextMetrics tm;
  tm.height = 30;
  tm.ascent = 24;
  tm.descent = 6;
  CVyFontHeader h;
  h.Create(u"Arial", &tm, true, true);
  EXPECT_EQ(h.GetName(), u"Arial");
  EXPECT_EQ(h.GetFlags(), kVyFlagLongVectorPositions | kVyFlagWordTables);
  EXPECT_EQ(h.Word(kVyFirstCode), 0xFFFF);
  EXPECT_EQ(h.Word(kVyCellHeight), 30);
  EXPECT_EQ(h.Word(kVyTopToBase), 24);
  EXPECT_EQ(h.Word(kVyAscent), 24);
  EXPECT_EQ(h.Word(kVyDescent), 6);
  EXPECT_EQ(h.Word(kVyLightMask), 0xFFFF);
  EXPECT_EQ(h.Word(kVyItalicMask), 0xFFFF);
  EXPECT_EQ(h.Word(kVyRows), 30);
  EXPECT_EQ(h.Dword(kVyBitmapOffset), 76u);

  std::vector<std::uint8_t> bytes(76);
  qel::CBasicIO io(bytes.data(), 76);
  h.Write(io);
  EXPECT_EQ(io.GetPosition(), 76u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), std::string("Arial\0", 6));
  EXPECT_EQ(Be16(bytes, 0x12), 0x1080);
  EXPECT_EQ(Be16(bytes, 0x14), 0xFFFF);
  EXPECT_EQ(Be16(bytes, 0x1C), 30);
  EXPECT_EQ(Be16(bytes, 0x38), 30);
  EXPECT_EQ(Be32(bytes, 0x3C), 76u);

  CVyFontHeader back;
  back.Read(bytes.data());
  EXPECT_EQ(back.GetName(), u"Arial");
  EXPECT_EQ(back.Word(kVyDescent), 6);
  EXPECT_EQ(back.Dword(kVyBitmapOffset), 76u);

  // Without metrics only the 76 bytes become zero.
  h.Create(u"x", nullptr, true, true);
  EXPECT_EQ(h.GetName(), u"");
  EXPECT_EQ(h.GetFlags(), 0);
  EXPECT_EQ(h.Dword(kVyBitmapOffset), 0u);
}

TEST(VyFontHeader, NamesKeepWholeCharactersInFifteenBytes) {
  CVyFontHeader h;
  h.SetName(u"\u00c4\u00c4\u00c4\u00c4\u00c4\u00c4\u00c4\u00c4");  // 16 bytes of UTF-8
  EXPECT_EQ(h.GetName(), u"\u00c4\u00c4\u00c4\u00c4\u00c4\u00c4\u00c4");
  EXPECT_EQ(h.GetNameBytes()[14], 0);
  h.SetName(u"ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(h.GetName(), u"ABCDEFGHIJKLMNO");
  EXPECT_EQ(h.GetNameBytes()[15], 0);
  h.SetName(u"ab");  // the old bytes do not stay behind the new name
  EXPECT_EQ(h.GetNameBytes()[2], 0);
  EXPECT_EQ(h.GetNameBytes()[3], 0);
}

TEST(VyFontTables, BoundsForcedOrRefused) {
  CVyFontPixelSubTables kerning(0, 127);
  EXPECT_TRUE(kerning.Add(127, false));
  EXPECT_TRUE(kerning.Add(130, true));
  EXPECT_EQ(kerning.GetEntries(), (std::vector<std::int32_t>{127, 0}));
  try {
    kerning.Add(0x80, false);
    FAIL() << "no exception";
  } catch (const CVyFontconverterException& e) {
    EXPECT_EQ(e.GetCode(), FontConvErrRange);
    EXPECT_NE(qel::Utf16ToUtf8(e.GetErrorMessage()).find("(0x80)"), std::string::npos);
  }
  EXPECT_EQ(kerning.GetCount(), 2u);

  CVyFontPositionTable positions(0, 32767);
  positions.AddRelative(0);
  positions.AddRelative(5);
  positions.AddRelative(0);
  positions.AddRelative(7);
  EXPECT_EQ(positions.GetEntries(), (std::vector<std::int32_t>{0, 5, 5, 12}));
  EXPECT_EQ(positions.GetByteSize(), 8u);
  positions.RemoveLast();
  EXPECT_EQ(positions.GetLast(), 5);
  EXPECT_THROW(positions.AddRelative(32763), CVyFontconverterException);

  // Signed tables read signed words; the others refuse what lies beyond their bounds.
  const std::uint8_t words[] = {0xFF, 0xFE, 0x00, 0x82};
  CVyFontPositionTable signedTable(-32768, 32767);
  EXPECT_TRUE(signedTable.Read(words, 4));
  EXPECT_EQ(signedTable.GetEntries(), (std::vector<std::int32_t>{-2, 130}));
  CVyFontPositionTable unsignedTable(0, 32767);
  EXPECT_THROW(unsignedTable.Read(words, 4), CVyFontconverterException);

  CVyFontVectorPositionTable vectors(0, 2147483647);
  const std::uint8_t wide[] = {0, 1, 0, 0, 0x80, 0, 0, 0};
  EXPECT_THROW(vectors.ReadAs(wide, 8, true), CVyFontconverterException);
  EXPECT_EQ(vectors.GetEntries(), (std::vector<std::int32_t>{0x10000}));
  EXPECT_FALSE(vectors.FitsShortEntries());
}

TEST(VyFontPixel, StrikePositionsKerningAndCells) {
  CGofFont::CharacterMap map;
  map[32] = Glyph(32, {"#####", "#...#"}, 1, 2, 6);
  map[33] = std::make_unique<CCharacterInfo>(33, 33);  // no bits: width 0
  map[34] = Glyph(34, {"#######", "#.....#"}, -2, 1, 9);
  map[35] = Glyph(35, {"#"}, 130, 1, 300);
  TextMetrics tm;
  tm.height = 4;
  tm.ascent = 3;
  tm.descent = 1;
  CVyFontPixel pixel;
  fonttest::Progress progress;
  progress.step = 1;
  ASSERT_TRUE(pixel.Build(&tm, &map, &progress));
  EXPECT_EQ(progress.calls, 4);
  EXPECT_EQ(pixel.GetPositions().GetEntries(), (std::vector<std::int32_t>{0, 5, 5, 12, 13}));
  EXPECT_EQ(pixel.GetRowBytes(), 2u);
  EXPECT_EQ(pixel.GetMaxWidth(), 7u);
  EXPECT_EQ(pixel.GetKerning().GetEntries(), (std::vector<std::int32_t>{1, 0, 0, 0}));
  EXPECT_EQ(pixel.GetWordKerning().GetEntries(), (std::vector<std::int32_t>{1, 0, 0, 130}));
  EXPECT_EQ(pixel.GetCellWidths().GetEntries(), (std::vector<std::int32_t>{6, 0, 11, 0}));
  EXPECT_EQ(pixel.GetWordCellWidths().GetEntries(), (std::vector<std::int32_t>{6, 0, 11, 300}));
  // The glyph tops stand ascent - origin y rows below the strike's top.
  const std::uint8_t* r0 = pixel.GetStrikeRow(0);
  const std::uint8_t* r1 = pixel.GetStrikeRow(1);
  const std::uint8_t* r2 = pixel.GetStrikeRow(2);
  EXPECT_EQ(r0[0], 0x00);
  EXPECT_EQ(r1[0], 0xF8);  // glyph 32 from column 0, origin y 2: row 1
  EXPECT_EQ(r2[0] & 0x88, 0x88);
  EXPECT_EQ(r2[0] & 0x07, 0x07);  // glyph 34 from column 5, origin y 1: row 2
  EXPECT_EQ(r2[1], 0xF8);          // ... to column 11, then glyph 35 at column 12
  EXPECT_EQ(pixel.GetSize(), 2u * 4 + 5 * 2 + 4 + 4);
  EXPECT_EQ(pixel.GetWordTablesSize(), 16u);

  // 17 columns take 4 bytes a row.
  CGofFont::CharacterMap wide;
  wide[40] = Glyph(40, {"#################"}, 0, 1, 17);
  CVyFontPixel p2;
  ASSERT_TRUE(p2.Build(&tm, &wide, nullptr));
  EXPECT_EQ(p2.GetRowBytes(), 4u);
  EXPECT_FALSE(p2.Build(nullptr, &wide, nullptr));
  EXPECT_FALSE(p2.Build(&tm, nullptr, nullptr));
}

TEST(VyFontPixel, StrikeGrowsByDoublingAndKeepsEveryGlyph) {
  // 700 glyphs of 3 columns: the strike is reallocated a few times, not once per glyph, and
  // every glyph stands where its position says.
  CGofFont::CharacterMap map;
  for (std::uint16_t p = 0; p < 700; ++p) map[p] = Glyph(p, {p % 2 ? "#.#" : "##."}, 0, 1, 3);
  TextMetrics tm;
  tm.height = tm.ascent = 1;
  CVyFontPixel pixel;
  ASSERT_TRUE(pixel.Build(&tm, &map, nullptr));
  EXPECT_EQ(pixel.GetColumns(), 2100u);
  EXPECT_EQ(pixel.GetRowBytes(), (2100u + 15) / 16 * 2);
  const std::uint8_t* row = pixel.GetStrikeRow(0);
  for (std::uint32_t p = 0; p < 700; ++p)
    for (std::uint32_t c = 0; c < 3; ++c) {
      const std::uint32_t x = 3 * p + c;
      const bool ink = (row[x / 8] >> (7 - x % 8)) & 1;
      EXPECT_EQ(ink, (p % 2 ? "#.#" : "##.")[c] == '#') << p << "/" << c;
    }
}

TEST(VyFontVectors, RecordsAndPositionsOfTheRuns) {
  CGofFont::CharacterMap map;
  map[65] = Glyph(65, {"###", "###", "###"}, 0, 3, 3);
  map[66] = Glyph(66, {"#..", "#..", "###"}, 0, 3, 3);
  map[67] = std::make_unique<CCharacterInfo>(67, 67);
  for (auto& [p, g] : map) ASSERT_TRUE(g->BuildRuns());
  CVyFontVectors v;
  ASSERT_TRUE(v.Build(&map, nullptr));
  ASSERT_EQ(v.GetRecords().size(), 3u);
  EXPECT_EQ(v.GetPositions().GetEntries(), (std::vector<std::int32_t>{0, 4, 12, 12}));
  EXPECT_EQ(v.GetMaxVectorCount(), 2u);
  EXPECT_EQ(v.GetSizeAs(true), 3u * 4 + 4 * 4);
  EXPECT_EQ(v.GetSizeAs(false), 3u * 4 + 4 * 2);
  std::vector<std::uint8_t> bytes(v.GetSizeAs(false));
  qel::CBasicIO io(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  v.WriteAll(io, false);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 0, 0, 4, 0, 12, 0, 12, 0, 0, 3, 3, 0, 0, 1, 3, 1, 2, 2, 1}));
}

TEST(VyFontObject, PageBitsChooseTheConvertedPositions) {
  qeltest::CaptureMessages messages;
  {
    fonttest::Progress progress;
    auto font = Convert({}, nullptr, &progress);
    const CVyFontHeader& h = *font->GetHeader();
    EXPECT_EQ(h.Word(kVyFirstCode), 32);
    EXPECT_EQ(h.Word(kVyLastCode), 127);
    EXPECT_EQ(h.Word(kVyBottomToBase), 32);
    EXPECT_EQ(font->GetPixel()->GetPositions().GetCount(), 98u);
    EXPECT_EQ(font->GetPixel()->GetKerning().GetCount(), 97u);
    EXPECT_EQ(font->GetPixel()->GetCellWidths().GetCount(), 97u);
    EXPECT_NE(font->GetCharacter(768), nullptr);  // the box, the 97th glyph
    const auto& pos = font->GetPixel()->GetPositions().GetEntries();
    EXPECT_EQ(static_cast<std::uint32_t>(pos[97] - pos[96]), font->GetCharacter(48)->GetMetrics().blackBoxX);
    EXPECT_EQ(progress.lower, 0);
    EXPECT_EQ(progress.upper, 96);
    EXPECT_EQ(progress.moved, 96);  // the tables' steps no longer move the bar
    EXPECT_GT(progress.calls, 96);
    EXPECT_EQ(progress.step, 0);
    EXPECT_EQ(font->Serialize(nullptr, 0), font->GetFileSize());
    EXPECT_EQ(h.Dword(kVyPositionOffset), 76 + font->GetPixel()->GetBitmapSize());
    EXPECT_EQ(h.Dword(kVyCellOffset), h.Dword(kVyKerningOffset) + 97);
    EXPECT_EQ(h.Word(kVyRowBytes), font->GetPixel()->GetRowBytes());
    EXPECT_EQ(font->GetFontNumber(), 1024 + h.Word(kVyAscent));
    EXPECT_EQ(font->GetFontIndex(), 1);
    VyZgrRecord zgr{};
    font->MakeZgrRecord(&zgr);
    EXPECT_EQ(zgr, (VyZgrRecord{60, h.Word(kVyAscent), h.GetNumberWord(), 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0}));
  }
  {
    ConvertOptions o;
    o.compatibility = true;
    auto font = Convert(o);
    EXPECT_EQ(font->GetFirstCode(), 33);
    VyZgrRecord zgr{};
    font->MakeZgrRecord(&zgr);
    EXPECT_EQ(zgr[6], 1);
  }
  {
    ConvertOptions o;
    o.pageBits = kFontPage0 | kFontPage2;
    auto font = Convert(o);
    EXPECT_EQ(font->GetHeader()->Word(kVyLastCode), 511);
    const auto& pos = font->GetPixel()->GetPositions().GetEntries();
    for (int p = 256; p < 384; ++p) EXPECT_EQ(pos[p - 32 + 1], pos[p - 32]) << p;  // empty glyphs
    EXPECT_GT(pos[449 - 32 + 1], pos[449 - 32]);
    EXPECT_GT(pos[200 - 32 + 1], pos[200 - 32]);
  }
  {
    ConvertOptions o;
    o.first = 65;
    o.last = 90;
    auto font = Convert(o);
    for (std::uint16_t p = 32; p < 128; ++p)
      EXPECT_EQ(font->GetCharacter(p)->GetBitsSize() != 0, p >= 65 && p <= 90 && p != 32) << p;
  }
  EXPECT_TRUE(messages.empty());
}

TEST(VyFontObject, VectorModesAndTheThreshold) {
  ConvertOptions o;
  o.vectorMode = 1;
  auto font = Convert(o);
  EXPECT_TRUE(font->GetFlags() & kVyFlagVectors);
  const int most = static_cast<int>(font->GetMaxVectorCount());
  ASSERT_GT(most, 1);
  font->ApplyVectorMode(2, most - 1);
  EXPECT_TRUE(font->GetFlags() & kVyFlagVectors);
  font->ApplyVectorMode(2, most);
  EXPECT_FALSE(font->GetFlags() & kVyFlagVectors);
  font->ApplyVectorMode(1, 0);
  EXPECT_TRUE(font->GetFlags() & kVyFlagVectors);
  font->ApplyVectorMode(0, 0);
  EXPECT_FALSE(font->GetFlags() & kVyFlagVectors);
  EXPECT_EQ(font->GetFileSize(), font->Serialize(nullptr, 0));
}

TEST(VyFontObject, QueriesWithoutParts) {
  CVyFont font;
  EXPECT_EQ(font.GetFontNumber(), -1);
  EXPECT_EQ(font.GetFontIndex(), -1);
  EXPECT_EQ(font.GetAscent(), -1);
  EXPECT_EQ(font.GetFirstCode(), -1);
  EXPECT_EQ(font.GetFlags(), 0);
  EXPECT_EQ(font.GetHeaderName(), u"");
  EXPECT_EQ(font.GetMaxVectorCount(), 0u);
  EXPECT_EQ(font.GetFileSize(), 0u);
  EXPECT_EQ(font.Serialize(nullptr, 0), 0u);
  EXPECT_FALSE(font.WriteBinary(u"/tmp/never-written"));
  EXPECT_FALSE(font.WriteSource(u"/tmp/never-written"));
  EXPECT_EQ(font.ConvertFromTrueType(nullptr, false, 0, 0xFFFF, 0, nullptr), FontConvErrFailed);
  EXPECT_FALSE(font.ExportVyNet(nullptr, nullptr, nullptr));
  EXPECT_FALSE(font.ImportVyNet(nullptr, nullptr));
}

TEST(VyFontObject, FontNumberWord) {
  auto font = Convert({});
  const int ascent = font->GetAscent();
  font->SetFontNumber(60);
  EXPECT_EQ(font->GetFontNumber(), 1024 + ascent);
  EXPECT_EQ(font->GetFontIndex(), 1);
  font->SetFontNumber(78);
  EXPECT_EQ(font->GetFontNumber(), static_cast<std::int16_t>(19 * 1024 + ascent));
  EXPECT_EQ(font->GetFontIndex(), 19);
  font->SetName(u"Neu");
  EXPECT_EQ(font->GetHeaderName(), u"Neu");
}

// Every combination of the optional parts reads back into the same bytes, and a rename
// (name and number changed, the file written again) keeps every table.
TEST(VyFontObject, ImagesReadBackByteForByte) {
  struct Case {
    int vectorMode;
    bool longVectors, wordTables;
  };
  for (const Case& c : {Case{0, false, false}, Case{1, false, false}, Case{1, true, false}, Case{0, false, true},
                        Case{1, false, true}, Case{1, true, true}}) {
    SCOPED_TRACE(std::to_string(c.vectorMode) + std::to_string(c.longVectors) + std::to_string(c.wordTables));
    ConvertOptions o;
    o.vectorMode = c.vectorMode;
    o.longVectors = c.longVectors;
    o.wordTables = c.wordTables;
    o.pageBits = kFontPage0;
    auto font = Convert(o);
    const std::vector<std::uint8_t> image = font->GetImage();
    ASSERT_EQ(image.size(), font->GetFileSize());
    CVyFont back;
    ASSERT_TRUE(back.LoadFromBuffer(image.data(), static_cast<std::uint32_t>(image.size())));
    EXPECT_EQ(back.GetImage(), image);
    EXPECT_EQ(back.GetFlags(), font->GetFlags());
    if (c.wordTables) {
      EXPECT_EQ(back.GetPixel()->GetWordKerning().GetEntries(), font->GetPixel()->GetWordKerning().GetEntries());
      EXPECT_EQ(back.GetPixel()->GetWordCellWidths().GetEntries(),
                font->GetPixel()->GetWordCellWidths().GetEntries());
    }
    if (c.vectorMode) {
      EXPECT_EQ(back.GetMaxVectorCount(), font->GetMaxVectorCount());
    }

    back.SetName(u"Umbenannt");
    back.SetFontNumber(61);
    std::vector<std::uint8_t> renamed = back.GetImage();
    ASSERT_EQ(renamed.size(), image.size());
    EXPECT_EQ(std::string(renamed.begin(), renamed.begin() + 10), std::string("Umbenannt\0", 10));
    EXPECT_EQ(Be16(renamed, 16), 2 * 1024 + font->GetAscent());
    EXPECT_TRUE(std::equal(renamed.begin() + 18, renamed.end(), image.begin() + 18));
  }
}

TEST(VyFontObject, DamagedImagesAreRefused) {
  ConvertOptions o;
  o.vectorMode = 1;
  o.wordTables = true;
  auto font = Convert(o);
  const std::vector<std::uint8_t> image = font->GetImage();
  CVyFont probe;
  // Every image cut short is refused, down to the header.
  for (std::size_t n = 0; n < image.size(); n += (n < 200 || n + 200 > image.size()) ? 1 : 97)
    EXPECT_FALSE(probe.LoadFromBuffer(image.data(), static_cast<std::uint32_t>(n))) << n;
  EXPECT_FALSE(probe.LoadFromBuffer(nullptr, 1000));
  // A Tza font of any length.
  std::vector<std::uint8_t> tza = image;
  std::copy(kTzaFontMark, kTzaFontMark + 4, tza.begin() + 32);
  EXPECT_FALSE(probe.LoadFromBuffer(tza.data(), static_cast<std::uint32_t>(tza.size())));
  // Codes that run backwards, offsets beyond the file, a position beyond 32767.
  std::vector<std::uint8_t> bad = image;
  bad[0x16] = 0;
  bad[0x17] = 0;
  EXPECT_FALSE(probe.LoadFromBuffer(bad.data(), static_cast<std::uint32_t>(bad.size())));
  bad = image;
  bad[0x44] = 0x7F;
  EXPECT_FALSE(probe.LoadFromBuffer(bad.data(), static_cast<std::uint32_t>(bad.size())));
  bad = image;
  bad[Be32(image, 0x40) + 2] = 0x80;
  EXPECT_FALSE(probe.LoadFromBuffer(bad.data(), static_cast<std::uint32_t>(bad.size())));
  // A 76-byte header alone with no table offsets is a font without glyphs.
  std::vector<std::uint8_t> header(image.begin(), image.begin() + 76);
  for (int at : {0x3C, 0x40, 0x44, 0x48}) std::fill(header.begin() + at, header.begin() + at + 4, 0);
  header[0x12] = header[0x13] = 0;
  EXPECT_TRUE(probe.LoadFromBuffer(header.data(), 76));
  EXPECT_FALSE(probe.LoadFromBuffer(header.data(), 75));
}

TEST(VyFontObject, WritingReportsWhatTheWriteGave) {
  qeltest::TempDir dir;
  qeltest::CaptureMessages messages;
  auto font = Convert({});
  EXPECT_TRUE(font->WriteBinary(qel::Utf8ToUtf16(dir.file("fnt00060"))));
  EXPECT_EQ(fonttest::ReadBytes(dir.file("fnt00060")).size(), font->GetFileSize());
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(font->WriteBinary(qel::Utf8ToUtf16(dir.file("missing/fnt00060"))));
  EXPECT_EQ(messages.count(), 1u);
  EXPECT_FALSE(font->WriteSource(qel::Utf8ToUtf16(dir.file("missing/font.c"))));
  EXPECT_EQ(messages.count(), 2u);
  CVyFont back;
  EXPECT_TRUE(back.ReadFile(qel::Utf8ToUtf16(dir.file("fnt00060"))));
  EXPECT_EQ(back.GetImage(), font->GetImage());
  EXPECT_FALSE(back.ReadFile(qel::Utf8ToUtf16(dir.str() + "/")));
  EXPECT_FALSE(back.ReadFile(qel::Utf8ToUtf16(dir.file("absent"))));
  EXPECT_EQ(messages.count(), 3u);
}

// The exchange layer fills the VyNet interface; the font chooses the writer mode.
TEST(VyFontObject, VyNetGoesThroughTheCommandList) {
  struct Recorder : CVyFontCommandList {
    VyNetWriterMode mode = VyNetWriterMode::kRead;
    std::vector<std::uint8_t> image;
    bool WriteFont(VyNetWriterMode m, const CVyFont& font, qel::CProgressControl*) override {
      mode = m;
      image = font.GetImage();
      return true;
    }
    bool ReadFont(CVyFont& font, qel::CProgressControl*) override {
      return font.LoadFromBuffer(image.data(), static_cast<std::uint32_t>(image.size()));
    }
  } list;
  auto font = Convert({});
  VyNetTarget device{kDeviceVy, 3};
  EXPECT_TRUE(font->ExportVyNet(&list, &device, nullptr));
  EXPECT_EQ(list.mode, VyNetWriterMode::kWrite);
  device.transferKind = 1;
  EXPECT_TRUE(font->ExportVyNet(&list, &device, nullptr));
  EXPECT_EQ(list.mode, VyNetWriterMode::kWriteDevice);
  device = VyNetTarget{kDeviceQo, 3};
  EXPECT_TRUE(font->ExportVyNet(&list, &device, nullptr));
  EXPECT_EQ(list.mode, VyNetWriterMode::kWriteDevice);
  CVyFont imported;
  EXPECT_TRUE(imported.ImportVyNet(&list, nullptr));
  EXPECT_EQ(imported.GetImage(), font->GetImage());
}

TEST(FontCText, TheBufferGrowsUntilTheTextFits) {
  auto font = Convert({});
  const auto dump = [&](qel::CBasicIO& io) {
    io.Finish("HEADER", true);
    font->GetHeader()->Dump(io);
    io.Finish("PIXEL", true);
    font->GetPixel()->Dump(io);
  };
  const std::string roomy = BuildFontCText(dump, 64ull << 20);
  ASSERT_GT(roomy.size(), 6u * font->GetFileSize());
  for (std::uint64_t first : {0ull, 100ull, 5000ull, static_cast<unsigned long long>(roomy.size())})
    EXPECT_EQ(BuildFontCText(dump, first), roomy) << first;
  EXPECT_EQ(CIdentifierPart(u"Thai 16-b\u00e4_x9"), "Thai_16_b__x9");
}

}  // namespace
