// The built-in character-generator tables: their sizes, which records are filled, rows
// looked up in each, and the words every default table leaves 0.
#include "devres/folder/ZgrDefaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "foundation/TextConv.h"
#include "support/TempDir.h"

namespace {

using qel::ZgrFamilyTable;

bool Filled(const qel::TYZgrRecord& r) {
  for (std::int16_t w : r.words)
    if (w) return true;
  return false;
}

TEST(ZgrDefaults, SizesAndFilledRecords) {
  struct Case {
    ZgrFamilyTable table;
    int count;
    std::set<int> filled;
  };
  auto range = [](std::set<int> s, int a, int b) {
    for (int n = a; n <= b; ++n) s.insert(n);
    return s;
  };
  const Case cases[] = {
      {ZgrFamilyTable::kQo, 34, range({}, 1, 34)},
      {ZgrFamilyTable::kRy, 78, range({}, 1, 7)},
      {ZgrFamilyTable::kTzaThai, 117, range(range({}, 1, 34), 111, 117)},
      {ZgrFamilyTable::kTzaKorea, 106, range(range({}, 1, 34), 101, 106)},
      {ZgrFamilyTable::kTzaChina, 106, range(range({}, 1, 34), 101, 106)},
      {ZgrFamilyTable::kFe2, 106, range(range({}, 1, 34), 101, 106)},
      {ZgrFamilyTable::kVy8, 78, range({}, 1, 51)},
      {ZgrFamilyTable::kVy12, 78, range({}, 1, 51)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.table));
    const qel::ZgrDefaultTable t = qel::GetZgrDefaultTable(c.table);
    ASSERT_EQ(t.count, c.count);
    for (int n = 1; n <= c.count; ++n) {
      const qel::TYZgrRecord& r = t.records[n - 1];
      EXPECT_EQ(Filled(r), c.filled.count(n) == 1) << "record " << n;
      for (int unused : {3, 4, 7, 8, 9, 12}) EXPECT_EQ(r.words[unused - 1], 0) << n << " word " << unused;
      if (Filled(r)) EXPECT_GT(r.words[10], 0) << "a scale denominator in " << n;
    }
  }
}

// A few rows of every table: record, then the words size, font, blank spacing, spacing,
// scale numerator and denominator, line spacing and style flags.
TEST(ZgrDefaults, RowsAsTheFamiliesUseThem) {
  struct Row {
    ZgrFamilyTable table;
    int record;
    std::int16_t size, font, blank, spacing, num, den, line, style;
  };
  const Row rows[] = {
      {ZgrFamilyTable::kQo, 1, 12, 20492, 0, 2, 1, 1, 1, 0},
      {ZgrFamilyTable::kQo, 18, 14, 10247, 0, 2, 2, 1, 1, 1},
      {ZgrFamilyTable::kQo, 34, 54, 21531, 0, 2, 1, 1, 1, 0},
      {ZgrFamilyTable::kFe2, 18, 16, 10247, 0, 2, 2, 1, 1, 1},
      {ZgrFamilyTable::kFe2, 29, 11, 15369, 0, 2, 1, 1, 1, 0},
      {ZgrFamilyTable::kFe2, 106, 54, 4123, 0, 2, 2, 1, 1, 0},
      {ZgrFamilyTable::kTzaChina, 1, 12, 20492, 0, 2, 1, 1, 1, 0},
      {ZgrFamilyTable::kTzaChina, 102, 22, 4118, 0, 2, 1, 1, 1, 0},
      {ZgrFamilyTable::kTzaKorea, 105, 42, 5141, 0, 2, 2, 1, 1, 0},
      {ZgrFamilyTable::kTzaThai, 115, 33, 6176, 0, 2, 1, 1, 1, 0},
      {ZgrFamilyTable::kTzaThai, 117, 54, 6171, 0, 2, 2, 1, 1, 0},
      {ZgrFamilyTable::kRy, 5, 48, 20491, 0, 0, 3, 1, 0, 0},
      {ZgrFamilyTable::kRy, 7, 19, 20499, -1, 2, 1, 1, 0, 0},
      {ZgrFamilyTable::kVy8, 1, 7, 20487, -2, 1, 1, 1, 0, 0},
      {ZgrFamilyTable::kVy8, 30, 189, 20507, -35, 10, 7, 1, 0, 0},
      {ZgrFamilyTable::kVy8, 31, 12, 20492, -1, 1, 1, 1, -2, 0},
      {ZgrFamilyTable::kVy8, 51, 15, 20495, 2, 3, 1, 1, 0, 0},
      {ZgrFamilyTable::kVy12, 7, 24, 25624, -12, 3, 2, 1, -1, 0},
      {ZgrFamilyTable::kVy12, 30, 287, 26665, -53, 11, 7, 1, 0, 0},
      {ZgrFamilyTable::kVy12, 49, 41, 25641, 2, 1, 1, 1, 0, 64},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(static_cast<int>(r.table)) + " record " + std::to_string(r.record));
    const std::int16_t* w = qel::GetZgrDefaultTable(r.table).records[r.record - 1].words;
    EXPECT_EQ(w[0], r.size);
    EXPECT_EQ(w[1], r.font);
    EXPECT_EQ(w[4], r.blank);
    EXPECT_EQ(w[5], r.spacing);
    EXPECT_EQ(w[9], r.num);
    EXPECT_EQ(w[10], r.den);
    EXPECT_EQ(w[12], r.line);
    EXPECT_EQ(w[13], r.style);
  }
}

// The Tza tables begin with the Qo rows; Fe2 has them with its own sizes; the 12-dot Vy
// table has the 8-dot rows' roles with the 12-dot fonts.
TEST(ZgrDefaults, SharedRows) {
  const auto qo = qel::GetZgrDefaultTable(ZgrFamilyTable::kQo);
  const auto fe2 = qel::GetZgrDefaultTable(ZgrFamilyTable::kFe2);
  for (ZgrFamilyTable tza : {ZgrFamilyTable::kTzaThai, ZgrFamilyTable::kTzaKorea, ZgrFamilyTable::kTzaChina}) {
    const auto t = qel::GetZgrDefaultTable(tza);
    for (int n = 0; n < 34; ++n)
      for (int w = 0; w < qel::kZgrRecordWords; ++w) EXPECT_EQ(t.records[n].words[w], qo.records[n].words[w]);
  }
  for (int n = 0; n < 34; ++n) {
    EXPECT_GT(fe2.records[n].words[0], qo.records[n].words[0]) << n + 1;
    for (int w = 1; w < qel::kZgrRecordWords; ++w) EXPECT_EQ(fe2.records[n].words[w], qo.records[n].words[w]);
  }
  const auto china = qel::GetZgrDefaultTable(ZgrFamilyTable::kTzaChina);
  for (int n = 100; n < 106; ++n)
    for (int w = 0; w < qel::kZgrRecordWords; ++w) EXPECT_EQ(fe2.records[n].words[w], china.records[n].words[w]);
  const auto vy8 = qel::GetZgrDefaultTable(ZgrFamilyTable::kVy8);
  const auto vy12 = qel::GetZgrDefaultTable(ZgrFamilyTable::kVy12);
  const std::pair<int, int> counterparts[] = {{20487, 25610}, {20489, 25614}, {20492, 25619}, {20495, 25624},
                                              {20499, 25629}, {20503, 25636}, {20507, 26665}, {21531, 25641}};
  for (int n = 0; n < 51; ++n) {
    bool found = false;
    for (auto [eight, twelve] : counterparts)
      if (vy8.records[n].words[1] == eight) found = vy12.records[n].words[1] == twelve;
    EXPECT_TRUE(found) << "record " << n + 1;
    EXPECT_EQ(vy8.records[n].words[9], vy12.records[n].words[9]) << "the same scale in record " << n + 1;
  }
}

TEST(ZgrDefaults, TheQoFileIs952Bytes) {
  qeltest::TempDir dir;
  const auto t = qel::GetZgrDefaultTable(ZgrFamilyTable::kQo);
  qel::CGofZgr zgr(t.records, t.count, qel::Utf8ToUtf16(dir.str()));
  ASSERT_TRUE(zgr.Write());
  EXPECT_EQ(std::filesystem::file_size(dir.file("gofzgr.bin")), 952u);
}

}  // namespace
