// Texts between the designer and the devices of every family, and the code-page helpers.
#include <gtest/gtest.h>

#include <string>

#include "devres/text/DeviceText.h"
#include "devres/text/GofUtils.h"

namespace {

const struct {
  DeviceType type;
  FontType set;
} kFamilies[] = {{kDeviceQo, kFontTypeQo},       {kDeviceFe2, kFontTypeQo},
                 {kDeviceTzaChina, kFontTypeQo}, {kDeviceTzaKorea, kFontTypeQo},
                 {kDeviceTzaThailand, kFontTypeQo}, {kDeviceVy, kFontTypeVy},
                 {kDeviceLabelPrinter, kFontTypeVy}, {kDeviceRy, kFontTypeRy},
                 {256, kFontType256},             {0, kFontTypeVy},
                 {4, kFontTypeVy}};

TEST(DeviceText, FontTypeOfEveryFamily) {
  for (const auto& f : kFamilies) EXPECT_EQ(GetFontType(f.type), f.set) << f.type;
}

// Every character of every page comes back from the device as itself, coded at the first
// code that holds it (a look-alike Latin letter counts as the character it stands for).
TEST(DeviceText, RoundTripOfEveryFamilyAndPage) {
  for (const auto& f : kFamilies) {
    const FontTypeTable* set = FindFontTypeTable(f.set);
    for (int page = 0; page < set->pageCount; ++page) {
      const std::uint16_t* entries = set->Page(page);
      for (int b = 0x80; b < 0x100; ++b) {
        const char16_t ch = entries[b];
        if (ch == 0) continue;
        std::string bytes;
        std::size_t length = 0;
        ASSERT_TRUE(UnicodeToDeviceText(std::u16string(1, ch), f.type, static_cast<FontPage>(page), &bytes,
                                        &length))
            << f.type << " page " << page << " byte " << b;
        ASSERT_EQ(bytes.size(), 1u);
        EXPECT_EQ(length, 2u);
        const auto code = static_cast<std::uint8_t>(bytes[0]);
        EXPECT_LE(code, b);
        EXPECT_EQ(entries[code], ch);
        for (int lower = 0; lower < code; ++lower) EXPECT_NE(entries[lower], ch);
        if (code >= 0x80) { EXPECT_EQ(DeviceTextToUnicode(f.type, static_cast<FontPage>(page), bytes), std::u16string(1, ch)); }
      }
      const std::string ascii = "Preis 1,99 EUR";
      std::string bytes;
      EXPECT_TRUE(UnicodeToDeviceText(u"Preis 1,99 EUR", f.type, static_cast<FontPage>(page), &bytes));
      EXPECT_EQ(bytes, ascii);
      EXPECT_EQ(DeviceTextToUnicode(f.type, static_cast<FontPage>(page), ascii), u"Preis 1,99 EUR");
    }
  }
}

TEST(DeviceText, LineEndsAndMissingCharacters) {
  for (const auto& f : kFamilies) {
    if (f.set == kFontType256) continue;  // its set gives the line end no code
    EXPECT_EQ(DeviceTextToUnicode(f.type, 0, "A\nB"), u"A\r\nB") << f.type;
    std::string bytes;
    std::size_t length = 0;
    EXPECT_TRUE(UnicodeToDeviceText(u"A\r\nB", f.type, 0, &bytes, &length));
    EXPECT_EQ(bytes, "A\nB");
    EXPECT_EQ(length, 4u);
  }
  std::string bytes;
  EXPECT_FALSE(UnicodeToDeviceText(u"Цена 5", kDeviceVy, 0, &bytes));
  EXPECT_EQ(bytes, "???? 5");
  // Cyrillic letters that look like Latin ones share the Latin codes and come back as those.
  EXPECT_TRUE(UnicodeToDeviceText(u"Цена 5", kDeviceVy, 1, &bytes));
  EXPECT_EQ(bytes, "\xD6" "e\xED" "a 5");
  EXPECT_EQ(DeviceTextToUnicode(kDeviceVy, 1, bytes), u"Цeнa 5");
  // A page the set does not have: what came before it stays.
  EXPECT_FALSE(UnicodeToDeviceText(u"AÄB", kDeviceRy, 4, &bytes));
  EXPECT_EQ(bytes, "A");
  // Codes without character come back as blanks; a zero byte ends the text.
  EXPECT_EQ(DeviceTextToUnicode(kDeviceQo, 0, std::string_view("A\x85" "B\0C", 5)), u"A B");
  EXPECT_EQ(DeviceTextToUnicode(kDeviceRy, 0, "\xC1 \xB9"), u"€ ─");
}

TEST(DeviceText, RyTextIntoTheSetOfType256) {
  std::string out = "old";
  EXPECT_TRUE(ConvertDeviceTextBank("Preis 1,99", 0, &out));
  EXPECT_EQ(out, "Preis 1,99");
  EXPECT_TRUE(ConvertDeviceTextBank(std::string_view("AB\0CD", 5), 4, &out));
  EXPECT_EQ(out, "AB");
  // Characters the set lacks become '?' and the text goes on; a line end is no character
  // there and must not cut the text.
  EXPECT_FALSE(ConvertDeviceTextBank("1\x80" "2\n3", 1, &out));
  EXPECT_EQ(out, "1?2?3");
  EXPECT_FALSE(ConvertDeviceTextBank("\xC1", 3, &out));
  EXPECT_EQ(out, "?");
}

TEST(DeviceText, MultiByteToWide) {
  std::u16string out = u"old";
  EXPECT_EQ(MultiByteToWideAlloc("Gr\xFC\xDF" "e \x80", &out, 1252), 8u);
  EXPECT_EQ(out, u"Grüße €");
  EXPECT_EQ(MultiByteToWideAlloc("Gr\xFC\xDF" "e", &out, kCodePageAnsi), 6u);
  EXPECT_EQ(MultiByteToWideAlloc("\x8E", &out, kCodePageOem), 2u);
  EXPECT_EQ(out, u"Ä");
  EXPECT_EQ(MultiByteToWideAlloc("\xD0\x91\xE2\x82\xAC", &out, kCodePageUtf8), 3u);
  EXPECT_EQ(out, u"Б€");
  EXPECT_EQ(MultiByteToWideAlloc("", &out, 1252), 1u);
  EXPECT_EQ(out, u"");
  EXPECT_EQ(MultiByteToWideAlloc(nullptr, &out, 1252), 0u);
  EXPECT_EQ(MultiByteToWideAlloc("abc", &out, 936), 0u);
  EXPECT_EQ(out, u"");
}

TEST(DeviceText, WideToMultiByte) {
  std::string out = "old";
  EXPECT_EQ(WideToMultiByteAlloc(u"", &out, 1252), 1u);
  EXPECT_EQ(out, "");
  EXPECT_EQ(WideToMultiByteAlloc(u"a\r\nÄ\r\n", &out, kCodePageUtf8), 6u);
  EXPECT_EQ(out, "a\n\xC3\x84\n");
  EXPECT_EQ(WideToMultiByteAlloc(u"€Ä\rБ", &out, kCodePageAnsi), 5u);
  EXPECT_EQ(out, "\x80\xC4\r?");
  const char hash = '#';
  EXPECT_EQ(WideToMultiByteAlloc(u"Б?", &out, 1252, &hash), 3u);
  EXPECT_EQ(out, "#?");
  EXPECT_EQ(WideToMultiByteAlloc(u"Ä€", &out, 850), 3u);
  EXPECT_EQ(out, "\x8E?");
  EXPECT_EQ(WideToMultiByteAlloc(nullptr, &out, 1252), 0u);
  EXPECT_EQ(WideToMultiByteAlloc(u"abc", &out, 936), 0u);
  EXPECT_EQ(out, "");
}

}  // namespace
