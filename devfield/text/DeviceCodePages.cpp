#include "devfield/text/DeviceCodePages.h"

#include <array>
#include <initializer_list>

#include "devfield/text/DeviceSetsData.h"
#include "engine/font/CodeTables.h"

namespace {

using Page = std::array<std::uint16_t, 256>;

// The families' sets and the engine table that holds their pages (its first pages).
struct EngineSet {
  FontType type;
  int engineTable;
  int pageCount;
};
constexpr EngineSet kEngineSets[] = {
    {kFontTypeQo, 0, 5},  // West Europe, Cyrillic, East Europe, Greek, East 2
    {kFontTypeVy, 1, 5},
    {kFontTypeRy, 3, 4},  // the DOS pages 850, 855, 852, 737
};
constexpr int kMostPages = 5;
constexpr int kPages256 = 3;
constexpr int kSparsePages = 5;           // the last one empty
constexpr int kSparseLettersTable = 1;    // set 2 keeps letters of the Vy family's pages

// A page of set 2: ASCII, and of the engine's page the letters only.
Page SparsePage(int page) {
  Page p{};
  const std::uint16_t* engine = CodeTablePage(kSparseLettersTable, page);
  for (int b = 0; b < 0x80; ++b) p[b] = static_cast<std::uint16_t>(b);
  for (int b = 0x80; b < 256 && engine; ++b)
    if ((kSet2Letters[page][(b - 0x80) / 8] >> ((b - 0x80) % 8)) & 1) p[b] = engine[b];
  return p;
}

struct Sets {
  const std::uint16_t* enginePages[std::size(kEngineSets)][kMostPages] = {};
  FontTypeTable engine[std::size(kEngineSets)] = {};
  const std::uint16_t* pages256[kPages256] = {kSet256Page, kSet256Page, kSet256Page};
  Page sparsePages[kSparsePages] = {};
  const std::uint16_t* sparsePointers[kSparsePages] = {};
  FontTypeTable sparse{sparsePointers, kSparsePages};
  FontTypeTable type256{pages256, kPages256};

  Sets() {
    for (std::size_t s = 0; s < std::size(kEngineSets); ++s) {
      for (int p = 0; p < kEngineSets[s].pageCount; ++p)
        enginePages[s][p] = CodeTablePage(kEngineSets[s].engineTable, p);
      engine[s] = FontTypeTable{enginePages[s], kEngineSets[s].pageCount};
    }
    for (int p = 0; p < kSparsePages; ++p) {
      if (p < static_cast<int>(std::size(kSet2Letters))) sparsePages[p] = SparsePage(p);
      sparsePointers[p] = sparsePages[p].data();
    }
  }
};

const Sets& BuiltInSets() {
  static const Sets sets;
  return sets;
}

struct Change {
  std::uint8_t code;
  std::uint16_t value;
};

// ISO 8859-1 without the C1 controls.
Page Latin1Table() {
  Page p{};
  for (int b = 0; b < 256; ++b) p[b] = (b >= 0x80 && b <= 0x9F) ? 0 : static_cast<std::uint16_t>(b);
  return p;
}

// ISO 8859-5 with the changes of the device software, on the engine's page of that layout.
Page CyrillicTable() {
  Page p{};
  const std::uint16_t* iso = CodeTablePage(1, 9);
  for (int b = 0; b < 256; ++b) p[b] = b < 0x80 ? static_cast<std::uint16_t>(b) : iso[b];  // no look-alikes
  for (Change c : {Change{0xA0, 0}, {0xF0, 0}, {0xFD, 0}, {0xA2, 0x044C}, {0xAD, 0x002D},
                   {0xDF, 0x04EF}, {0xF2, 0x0463}})
    p[c.code] = c.value;
  return p;
}

}  // namespace

const FontTypeTable* FindFontTypeTable(FontType type) {
  const Sets& s = BuiltInSets();
  for (std::size_t i = 0; i < std::size(kEngineSets); ++i)
    if (kEngineSets[i].type == type) return &s.engine[i];
  if (type == kFontTypeSparse) return &s.sparse;
  if (type == kFontType256) return &s.type256;
  return nullptr;
}

int EngineCodeTableOf(FontType type) {
  for (const EngineSet& s : kEngineSets)
    if (s.type == type) return s.engineTable;
  return -1;
}

const std::uint16_t* FindCodePageTable(int number) {
  static const Page latin1 = Latin1Table();
  static const Page cyrillic = CyrillicTable();
  if (number >= 1 && number <= 4) return latin1.data();
  if (number == 5) return cyrillic.data();
  return nullptr;
}
