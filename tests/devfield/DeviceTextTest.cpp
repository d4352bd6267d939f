// Texts between the designer and the devices of every family, and the code-page helpers.
#include <gtest/gtest.h>

#include <string>

#include "devfield/text/DeviceText.h"
#include "devfield/text/GofUtils.h"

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
  EXPECT_EQ(out, "1\x80" "2?3");
  struct Case {
    const char* what;
    std::string ry;
    int ryPage;
    bool whole;
    std::string bank;
  } cases[] = {
      {"West European letters keep their DOS codes", "K\x84se \x99l \xE1", 0, true, "K\x84se \x99l \xE1"},
      {"Spanish and French pages are the first page", "Ni\xA4o \x87" "a", 2, true, "Ni\xA4o \x87" "a"},
      {"euro sign", "1,99\xC1", 0, true, "1,99\xD5"},
      {"euro sign on the Cyrillic page", "\xC1", 3, true, "\xD5"},
      {"frame symbols move to the symbol codes", "\xB0\xBB\xBC\xBF\xC0", 0, true, "\x13\x14\x15\x16\x17"},
      {"the Ry line is the DOS line", "\xB9", 5, true, "\xC4"},
      {"two Ry symbols have no code there", "\xB3\xBA", 0, false, "??"},
      {"Cyrillic letters have no code there", "\xA1\xA3", 3, false, "??"},
      {"Central European letters: those the page shares", "\xA0\x82\x81\xA5", 4, false, "\xA0\x82\x81?"},
      {"Greek letters have no code there", "\x80\x81", 5, false, "??"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertDeviceTextBank(c.ry, c.ryPage, &out), c.whole) << c.what;
    EXPECT_EQ(out, c.bank) << c.what;
  }
}

// Texts of every script a family has, to the device and back: letters that look like Latin
// ones come back as those, every other character as itself.
TEST(DeviceText, ScriptsToTheDeviceAndBack) {
  struct Case {
    const char* what;
    DeviceType type;
    FontPage page;
    std::u16string text;
    std::string bytes;
    std::u16string back;
  } cases[] = {
      {"Qo Cyrillic", kDeviceQo, 1, u"Москва Ёж 5€", "Moc\xE8\xE1" "a \xA8\xE4 5\x93", u"Mocкв" u"a Ёж 5€"},
      {"Qo Cyrillic capitals", kDeviceQo, 1, u"БОРЩ ЯГОДА", "\xC0OP\xCE \xD4\xC1O\xC2" "A", u"БOPЩ ЯГOДA"},
      {"Fe2 Cyrillic", kDeviceFe2, 1, u"Цена", "\xCB" "e\xEB" "a", u"Цeнa"},
      {"Vy Cyrillic", kDeviceVy, 1, u"Москва", "Moc\xEA\xE2" "a", u"Mocкв" u"a"},
      {"Qo Greek", kDeviceQo, 3, u"Τιμή €", "\xD4\xE9\xEC\xDE \x80", u"Τιμή €"},
      {"Vy Greek shares Latin capitals", kDeviceVy, 3, u"ΤΙΜΗ", "TIMH", u"TIMH"},
      {"label printer Greek", kDeviceLabelPrinter, 3, u"Ωμέγα", "\xD9\xEC\xDD\xE3\xE1", u"Ωμέγα"},
      {"Ry West European", kDeviceRy, 0, u"Käse Ø€", "K\x84se \x9D\xC1", u"Käse Ø€"},
      {"Ry Cyrillic", kDeviceRy, 1, u"Хлеб", "X\xD0" "e\xA2", u"Xлeб"},
      {"Ry Central European", kDeviceRy, 2, u"Łódź", "\x9D\xA2" "d\xAB", u"Łódź"},
      {"Ry Greek", kDeviceRy, 3, u"Ψωμί", "\x96\xE0\xA3\xE5", u"Ψωμί"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes;
    std::size_t length = 0;
    EXPECT_TRUE(UnicodeToDeviceText(c.text, c.type, c.page, &bytes, &length));
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(length, c.bytes.size() + 1);
    EXPECT_EQ(DeviceTextToUnicode(c.type, c.page, bytes), c.back);
  }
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
