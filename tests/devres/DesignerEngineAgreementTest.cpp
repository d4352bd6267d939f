// The designer and the engine code text alike: every character that the designer codes on a
// page of a family, drawn by the engine with that family's code table and page, hits the
// glyph of that same character. The fixture font names its glyphs: each spells out in dots
// the UTF-16 code that the designer's page holds at its character index, as the font
// converter lays a device font out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devfield/text/DeviceCodePages.h"
#include "devfield/text/DeviceText.h"
#include "devfield/text/GofUtils.h"
#include "engine/font/CodeTables.h"
#include "engine/font/FontChr.h"
#include "engine/font/FontRegistry.h"
#include "engine/gr/GrString.h"
#include "engine/gr/GrTextStyle.h"
#include "foundation/TextConv.h"
#include "support/FixtureFonts.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/GrFixture.h"

namespace {

constexpr int kNameBits = 16;
constexpr int kGlyphWidth = kNameBits + 2;  // a frame dot on either side
constexpr std::uint16_t kSpareName = 0xFFFF;

// Row 0 marks the cell; row 1 holds the name, most significant bit first, between two dots.
qeltest::PixelGlyph NamedGlyph(std::uint16_t index, std::uint16_t name) {
  std::string bits = "#";
  for (int i = kNameBits - 1; i >= 0; --i) bits += (name >> i) & 1 ? '#' : '.';
  bits += '#';
  return qeltest::PixelGlyph{index, {std::string(kGlyphWidth, '#'), bits}};
}

// The engine's character index of device code b on a page (the font-page rule of pixel
// fonts: upper halves follow one another except in table 0).
std::uint16_t IndexOf(int b, int engineTable, int page) {
  return static_cast<std::uint16_t>(b > 127 && engineTable != 0 ? b + 128 * page : b);
}

qeltest::PixelFontSpec PageFont(std::uint16_t number, const std::uint16_t* entries, int engineTable,
                                int page) {
  qeltest::PixelFontSpec s;
  s.number = number;
  s.first = 0x21;
  s.last = IndexOf(0xFF, engineTable, page);
  s.rows = s.top = s.ascent = 2;
  s.descent = 0;
  for (int b = s.first; b < 0x80; ++b) s.glyphs.push_back(NamedGlyph(static_cast<std::uint16_t>(b), b));
  for (int b = 0x80; b < 0x100; ++b)
    if (entries[b]) s.glyphs.push_back(NamedGlyph(IndexOf(b, engineTable, page), entries[b]));
  s.glyphs.push_back(NamedGlyph(s.last + 1, kSpareName));  // the spare cell
  return s;
}

// The name of the glyph drawn at the left of the canvas, or -1 when no glyph is there.
int DrawnName(const grtest::Canvas& c) {
  const auto v = c.View();
  int left = 0;
  while (left < v.width && !v.dot(left, 0)) ++left;
  if (left + kGlyphWidth > v.width || !v.dot(left, 1) || !v.dot(left + kGlyphWidth - 1, 1)) return -1;
  int name = 0;
  for (int i = 0; i < kNameBits; ++i) name = name << 1 | (v.dot(left + 1 + i, 1) ? 1 : 0);
  return name;
}

struct Family {
  const char* what;
  DeviceType type;
};

TEST(DesignerEngineAgreement, EveryCodedCharacterDrawsItsOwnGlyph) {
  qeltest::TempDir dir;
  enginetest::RunningEngine engine{dir.str()};
  const Family families[] = {{"Qo", kDeviceQo}, {"Fe2", kDeviceFe2}, {"Tza", kDeviceTzaChina},
                             {"Vy", kDeviceVy}, {"label printer", kDeviceLabelPrinter}, {"Ry", kDeviceRy}};
  std::vector<qeltest::Bytes> fonts;  // registered fonts stay in place while the engine runs
  std::uint16_t number = 0x3001;
  int drawn = 0, pages = 0;
  for (const Family& f : families) {
    const FontType set = GetFontType(f.type);
    const int engineTable = EngineCodeTableOf(set);
    ASSERT_GE(engineTable, 0) << f.what;
    const FontTypeTable* table = FindFontTypeTable(set);
    ASSERT_NE(table, nullptr) << f.what;
    for (int page = 0; page < table->pageCount; ++page) {
      SCOPED_TRACE(std::string(f.what) + " page " + std::to_string(page));
      const std::uint16_t* entries = table->Page(page);
      fonts.push_back(qeltest::BuildPixelFont(PageFont(number, entries, engineTable, page)));
      ASSERT_EQ(FontRegister(0, 1, nullptr, fonts.back().data(), fonts.back().size()), kGofOk);
      ASSERT_EQ(FontSetCodePage(engineTable, page), kGofOk);
      for (int b = 0; b < 256; ++b) {
        const char16_t ch = entries[b];
        // The lower half counts where a look-alike letter stands for a Latin one.
        if (ch == 0 || (b < 0x80 && ch == b)) continue;
        std::string coded;
        ASSERT_TRUE(UnicodeToDeviceText(std::u16string(1, ch), f.type, static_cast<FontPage>(page), &coded))
            << std::hex << int(ch);
        const auto code = static_cast<std::uint8_t>(coded[0]);
        const int expected = code < 0x80 ? code : ch;

        grtest::Canvas canvas(kGlyphWidth + 4, 3);
        GrSetFont(&canvas.gc, static_cast<std::int16_t>(number));
        GrSetTextSize(&canvas.gc, 2);
        canvas.gc.fontPage = static_cast<std::int16_t>(page);
        ASSERT_EQ(GrStringAt(&canvas.gc, 255, qel::Utf16ToUtf8(std::u16string(1, ch)).c_str(), 0, 2), kGofOk)
            << std::hex << int(ch);
        EXPECT_EQ(DrawnName(canvas), expected)
            << "U+" << std::hex << int(ch) << " coded 0x" << int(code) << "\n" << canvas.Ascii();
        ++drawn;
      }
      ++number;
      ++pages;
    }
  }
  FontSetCodePage(0, 0);
  EXPECT_EQ(pages, 3 * 5 + 2 * 5 + 4);
  EXPECT_GT(drawn, pages * 90);  // nearly every upper-half code of every page
}

// The text that failed before the Qo Cyrillic page was one with the engine's: it converts
// whole, and the engine draws it with the glyphs of its own letters.
TEST(DesignerEngineAgreement, QoCyrillicText) {
  std::string bytes;
  ASSERT_TRUE(UnicodeToDeviceText(u"Москва", kDeviceQo, 1, &bytes));
  EXPECT_EQ(bytes, "Moc\xE8\xE1" "a");
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::uint8_t engineByte = 0;
    const char16_t ch = u"Москва"[i];
    ASSERT_EQ(CodeToDevice(ch, 0, 1, &engineByte), kGofOk);
    EXPECT_EQ(engineByte, static_cast<std::uint8_t>(bytes[i])) << i;
  }
}

}  // namespace
