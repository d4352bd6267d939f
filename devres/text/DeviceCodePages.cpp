#include "devres/text/DeviceCodePages.h"

#include <array>
#include <initializer_list>

#include "engine/font/CodeTables.h"

namespace {

using Page = std::array<std::uint16_t, 256>;

struct Change {
  std::uint8_t code;
  std::uint16_t value;
};

// The engine's code tables hold the published pages of the families; the designer's sets
// are built on them so that both read the same characters.
constexpr int kEngineQo = 0;
constexpr int kEngineVy = 1;
constexpr int kEngineRy = 3;

Page EnginePage(int table, int page, std::initializer_list<Change> changes = {}) {
  Page out{};
  if (const std::uint16_t* entries = CodeTablePage(table, page))
    for (int b = 0; b < 256; ++b) out[b] = entries[b];
  for (const Change& c : changes) out[c.code] = c.value;
  return out;
}

// Qo West Europe: the engine's page, which already holds the device's changes (nothing at
// 0x80-0x8F, the euro sign at 0x93, a device symbol in place of the currency sign).
Page QoWestEurope() { return EnginePage(kEngineQo, 0); }

// Qo Cyrillic: the device page does not follow a published layout (0xC0 holds BE, 0xE0 be);
// only the characters known for it are filled. The lower half shares the engine's Cyrillic
// page, whose look-alike Latin letters stand for Cyrillic ones.
Page QoCyrillic() {
  Page p = EnginePage(kEngineQo, 1);
  for (int b = 0x80; b <= 0xFF; ++b) p[b] = 0;
  p[0x93] = 0x20AC;
  p[0xC0] = 0x0411;
  p[0xE0] = 0x0431;
  return p;
}

// Ry: the DOS pages with nine codes replaced by the device's frame symbols and the euro sign.
Page RyPage(int page) {
  return EnginePage(kEngineRy, page,
                    {{0xB0, 0xE013}, {0xB3, 0xE001}, {0xB9, 0x2500}, {0xBA, 0xE00B}, {0xBB, 0xE014},
                     {0xBC, 0xE015}, {0xBF, 0xE016}, {0xC0, 0xE017}, {0xC1, 0x20AC}});
}

// DeviceType 256: ASCII from 0x20; 0x00-0x0F have no character. Its symbols at 0x10-0x1F and
// its upper half are not known and stay empty.
Page Page256() {
  Page p{};
  for (int b = 0x20; b < 0x80; ++b) p[b] = static_cast<std::uint16_t>(b);
  return p;
}

struct Sets {
  Page qo0 = QoWestEurope();
  Page qo1 = QoCyrillic();
  Page page256 = Page256();
  Page ry[4] = {RyPage(0), RyPage(1), RyPage(2), RyPage(3)};

  const std::uint16_t* qoPages[5] = {qo0.data(), qo1.data(), CodeTablePage(kEngineQo, 2),
                                     CodeTablePage(kEngineQo, 3), CodeTablePage(kEngineQo, 4)};
  const std::uint16_t* vyPages[5] = {CodeTablePage(kEngineVy, 0), CodeTablePage(kEngineVy, 1),
                                     CodeTablePage(kEngineVy, 2), CodeTablePage(kEngineVy, 3),
                                     CodeTablePage(kEngineVy, 4)};
  const std::uint16_t* pages256[3] = {page256.data(), page256.data(), page256.data()};
  const std::uint16_t* ryPages[4] = {ry[0].data(), ry[1].data(), ry[2].data(), ry[3].data()};

  FontTypeTable qo{qoPages, 5};
  FontTypeTable vy{vyPages, 5};
  FontTypeTable type256{pages256, 3};
  FontTypeTable ryTable{ryPages, 4};
};

const Sets& BuiltInSets() {
  static const Sets sets;
  return sets;
}

// ISO 8859-1 without the C1 controls.
Page Latin1Table() {
  Page p{};
  for (int b = 0; b < 256; ++b) p[b] = (b >= 0x80 && b <= 0x9F) ? 0 : static_cast<std::uint16_t>(b);
  return p;
}

// ISO 8859-5 with the changes of the device software.
Page CyrillicTable() {
  Page p = EnginePage(kEngineVy, 9, {{0xA0, 0}, {0xF0, 0}, {0xFD, 0}, {0xA2, 0x044C},
                                     {0xAD, 0x002D}, {0xDF, 0x04EF}, {0xF2, 0x0463}});
  for (int b = 0; b < 0x80; ++b) p[b] = static_cast<std::uint16_t>(b);  // no look-alikes here
  return p;
}

}  // namespace

const FontTypeTable* FindFontTypeTable(FontType type) {
  const Sets& s = BuiltInSets();
  switch (type) {
    case kFontTypeQo:
      return &s.qo;
    case kFontTypeVy:
      return &s.vy;
    case kFontType256:
      return &s.type256;
    case kFontTypeRy:
      return &s.ryTable;
    default:
      return nullptr;  // set 2 is not known
  }
}

const std::uint16_t* FindCodePageTable(int number) {
  static const Page latin1 = Latin1Table();
  static const Page cyrillic = CyrillicTable();
  if (number >= 1 && number <= 4) return latin1.data();
  if (number == 5) return cyrillic.data();
  return nullptr;
}
