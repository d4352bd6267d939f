#include "foundation/UtilsGeneral.h"

#include <gtest/gtest.h>

#include "foundation/TextConv.h"
#include "platform/File.h"
#include "support/TempDir.h"

namespace {

using qel::CUtilsGeneral;
using qel::Point;
using qel::Rect;

TEST(UtilsGeneral, SnapToGridRoundsThenLimitsInItsOrder) {
  struct Case {
    Point in;
    std::int32_t grid, minX, minY, maxX, maxY;
    Point out;
  } cases[] = {
      {{7400, 2600}, 5000, 0, 0, 80000, 60000, {5000, 5000}},
      {{79000, 100}, 5000, 0, 0, 80000, 60000, {80000, 0}},
      {{7500, 2500}, 5000, 0, 0, 80000, 60000, {10000, 5000}},  // halves go up
      {{-7, -2}, 5, -100, -100, 100, 100, {0, 0}},              // negatives go toward 0
      {{-8, -13}, 5, -100, -100, 100, 100, {-5, -10}},
      {{90000, 70000}, 5000, 0, 0, 80000, 60000, {80000, 60000}},
      {{7400, 2600}, 0, 0, 0, 10, 10, {7400, 2600}},            // no grid: untouched, not even limited
      {{7400, 2600}, -5, 0, 0, 10, 10, {7400, 2600}},
      {{3, 3}, 1, 0, 0, 10, 10, {3, 3}},
      // Limits that cross: for x the minimum wins, for y the maximum.
      {{50, 50}, 10, 60, 60, 40, 40, {60, 40}},
      // Rounding beyond 32 bits comes back through the limits.
      {{2147483647, 2147483647}, 2, 0, 0, 2147483647, 2147483647, {2147483647, 2147483647}},
  };
  for (const auto& c : cases) {
    Point p = c.in;
    CUtilsGeneral::SnapToGrid(p, c.grid, c.minX, c.minY, c.maxX, c.maxY);
    EXPECT_EQ(p, c.out) << c.in.x << "," << c.in.y << " grid " << c.grid;
  }
}

TEST(UtilsGeneral, SnapRectToGridSnapsBothCorners) {
  Rect r{7400, 2600, 79000, 100};
  CUtilsGeneral::SnapRectToGrid(r, 5000, 0, 0, 80000, 60000);
  EXPECT_EQ(r, (Rect{5000, 5000, 80000, 0}));
}

TEST(UtilsGeneral, CheckRectInBoundsSetsABitPerFault) {
  struct Case {
    std::int32_t x, y, w, h, maxX, maxY;
    int bits;
  } cases[] = {
      {0, 0, 100, 40, 100, 40, 0},
      {0, 0, 100, 50, 100, 40, 4},
      {1, 0, 100, 40, 100, 40, 2},
      {0, 0, 101, 41, 100, 40, 6},
      {0, 0, 100, -1, 100, 40, 1},
      {0, 0, 100, 50, 100, -1, 5},
      {-1, 0, 10, 10, 100, 40, 1},
      {0, 0, 10, 10, -5, 40, 3},
      {10, 0, 2147483647, 10, 100, 40, 2},  // the sum must not wrap round into "fits"
  };
  for (const auto& c : cases)
    EXPECT_EQ(CUtilsGeneral::CheckRectInBounds(c.x, c.y, c.w, c.h, c.maxX, c.maxY), c.bits)
        << c.x << "," << c.y << " " << c.w << "x" << c.h << " in " << c.maxX << "x" << c.maxY;
}

TEST(UtilsGeneral, LabelNumberRangesFollowTheDevicePlatform) {
  struct Case {
    DeviceType type;
    std::int32_t first, last;
  } cases[] = {
      {kDeviceQo, 1, 99},         {kDeviceFe2, 1, 99},          {kDeviceTzaChina, 1, 99},
      {kDeviceTzaKorea, 1, 99},   {kDeviceTzaThailand, 1, 99},  {kDeviceVy, 32, 281},
      {kDeviceLabelPrinter, 32, 281}, {kDeviceRy, 1, 250},      {0, 1, 250},
  };
  for (const auto& c : cases) {
    std::int32_t first = -1, last = -1;
    CUtilsGeneral::GetLabelNumberRange(c.type, &first, &last);
    EXPECT_EQ(first, c.first) << c.type;
    EXPECT_EQ(last, c.last) << c.type;
    // First and last number are indices 1 and last - first + 1, and back.
    EXPECT_EQ(CUtilsGeneral::LabelNumberToIndex(c.type, c.first), 1) << c.type;
    const std::int32_t lastIndex = c.last - c.first + 1;
    EXPECT_EQ(CUtilsGeneral::LabelNumberToIndex(c.type, c.last), lastIndex) << c.type;
    EXPECT_EQ(CUtilsGeneral::LabelIndexToNumber(c.type, 1), c.first) << c.type;
    EXPECT_EQ(CUtilsGeneral::LabelIndexToNumber(c.type, lastIndex), c.last) << c.type;
  }
  std::int32_t last = 0;
  CUtilsGeneral::GetLabelNumberRange(kDeviceVy, nullptr, &last);  // either pointer may be absent
  EXPECT_EQ(last, 281);
  CUtilsGeneral::GetLabelNumberRange(kDeviceVy, nullptr, nullptr);
}

TEST(UtilsGeneral, LabelNumberBelowTheRangeStaysAsItIs) {
  EXPECT_EQ(CUtilsGeneral::LabelNumberToIndex(kDeviceVy, 32), 1);
  EXPECT_EQ(CUtilsGeneral::LabelNumberToIndex(kDeviceVy, 20), 20);
  EXPECT_EQ(CUtilsGeneral::LabelNumberToIndex(kDeviceVy, 31), 31);
  EXPECT_EQ(CUtilsGeneral::LabelNumberToIndex(kDeviceQo, 0), 0);
  EXPECT_EQ(CUtilsGeneral::LabelIndexToNumber(kDeviceVy, 250), 281);
}

TEST(UtilsGeneral, GetRscFileNameReplacesTheExtensionAndTellsWhetherItExists) {
  qeltest::TempDir dir;
  const std::u16string project = qel::U16(dir.file("Projekt.v2.qel"));
  std::u16string rsc;
  EXPECT_FALSE(CUtilsGeneral::GetRscFileName(project, rsc));
  EXPECT_EQ(rsc, qel::U16(dir.file("Projekt.v2.rsc")));
  ASSERT_TRUE(plat::WriteFileAtomic(dir.file("Projekt.v2.rsc"), "x"));
  EXPECT_TRUE(CUtilsGeneral::GetRscFileName(project, rsc));
  EXPECT_EQ(rsc, qel::U16(dir.file("Projekt.v2.rsc")));

  struct Case {
    std::u16string_view in, out;
  } cases[] = {
      {u"C:\\Daten\\Markt.qel", u"C:\\Daten\\Markt.rsc"},
      {u"C:\\Daten.alt\\Markt", u"C:\\Daten.alt\\Markt.rsc"},  // a dot in a folder is no extension
      {u"/daten.alt/markt", u"/daten.alt/markt.rsc"},
      {u"markt.QEL", u"markt.rsc"},
      {u"", u".rsc"},
  };
  for (const auto& c : cases) {
    CUtilsGeneral::GetRscFileName(std::u16string(c.in), rsc);
    EXPECT_EQ(rsc, c.out);
  }
}

TEST(UtilsGeneral, SplitStringKeepsEveryPieceAndTheEmptyRest) {
  struct Case {
    std::u16string_view text, separator;
    std::vector<std::u16string> pieces;
  } cases[] = {
      {u"a;b;", u";", {u"a", u"b", u""}},
      {u"", u";", {u""}},
      {u";", u";", {u"", u""}},
      {u"a;;b", u";", {u"a", u"", u"b"}},
      {u"abc", u";", {u"abc"}},
      {u"1<>2<>3", u"<>", {u"1", u"2", u"3"}},
      {u"a<><>b", u"<>", {u"a", u"", u"b"}},
      {u"aaa", u"aa", {u"", u"a"}},  // searched from the left, not overlapping
      {u"xAx", u"a", {u"xAx"}},      // case-sensitive
      {u"abc", u"", {u"abc"}},       // an empty separator cuts nothing
  };
  for (const auto& c : cases) {
    std::vector<std::u16string> list{u"old"};
    EXPECT_EQ(CUtilsGeneral::SplitString(std::u16string(c.text), std::u16string(c.separator), &list),
              static_cast<int>(c.pieces.size()));
    EXPECT_EQ(list, c.pieces) << qel::Utf16ToUtf8(c.text);
  }
  EXPECT_EQ(CUtilsGeneral::SplitString(u"a;b", u";", nullptr), 0);
}

// Ten pixels per character, as a fixed-pitch font would draw them.
std::int32_t TenPerChar(std::u16string_view t) { return static_cast<std::int32_t>(t.size()) * 10; }

TEST(UtilsGeneral, CompactTextShortensByMode) {
  struct Case {
    std::u16string_view text;
    std::int32_t clientWidth;
    int mode;
    std::u16string_view out;
  } cases[] = {
      {u"C:\\Daten\\Projekte\\Markt.qel", 1000, CUtilsGeneral::kCompactPath, u"C:\\Daten\\Projekte\\Markt.qel"},
      // 27 characters, room for 20 (206 - 6): what stands before the last backslash goes first.
      {u"C:\\Daten\\Projekte\\Markt.qel", 206, CUtilsGeneral::kCompactPath, u"C:\\Date...\\Markt.qel"},
      {u"C:\\Daten\\Projekte\\Markt.qel", 196, CUtilsGeneral::kCompactPath, u"C:\\Dat...\\Markt.qel"},
      // Once only "..." stands before the backslash the path cannot shrink further this way.
      {u"C:\\Daten\\Projekte\\Markt.qel", 50, CUtilsGeneral::kCompactPath, u"...\\Markt.qel"},
      {u"ab\\cdefghij", 50, CUtilsGeneral::kCompactPath, u"ab\\cdefghij"},  // "..." would be no shorter
      {u"Markt.qel", 50, CUtilsGeneral::kCompactPath, u"Markt.qel"},  // no backslash: left as it is
      {u"/home/daten/Markt.qel", 206, CUtilsGeneral::kCompactPath, u"/home/d.../Markt.qel"},
      {u"Etikett Nummer 12", 126, CUtilsGeneral::kCompactStart, u"...Nummer 12"},
      {u"Etikett Nummer 12", 126, CUtilsGeneral::kCompactEnd, u"Etikett N..."},
      // Below five characters the first one goes, down to nothing.
      {u"abcdefgh", 36, CUtilsGeneral::kCompactStart, u"..h"},
      {u"abcdefgh", 26, CUtilsGeneral::kCompactStart, u".h"},
      {u"abcdefgh", 0, CUtilsGeneral::kCompactStart, u""},
      {u"abcdefgh", 0, 7, u"abcdefgh"},  // an unknown mode does not shorten
      {u"", 100, CUtilsGeneral::kCompactPath, u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CUtilsGeneral::CompactText(TenPerChar, c.clientWidth, std::u16string(c.text), c.mode), c.out)
        << qel::Utf16ToUtf8(c.text) << " in " << c.clientWidth << " mode " << c.mode;
}

TEST(UtilsGeneral, CompactTextWithoutMeasureIsEmpty) {
  EXPECT_EQ(CUtilsGeneral::CompactText(nullptr, 1000, u"Markt.qel", CUtilsGeneral::kCompactPath), u"");
}

}  // namespace
