#include "foundation/UtilsCalcs.h"

#include <gtest/gtest.h>

namespace {

using qel::CUtilsCalcs;
using qel::Point;
using qel::Rect;

TEST(UtilsCalcs, ResizeHandlesMoveTheCornerOppositeTheAnchor) {
  // Old (10, 20, 110, 70); the new rectangle has every edge moved, so each corner differs.
  const Rect oldRect{10, 20, 110, 70};
  const Rect newRect{0, 5, 130, 90};
  struct Case {
    int handle;
    Point oldVector, newVector;
  } cases[] = {
      // anchor bottom-right (110, 70), corner top-left
      {0, {-100, -50}, {-110, -65}},
      {4, {-100, -50}, {-110, -65}},
      {7, {-100, -50}, {-110, -65}},
      // anchor (left, bottom) = (10, 70), corner (right, top)
      {1, {100, -50}, {120, -65}},
      // anchor top-left (10, 20), corner bottom-right
      {2, {100, 50}, {120, 70}},
      {5, {100, 50}, {120, 70}},
      {6, {100, 50}, {120, 70}},
      // anchor (right, top) = (110, 20), corner (left, bottom)
      {3, {-100, 50}, {-110, 70}},
  };
  for (const auto& c : cases) {
    Point oldVector{99, 99}, newVector{99, 99};
    EXPECT_TRUE(CUtilsCalcs::GetResizePoints(c.handle, oldRect, newRect, &oldVector, &newVector)) << c.handle;
    EXPECT_EQ(oldVector, c.oldVector) << c.handle;
    EXPECT_EQ(newVector, c.newVector) << c.handle;
  }
}

TEST(UtilsCalcs, ResizeOfTheBottomRightHandleScalesFromTheTopLeft) {
  Point oldVector, newVector;
  EXPECT_TRUE(CUtilsCalcs::GetResizePoints(2, {0, 0, 100, 50}, {0, 0, 200, 100}, &oldVector, &newVector));
  EXPECT_EQ(oldVector, (Point{100, 50}));
  EXPECT_EQ(newVector, (Point{200, 100}));
  Point only;
  EXPECT_TRUE(CUtilsCalcs::GetResizePoints(2, {0, 0, 100, 50}, {0, 0, 200, 100}, nullptr, &only));
  EXPECT_EQ(only, (Point{200, 100}));
}

TEST(UtilsCalcs, UnknownHandleUsesTheTopLeftCornersAndFails) {
  for (int handle : {-1, 8, 9}) {
    Point oldVector{99, 99}, newVector{99, 99};
    EXPECT_FALSE(CUtilsCalcs::GetResizePoints(handle, {10, 20, 110, 70}, {0, 5, 130, 90}, &oldVector, &newVector));
    EXPECT_EQ(oldVector, (Point{-10, -15})) << handle;  // both written: new top-left − old top-left
    EXPECT_EQ(newVector, (Point{-10, -15})) << handle;
  }
  EXPECT_FALSE(CUtilsCalcs::GetResizePoints(9, {}, {}, nullptr, nullptr));
}

TEST(UtilsCalcs, ScalingFixesTheOriginAndTakesTheCornerAlong) {
  CUtilsCalcs::SetScaling(0, 0, 100, 50, 200, 100);
  const auto& s = CUtilsCalcs::GetScaling();
  EXPECT_EQ(s.Map({50, 25}), (Point{100, 50}));
  EXPECT_EQ(s.Map({0, 0}), (Point{0, 0}));
  EXPECT_EQ(s.Map({100, 50}), (Point{200, 100}));

  // Around another origin: (1000, 2000) stays, (1100, 2100) goes to (1050, 2300).
  CUtilsCalcs::SetScaling(1000, 2000, 1100, 2100, 1050, 2300);
  EXPECT_EQ(CUtilsCalcs::GetScaling().Map({1000, 2000}), (Point{1000, 2000}));
  EXPECT_EQ(CUtilsCalcs::GetScaling().Map({1100, 2100}), (Point{1050, 2300}));
  EXPECT_EQ(CUtilsCalcs::GetScaling().Map({1033, 2001}), (Point{1017, 2003}));  // 1016.5 and 2003 rounded
  // Shrinking across the origin (a mirror) works the same way.
  CUtilsCalcs::SetScaling(0, 0, 100, 100, -50, 100);
  EXPECT_EQ(CUtilsCalcs::GetScaling().Map({40, 40}), (Point{-19, 40}));  // trunc(-20 + 0.5)
}

TEST(UtilsCalcs, ScalingAnAxisWithoutExtentLeavesItAlone) {
  CUtilsCalcs::SetScaling(10, 10, 10, 60, 80, 110);
  const auto& s = CUtilsCalcs::GetScaling();
  EXPECT_EQ(s.factorX, 1.0);
  EXPECT_EQ(s.Map({30, 35}), (Point{30, 60}));
  CUtilsCalcs::SetScaling(0, 0, 0, 0, 5, 5);
  EXPECT_EQ(CUtilsCalcs::GetScaling().Map({7, 9}), (Point{7, 9}));
  // A huge factor saturates instead of wrapping round.
  CUtilsCalcs::SetScaling(0, 0, 1, 1, 2000000000, 2000000000);
  EXPECT_EQ(CUtilsCalcs::GetScaling().Map({5, -5}), (Point{2147483647, -2147483647 - 1}));
}

TEST(UtilsCalcs, MoveRectInsideClipsThenMoves) {
  const Rect bounds{0, 0, 100, 100};
  struct Case {
    Rect in, out;
  } cases[] = {
      {{90, 10, 130, 30}, {60, 10, 100, 30}},
      {{-20, 10, 20, 30}, {0, 10, 40, 30}},
      {{10, 95, 30, 125}, {10, 70, 30, 100}},
      {{10, -5, 30, 15}, {10, 0, 30, 20}},
      {{-10, 10, 150, 30}, {0, 10, 100, 30}},     // wider: takes the bounds' left and right
      {{10, -30, 30, 170}, {10, 0, 30, 100}},     // higher: takes top and bottom
      {{-10, -10, 120, 120}, {0, 0, 100, 100}},
      {{20, 20, 40, 40}, {20, 20, 40, 40}},
  };
  for (const auto& c : cases) {
    const Rect r = CUtilsCalcs::MoveRectInside(c.in, bounds);
    EXPECT_EQ(r, c.out) << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom;
  }
}

TEST(UtilsCalcs, MinimumOfFour) {
  EXPECT_EQ(CUtilsCalcs::Minimum(3, 1.5, 2, 7), 1.5);
  EXPECT_EQ(CUtilsCalcs::Minimum(-1, 0, 0, -1.25), -1.25);
  EXPECT_EQ(CUtilsCalcs::Minimum(4, 4, 4, 4), 4);
}

}  // namespace
