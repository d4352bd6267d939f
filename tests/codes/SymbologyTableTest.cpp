#include "codes/structures/SymbologyTable.h"

#include <gtest/gtest.h>

#include <set>

#include "codes/structures/DbCodeDependencies.h"

namespace {

constexpr std::int32_t kUntouched = -77;

TEST(SymbologyConversions, FirstMatchingRowOrUntouched) {
  struct Case {
    const char* what;
    bool (*convert)(std::int32_t, std::int32_t&);
    std::int32_t in;
    bool found;
    std::int32_t out;
  };
  const Case cases[] = {
      {"vynet->symbology", VyNetCodeToSymbology, 3018, true, 321},
      {"vynet->symbology", VyNetCodeToSymbology, 3020, true, 319},
      {"vynet->symbology", VyNetCodeToSymbology, 3021, true, 320},
      {"vynet->symbology", VyNetCodeToSymbology, 3019, true, 322},
      {"vynet->symbology", VyNetCodeToSymbology, 3007, false, kUntouched},
      {"vynet->symbology", VyNetCodeToSymbology, 300, false, kUntouched},
      {"vynet->codetype", VyNetCodeToCodeType, 3006, true, 0},
      {"vynet->codetype", VyNetCodeToCodeType, 3014, true, 8},
      {"vynet->codetype", VyNetCodeToCodeType, 3016, true, 10},
      {"vynet->codetype", VyNetCodeToCodeType, 3012, false, kUntouched},
      {"symbology->codetype", SymbologyToCodeType, 306, true, 0},
      {"symbology->codetype", SymbologyToCodeType, 314, true, 8},
      {"symbology->codetype", SymbologyToCodeType, 321, true, 15},
      {"symbology->codetype", SymbologyToCodeType, 318, false, kUntouched},
      {"codetype->symbology", CodeTypeToSymbology, 0, true, 300},
      {"codetype->symbology", CodeTypeToSymbology, 8, true, 311},
      {"codetype->symbology", CodeTypeToSymbology, 6, true, 308},
      {"codetype->symbology", CodeTypeToSymbology, 16, true, 322},
      {"codetype->symbology", CodeTypeToSymbology, 12, false, kUntouched},
      {"codetype->symbology", CodeTypeToSymbology, 17, false, kUntouched},
      {"codetype->symbology", CodeTypeToSymbology, -1, false, kUntouched},
  };
  for (const Case& c : cases) {
    std::int32_t out = kUntouched;
    EXPECT_EQ(c.convert(c.in, out), c.found) << c.what << " " << c.in;
    EXPECT_EQ(out, c.out) << c.what << " " << c.in;
  }
}

TEST(SymbologyTable, RowsAreConsistent) {
  const auto rows = SymbologyRows();
  ASSERT_EQ(rows.size(), 18u);
  std::set<std::int32_t> symbologies, vyNet;
  SymbologyMask all = 0;
  std::set<std::int32_t> gs1;
  for (const SymbologyRow& r : rows) {
    SCOPED_TRACE(r.symbology);
    EXPECT_TRUE(symbologies.insert(r.symbology).second);
    EXPECT_TRUE(vyNet.insert(r.vyNetCode).second);
    EXPECT_GE(r.symbology, 300);
    EXPECT_LE(r.symbology, 322);
    EXPECT_GE(r.vyNetCode, 3000);
    EXPECT_LE(r.vyNetCode, 3021);
    // One bit of its own per symbology.
    EXPECT_EQ(r.mask & (r.mask - 1), 0u);
    EXPECT_EQ(all & r.mask, 0u);
    all |= r.mask;
    // The engine's barcode types; 12 is the composite's 2D part and no symbology.
    EXPECT_GE(r.codeType, 0);
    EXPECT_LE(r.codeType, 16);
    EXPECT_NE(r.codeType, 12);
    EXPECT_GE(r.minLength, 1);
    if (r.maxLength != kNoMaxLength) {
      EXPECT_LE(r.minLength, r.maxLength);
    }
    EXPECT_EQ(r.flagMask & ~0x7FFFFu, 0u);  // 19 CodeFlags bits
    EXPECT_EQ(r.propertyMask & ~0xFF, 0);
    if (r.gs1) gs1.insert(r.symbology);
  }
  EXPECT_EQ(all, kAllSymbologies);
  EXPECT_EQ(all & 0xC00u, 0u);
  EXPECT_EQ(gs1, (std::set<std::int32_t>{302, 314, 315, 316}));
  // Every barcode type but 12 is reachable from a symbology.
  for (std::int32_t t = 0; t <= 16; ++t) {
    Symbology s = -1;
    EXPECT_EQ(CodeTypeToSymbology(t, s), t != 12) << t;
  }
}

TEST(SymbologyTable, AllowedCharacterSets) {
  TYSymbology s;
  ASSERT_TRUE(g_dbCodeDependencies.GetSymbology(305, &s));
  EXPECT_EQ(s.allowedChars, u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ$/-. +%%");
  ASSERT_TRUE(g_dbCodeDependencies.GetSymbology(316, &s));
  EXPECT_EQ(s.allowedChars.size(), 10u + 26 + 26 + 2 + 19 + 1);
  EXPECT_EQ(s.allowedChars.substr(62, 2), u"!\"");
  EXPECT_EQ(s.allowedChars.back(), u' ');
  ASSERT_TRUE(g_dbCodeDependencies.GetSymbology(302, &s));
  EXPECT_TRUE(s.allowedChars.empty());
  for (Symbology d : {300, 301, 304, 306, 308, 310, 315, 319, 320}) {
    ASSERT_TRUE(g_dbCodeDependencies.GetSymbology(d, &s));
    EXPECT_EQ(s.allowedChars, u"0123456789") << d;
  }
}

}  // namespace
