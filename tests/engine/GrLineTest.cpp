#include <gtest/gtest.h>

#include <string>

#include "GrFixture.h"
#include "engine/gr/GrFill.h"

namespace {

using grtest::Canvas;
using grtest::R;

struct LineCase {
  const char* name;
  int x0, y0, x1, y1;
  const char* expected;
};

TEST(GrLine, BresenhamInEveryDirectionBothEndsIncluded) {
  const LineCase cases[] = {
      {"shallow right", 0, 0, 3, 1,
       "##....\n"
       "..##..\n"
       "......\n"
       "......\n"},
      {"shallow left", 3, 1, 0, 0,
       "##....\n"
       "..##..\n"
       "......\n"
       "......\n"},
      {"steep down", 1, 0, 2, 3,
       ".#....\n"
       ".#....\n"
       "..#...\n"
       "..#...\n"},
      {"diagonal up", 0, 3, 3, 0,
       "...#..\n"
       "..#...\n"
       ".#....\n"
       "#.....\n"},
      {"horizontal", 1, 2, 5, 2,
       "......\n"
       "......\n"
       ".#####\n"
       "......\n"},
      {"one point", 4, 1, 4, 1,
       "......\n"
       "....#.\n"
       "......\n"
       "......\n"},
      {"from beyond the bitmap to beyond it", -3, -1, 8, 5,
       "......\n"
       "##....\n"
       "..##..\n"
       "....##\n"},
  };
  for (const LineCase& c : cases) {
    Canvas cv(6, 4);
    GrSetLineWidths(&cv.gc, 3, 3);  // lines stay one dot wide
    GrMoveTo(&cv.gc, static_cast<std::int16_t>(c.x0), static_cast<std::int16_t>(c.y0));
    EXPECT_EQ(GrLineTo(&cv.gc, static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.y1)), kGofOk);
    EXPECT_EQ(cv.Ascii(), c.expected) << c.name;
    EXPECT_EQ(cv.gc.draw.x, c.x1) << c.name;
    EXPECT_EQ(cv.gc.draw.y, c.y1) << c.name;
  }
}

TEST(GrLine, ClipRectangleLimitsTheDotsAndColourOneClears) {
  Canvas cv(6, 4);
  GofRect clip = R(1, 0, 4, 4);
  GrSetClip(&cv.gc, &clip);
  GrMoveTo(&cv.gc, 0, 0);
  GrLineTo(&cv.gc, 5, 3);
  EXPECT_EQ(cv.Ascii(),
            "......\n"
            ".##...\n"
            "...#..\n"
            "......\n");
  GrResetClip(&cv.gc);
  GrSetColor(&cv.gc, 1);
  GrMoveTo(&cv.gc, 0, 1);
  GrLineTo(&cv.gc, 5, 1);
  EXPECT_EQ(cv.Ascii(),
            "......\n"
            "......\n"
            "...#..\n"
            "......\n");
  EXPECT_EQ(GrPlotPoint(&cv.gc, 6, 0), kGofPointOutside);
  EXPECT_EQ(GrPlotPoint(&cv.gc, -1, 0), kGofPointOutside);
  // The longest line there is, far outside the bitmap: nothing is drawn.
  GrMoveTo(&cv.gc, -32768, -32768);
  EXPECT_EQ(GrLineTo(&cv.gc, 32767, -32768), kGofOk);
  EXPECT_EQ(GrLineTo(nullptr, 0, 0), kGofNoGraphicsContext);
}

TEST(GrLine, DashedLineTakesTheDotsOfTheMask) {
  Canvas cv(20, 1);
  cv.device()->dashMask = 0xCCCC;  // two on, two off
  GrMoveTo(&cv.gc, 0, 0);
  EXPECT_EQ(GrDashedLine(&cv.gc, 19, 0), kGofOk);
  EXPECT_EQ(cv.Ascii(), "##..##..##..##..##..\n");
  Canvas odd(20, 1);
  odd.device()->dashMask = 0x8001;  // the mask restarts every 16 dots
  GrMoveTo(&odd.gc, 0, 0);
  GrDashedLine(&odd.gc, 19, 0);
  EXPECT_EQ(odd.Ascii(), "#..............##...\n");
}

struct PolygonCase {
  const char* name;
  std::vector<GofPoint> points;
  std::int16_t mode;
  int pattern;
  const char* expected;
};

TEST(GrPolygon, EvenOddFillHalfOpen) {
  const PolygonCase cases[] = {
      {"square", {{1, 1}, {5, 1}, {5, 4}, {1, 4}}, kGrReplace, 0,
       "........\n"
       ".####...\n"
       ".####...\n"
       ".####...\n"
       "........\n"
       "........\n"},
      {"triangle", {{0, 0}, {8, 0}, {0, 4}}, kGrReplace, 0,
       "########\n"
       "######..\n"
       "####....\n"
       "##......\n"
       "........\n"
       "........\n"},
      {"grey pattern, cut by the bitmap", {{-4, 2}, {12, 2}, {12, 9}, {-4, 9}}, kGrReplace, 2,
       "........\n"
       "........\n"
       "#.#.#.#.\n"
       ".#.#.#.#\n"
       "#.#.#.#.\n"
       ".#.#.#.#\n"},
      {"xor over a bow tie", {{0, 0}, {8, 6}, {8, 0}, {0, 6}}, kGrXor, 0,
       "........\n"
       "#......#\n"
       "###..###\n"
       "########\n"
       "...##...\n"
       ".######.\n"},
  };
  for (const PolygonCase& c : cases) {
    Canvas cv(8, 6);
    if (c.mode == kGrXor) cv.Paint("........\n........\n........\n........\n########\n########\n");
    EXPECT_EQ(GrPolygonFill(&cv.gc, static_cast<int>(c.points.size()), c.points.data(), c.mode,
                            GrBuiltinPattern(c.pattern)),
              kGofOk)
        << c.name;
    EXPECT_EQ(cv.Ascii(), c.expected) << c.name;
  }
  Canvas cv(8, 6);
  const GofPoint two[] = {{0, 0}, {5, 5}};
  EXPECT_EQ(GrPolygonFill(&cv.gc, 2, two, kGrReplace, nullptr), kGofOk);
  EXPECT_EQ(GrPolygonFill(&cv.gc, 3, nullptr, kGrReplace, nullptr), kGofBadArgument);
  EXPECT_EQ(cv.Ascii(), "........\n........\n........\n........\n........\n........\n");
}

TEST(GrSpan, MasksBothEdgesOfTheRow) {
  Canvas cv(40, 1);
  EXPECT_EQ(GrSpanFill(&cv.gc, 0, 3, 37, 0xF00F, kGrOr), kGofOk);
  // 0xF00F anchored to column 0: columns 0-3 and 12-19 of every 16, cut to 3..36.
  EXPECT_EQ(cv.Ascii(), "...#........########........########....\n");
}

}  // namespace
