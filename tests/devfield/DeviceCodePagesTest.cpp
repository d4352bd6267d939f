// Built-in device character sets and code-page tables: the families' sets against the
// engine's code tables, the other sets against iconv, the device's own codes, and the
// single-character conversions of CGofUtils.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "devres/IconvText.h"
#include "devfield/text/DeviceCodePages.h"
#include "devfield/text/GofUtils.h"
#include "engine/font/CodeTables.h"

namespace {

using devrestest::IconvByte;

// The sets of the families the engine draws are its code tables, page for page: one source.
TEST(DeviceCodePages, FamilySetsAreTheEnginesCodeTables) {
  // Each row pairs a set with its engine table number and its page count. The numbers are not
  // consecutive: Ry uses table 3, so an engine table cannot be derived by counting through the
  // sets.
  const struct {
    FontType type;
    int engineTable;
    int pages;
  } sets[] = {{kFontTypeQo, 0, 5}, {kFontTypeVy, 1, 5}, {kFontTypeRy, 3, 4}};
  for (const auto& s : sets) {
    EXPECT_EQ(EngineCodeTableOf(s.type), s.engineTable);
    const FontTypeTable* t = FindFontTypeTable(s.type);
    // The ASSERT checks end the test before a null table or page is read in the byte loop.
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->pageCount, s.pages);
    for (int page = 0; page < s.pages; ++page) {
      const std::uint16_t* engine = CodeTablePage(s.engineTable, page);
      ASSERT_NE(engine, nullptr);
      for (int b = 0; b < 256; ++b)
        ASSERT_EQ(t->Page(page)[b], engine[b]) << "set " << s.type << " page " << page << " byte " << b;
    }
  }
  // -1 means that a type has no engine table. The sparse set and the set of type 256 do exist as
  // device sets, while type 5 has no set at all.
  EXPECT_EQ(EngineCodeTableOf(kFontTypeSparse), -1);
  EXPECT_EQ(EngineCodeTableOf(kFontType256), -1);
  EXPECT_EQ(EngineCodeTableOf(5), -1);
}

// The set of device type 256: no character at 0x00-0x0F, its symbols at 0x10-0x1F, ASCII, and
// the DOS West European page with the euro sign above.
TEST(DeviceCodePages, SetOfType256) {
  const FontTypeTable* t = FindFontTypeTable(kFontType256);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->pageCount, 3);
  for (int b = 0; b < 256; ++b) {
    // Three ranges decide the expected entry: 0x05 gives 0, 0x13 gives 0xE013, and 0xD5 is looked
    // up in IBM858 and gives 0x20AC. The same value is expected on all three pages, so the page
    // number makes no difference for this set.
    const std::uint16_t want = b < 0x10 ? 0 : b < 0x20 ? 0xE000 + b : IconvByte("IBM858", b);
    for (int page = 0; page < 3; ++page) EXPECT_EQ(t->Page(page)[b], want) << page << " " << b;
  }
  EXPECT_EQ(t->Page(0)[0xD5], 0x20AC);
}

// Set 2: the letters of the Vy pages 0 to 3 and nothing else, its fifth page empty.
TEST(DeviceCodePages, SparseSet) {
  const FontTypeTable* t = FindFontTypeTable(kFontTypeSparse);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->pageCount, 5);
  // The index is the page number. Page 4 has no charset here because it is checked for being empty
  // further down.
  const char* charsets[] = {"CP1252", "CP1251", "CP1250", "CP1253"};
  for (int page = 0; page < 4; ++page) {
    // Empty entries are skipped in the loop, so a page of zeros above 0x7F would pass the
    // comparison. The count of letters rules that out.
    int letters = 0;
    for (int b = 0; b < 256; ++b) {
      const std::uint16_t entry = t->Page(page)[b];
      if (b < 0x80) {
        EXPECT_EQ(entry, b);
        continue;
      }
      if (entry == 0) continue;
      ++letters;
      EXPECT_EQ(entry, IconvByte(charsets[page], b)) << charsets[page] << " " << b;
    }
    EXPECT_GT(letters, 50) << charsets[page];
  }
  // The rows with entry 0 are bytes whose charset does have a character, but not a letter: in
  // CP1252 0x80 is the euro sign, 0xA3 the pound sign and 0xD7 the multiplication sign.
  const struct {
    int page, byte;
    std::uint16_t entry;
  } telling[] = {{0, 0xC4, u'Ä'}, {0, 0x80, 0}, {0, 0xA3, 0}, {0, 0xD7, 0}, {1, 0xC1, u'Б'},
                 {1, 0xB9, 0},    {2, 0x8A, u'Š'}, {3, 0xE1, u'α'}, {3, 0xB4, 0}};
  for (const auto& c : telling) EXPECT_EQ(t->Page(c.page)[c.byte], c.entry) << c.page << " " << c.byte;
  for (int b = 0; b < 256; ++b) EXPECT_EQ(t->Page(4)[b], 0) << b;

  const CGofUtils u;
  std::uint8_t code = 0;
  EXPECT_EQ(u.UnicodeToChar(u'A', kFontTypeSparse, 4, &code), 0);  // ASCII goes through page 0
  EXPECT_EQ(code, 'A');
  // Page 4 exists but is empty, so the result is ErrNoMapping and not ErrNoCodeTable, which stands
  // for a missing page or set. The euro sign fails on page 0 in the same way because it is no
  // letter.
  EXPECT_EQ(u.UnicodeToChar(u'Ä', kFontTypeSparse, 4, &code), ErrNoMapping);
  EXPECT_EQ(u.UnicodeToChar(u'€', kFontTypeSparse, 0, &code), ErrNoMapping);
}

TEST(DeviceCodePages, FirstPagesKeepAsciiAndTheSetsHaveTheirPages) {
  const struct {
    FontType type;
    int pages;
  } sets[] = {{kFontTypeQo, 5}, {kFontTypeVy, 5}, {kFontTypeSparse, 5}, {kFontType256, 3}, {kFontTypeRy, 4}};
  for (const auto& s : sets) {
    const FontTypeTable* t = FindFontTypeTable(s.type);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pageCount, s.pages);
    // Page numbers run from 0 to pageCount - 1, and the neighbour on either side gives null
    // instead of reading outside the table.
    EXPECT_EQ(t->Page(s.pages), nullptr);
    EXPECT_EQ(t->Page(-1), nullptr);
    // Type 256 is left out because its codes below 0x20 hold 0 or symbols from 0xE010 on, so its
    // first page is not plain ASCII.
    if (s.type == kFontType256) continue;
    for (int b = 0; b < 0x80; ++b) EXPECT_EQ(t->Page(0)[b], b) << s.type;
  }
  EXPECT_EQ(FindFontTypeTable(5), nullptr);
}

TEST(DeviceCodePages, TellingEntriesOfTheQoSet) {
  const FontTypeTable* qo = FindFontTypeTable(kFontTypeQo);
  // This gap is what makes 0x85 on page 0 of the Qo set the code without a character in the
  // CGofUtils tests below.
  for (int b = 0x80; b <= 0x8F; ++b) EXPECT_EQ(qo->Page(0)[b], 0) << b;
  EXPECT_EQ(qo->Page(0)[0x93], 0x20AC);
  EXPECT_EQ(qo->Page(0)[0xA1], 0x00A1);
  // 0xE004 lies in the Unicode private use area, so this code stands for a device symbol and not
  // for a standard character.
  EXPECT_EQ(qo->Page(0)[0xA4], 0xE004);
  for (int b = 0xC0; b <= 0xCF; ++b) EXPECT_EQ(qo->Page(0)[b], b);
  EXPECT_EQ(qo->Page(1)[0xC0], 0x0411);
  EXPECT_EQ(qo->Page(1)[0xE0], 0x0431);
  EXPECT_EQ(qo->Page(1)[0x93], 0x20AC);
}

TEST(DeviceCodePages, CodePageTables) {
  // Code pages 1 to 4 hold the same table: ISO-8859-1 with the range 0x80 to 0x9F left empty.
  for (int n = 1; n <= 4; ++n) {
    const std::uint16_t* t = FindCodePageTable(n);
    ASSERT_NE(t, nullptr);
    for (int b = 0; b < 256; ++b)
      EXPECT_EQ(t[b], (b >= 0x80 && b <= 0x9F) ? 0 : IconvByte("ISO-8859-1", b)) << n << " " << b;
  }
  // These are the only bytes where table 5 departs from ISO-8859-5. Three are emptied and four
  // hold another character, such as 0xAD, where the soft hyphen becomes the plain hyphen 0x2D. The
  // other bytes, 0x80 to 0x9F included, must match iconv.
  const std::map<int, std::uint16_t> changes = {{0xA0, 0},      {0xF0, 0},      {0xFD, 0},
                                                {0xA2, 0x044C}, {0xAD, 0x002D}, {0xDF, 0x04EF},
                                                {0xF2, 0x0463}};
  const std::uint16_t* t5 = FindCodePageTable(5);
  ASSERT_NE(t5, nullptr);
  for (int b = 0; b < 256; ++b) {
    const auto c = changes.find(b);
    EXPECT_EQ(t5[b], c != changes.end() ? c->second : IconvByte("ISO-8859-5", b)) << std::hex << b;
  }
  EXPECT_EQ(FindCodePageTable(0), nullptr);
  EXPECT_EQ(FindCodePageTable(6), nullptr);
}

TEST(GofUtils, CharToUnicode) {
  const CGofUtils u;
  const struct {
    std::uint16_t code;
    FontType type;
    FontPage page;
    std::uint16_t result;
    char16_t ch;
  } cases[] = {
      {0x41, 9, 99, 0, u'A'},                        // below 0x80 needs no table
      {0xC4, kFontTypeVy, 0, 0, u'Ä'},
      {0xC1, kFontTypeVy, 1, 0, u'Б'},
      {0x85, kFontTypeQo, 0, ErrNoMapping, 0},         // the entry 0 is still stored
      {0x80, kFontTypeVy, 0, 0, u'€'},
      {0xC0, kFontTypeRy, 0, 0, 0xE017},
      {0xC0, kFontTypeQo, 5, ErrNoCodeTable, u'x'},   // left alone
      {0xC0, 5, 0, ErrNoCodeTable, u'x'},
      {0xC0, kFontTypeSparse, 4, ErrNoMapping, 0},      // its empty page
      {0x13, kFontType256, 0, 0, 0x13},               // below 0x80: itself
      {0xD5, kFontType256, 2, 0, u'€'},
      {0x141, kFontTypeVy, 0, ErrNoMapping, u'x'},    // beyond a page: never read
  };
  for (const auto& c : cases) {
    // The preset x shows whether the call wrote a character. A missing page or set leaves it, an
    // empty entry overwrites it with 0, and code 0x141 leaves it although the result is
    // ErrNoMapping as well.
    char16_t ch = u'x';
    EXPECT_EQ(u.CharToUnicode(c.code, c.type, c.page, &ch), c.result) << std::hex << c.code;
    EXPECT_EQ(ch, c.ch) << std::hex << c.code;
  }
  // The pointer for the character can be left out when only the result is wanted.
  EXPECT_EQ(u.CharToUnicode(0xC4, kFontTypeVy, 0), 0);
}

TEST(GofUtils, UnicodeToChar) {
  const CGofUtils u;
  // Page 7 does not exist in the Vy set, yet A still converts because ASCII is looked up on page
  // 0. With type 5 even A fails, since there is no set to look in.
  const struct {
    char16_t ch;
    FontType type;
    FontPage page;
    std::uint16_t result;
    std::uint8_t code;
  } cases[] = {
      {u'A', kFontTypeQo, 0, 0, 0x41},
      {u'A', kFontTypeVy, 7, 0, 0x41},            // ASCII goes through page 0
      {u'€', kFontTypeQo, 0, 0, 0x93},
      {u'€', kFontTypeVy, 0, 0, 0x80},
      {u'€', kFontTypeRy, 2, 0, 0xC1},
      {u'А', kFontTypeVy, 1, 0, 0x41},            // Cyrillic A shares the Latin glyph
      {u'Б', kFontTypeVy, 1, 0, 0xC1},
      {u'Б', kFontTypeQo, 1, 0, 0xC0},
      {u'Б', kFontTypeVy, 0, ErrNoMapping, 0xEE},
      {u'Б', kFontTypeVy, 5, ErrNoCodeTable, 0xEE},
      {u'A', 5, 0, ErrNoCodeTable, 0xEE},
      {0xE013, kFontType256, 1, 0, 0x13},             // a device symbol
      {0xE001, kFontType256, 0, ErrNoMapping, 0xEE},  // a Ry symbol the set lacks
      {u'€', kFontType256, 0, 0, 0xD5},
      {u'б', kFontTypeQo, 1, 0, 0xE0},
      {u'€', kFontTypeQo, 1, 0, 0x93},
      {0x0005, kFontType256, 0, ErrNoMapping, 0xEE},  // no character: never a zero byte
      {0x0000, kFontType256, 0, 0, 0x00},
  };
  for (const auto& c : cases) {
    // Every failing row expects 0xEE back, so a failed conversion must not touch the caller's
    // byte. CharToUnicode differs here: it stores 0 for an empty entry.
    std::uint8_t code = 0xEE;
    EXPECT_EQ(u.UnicodeToChar(c.ch, c.type, c.page, &code), c.result) << std::hex << int(c.ch);
    EXPECT_EQ(code, c.code) << std::hex << int(c.ch);
  }
}

TEST(GofUtils, StringsStopAtZeroCapacityOrMissingPage) {
  const CGofUtils u;
  std::u16string text;
  // The view is given its length of 3 so that the zero byte lies inside it. The conversion ends at
  // that byte and still reports success.
  EXPECT_EQ(u.StringToUnicode(std::string_view("A\0B", 3), kFontTypeVy, 0, text), 0);
  EXPECT_EQ(text, u"A");

  // The capacity goes in as a limit and comes back as the number of characters written. Here 2 of
  // 3 characters fit, and cutting the text is not an error.
  std::size_t capacity = 2;
  EXPECT_EQ(u.StringToUnicode("ABC", kFontTypeVy, 0, text, &capacity), 0);
  EXPECT_EQ(text, u"AB");
  EXPECT_EQ(capacity, 2u);

  // A code without a character does not stop the conversion: a filler takes its place, a blank
  // unless another is given, and ErrNoMapping is returned at the end. The literal is split because
  // B would otherwise be read as part of the hex escape.
  EXPECT_EQ(u.StringToUnicode("A\x85" "B", kFontTypeQo, 0, text), ErrNoMapping);
  EXPECT_EQ(text, u"A B");
  EXPECT_EQ(u.StringToUnicode("A\x85" "B", kFontTypeQo, 0, text, nullptr, u'#'), ErrNoMapping);
  EXPECT_EQ(text, u"A#B");
  // A missing page does stop it. A is below 0x80 and needs no table, so it is already in the text
  // when 0x85 asks for page 9.
  EXPECT_EQ(u.StringToUnicode("A\x85\xC4" "B", kFontTypeQo, 9, text), ErrNoCodeTable);
  EXPECT_EQ(text, u"A");

  std::string bytes;
  capacity = 10;
  // The limit of 10 is not reached, so the count of 7 comes back, with the replaced last letter
  // included.
  EXPECT_EQ(u.UnicodeToString(u"Grüße Б", kFontTypeVy, 0, bytes, &capacity, '?'), ErrNoMapping);
  EXPECT_EQ(bytes, "Gr\xFC\xDF" "e ?");
  EXPECT_EQ(capacity, 7u);
  EXPECT_EQ(u.UnicodeToString(u"AБB", kFontTypeVy, 0, bytes), ErrNoMapping);
  EXPECT_EQ(bytes, "A B");
  EXPECT_EQ(u.UnicodeToString(u"AБB", kFontTypeVy, 8, bytes), ErrNoCodeTable);
  EXPECT_EQ(bytes, "A");
}

TEST(GofUtils, CodePageTablesBetweenDeviceCodes) {
  const CGofUtils u;
  EXPECT_EQ(u.GetCodePageTable(5), FindCodePageTable(5));
  std::uint8_t byte = 0xEE;
  EXPECT_EQ(u.CharToCodePage(0xC4, kFontTypeVy, 0, 1, &byte), 0);
  EXPECT_EQ(byte, 0xC4);
  // The code goes through Unicode: 0xC1 on Vy page 1 is U+0411, which table 5 holds at 0xB1.
  EXPECT_EQ(u.CharToCodePage(0xC1, kFontTypeVy, 1, 5, &byte), 0);  // BE
  EXPECT_EQ(byte, 0xB1);
  EXPECT_EQ(u.CharToCodePage(0x80, kFontTypeVy, 0, 1, &byte), ErrNoMapping);  // euro sign
  // Here the first step already fails, since the device code has no character. For the euro sign
  // above it is the second step, as table 1 does not hold it.
  EXPECT_EQ(u.CharToCodePage(0x85, kFontTypeQo, 0, 1, &byte), ErrNoMapping);
  EXPECT_EQ(u.CharToCodePage(0xC4, kFontTypeVy, 0, 6, &byte), ErrNoCodeTable);
  EXPECT_EQ(u.CharToCodePage(0xC4, 5, 0, 1, &byte), ErrNoCodeTable);

  std::uint8_t code = 0xEE;
  EXPECT_EQ(u.CodePageToChar(0xB1, 5, kFontTypeVy, 1, &code), 0);
  EXPECT_EQ(code, 0xC1);
  EXPECT_EQ(u.CodePageToChar(0x41, 3, kFontTypeQo, 0, &code), 0);
  EXPECT_EQ(code, 0x41);
  // The byte is preset once for the four failing calls that follow, and none of them may change
  // it.
  code = 0xEE;
  EXPECT_EQ(u.CodePageToChar(0x85, 1, kFontTypeVy, 0, &code), ErrNoMapping);  // open byte
  EXPECT_EQ(u.CodePageToChar(0xA0, 5, kFontTypeVy, 0, &code), ErrNoMapping);
  // Byte 0xB1 does have a character in table 5, but that letter is on page 1 of the Vy set and not
  // on page 0.
  EXPECT_EQ(u.CodePageToChar(0xB1, 5, kFontTypeVy, 0, &code), ErrNoMapping);
  EXPECT_EQ(u.CodePageToChar(0x41, 7, kFontTypeVy, 0, &code), ErrNoCodeTable);
  EXPECT_EQ(code, 0xEE);
}

}  // namespace
