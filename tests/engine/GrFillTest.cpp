#include "engine/gr/GrFill.h"

#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"
#include "GrFixture.h"
#include "engine/mem/Mem.h"

namespace {

using grtest::Canvas;
using grtest::R;

struct FrameCase {
  const char* name;
  GofRect rect;
  std::int16_t wx, wy;
  const char* expected;
};

TEST(GrFill, FramesOfLineWidths) {
  const FrameCase cases[] = {
      {"one dot", R(1, 1, 7, 5), 1, 1,
       "........\n"
       ".######.\n"
       ".#....#.\n"
       ".#....#.\n"
       ".######.\n"
       "........\n"},
      {"two wide sides", R(0, 0, 8, 6), 2, 1,
       "########\n"
       "##....##\n"
       "##....##\n"
       "##....##\n"
       "##....##\n"
       "########\n"},
      {"widths beyond half fill it", R(1, 1, 6, 5), 3, 1,
       "........\n"
       ".#####..\n"
       ".#####..\n"
       ".#####..\n"
       ".#####..\n"
       "........\n"},
      {"exactly half is still a frame", R(0, 0, 4, 4), 2, 2,
       "####....\n"
       "####....\n"
       "####....\n"
       "####....\n"
       "........\n"
       "........\n"},
      {"empty width draws nothing", R(3, 1, 3, 5), 1, 1,
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"cut by the right and bottom edges keeps only the inner sides", R(4, 3, 12, 9), 1, 1,
       "........\n"
       "........\n"
       "........\n"
       "....####\n"
       "....#...\n"
       "....#...\n"},
  };
  for (const FrameCase& c : cases) {
    Canvas cv(8, 6);
    GrSetLineWidths(&cv.gc, c.wx, c.wy);
    EXPECT_EQ(GrFrameRect(&cv.gc, &c.rect), kGofOk) << c.name;
    EXPECT_EQ(cv.Ascii(), c.expected) << c.name;
  }
}

// Every raster mode over a bitmap whose left half is printed, with the 50 % grey pattern.
TEST(GrFill, RasterModesOnEachDot) {
  const std::string base =
      "####....\n"
      "####....\n";
  struct ModeCase {
    std::int16_t mode;
    const char* expected;
  } cases[] = {
      {kGrReplace, "#.#.#.#.\n.#.#.#.#\n"},
      {kGrOr, "#####.#.\n####.#.#\n"},
      {kGrXor, ".#.##.#.\n#.#..#.#\n"},
      {kGrAndNot, ".#.#....\n#.#.....\n"},
      {kGrReplace | kGrInvertPattern, ".#.#.#.#\n#.#.#.#.\n"},
      {kGrOr | kGrInvertPattern, "####.#.#\n#####.#.\n"},
      {kGrXor | kGrInvertPattern, "#.#..#.#\n.#.##.#.\n"},
      {kGrAndNot | kGrInvertPattern, "#.#.....\n.#.#....\n"},
  };
  for (const ModeCase& c : cases) {
    Canvas cv(8, 2);
    cv.Paint(base);
    GrSetPattern(&cv.gc, RscRefNumber(2));
    GrSetRasterMode(&cv.gc, c.mode);
    GofRect all = R(0, 0, 8, 2);
    EXPECT_EQ(GrFillRect(&cv.gc, &all), kGofOk);
    EXPECT_EQ(cv.Ascii(), c.expected) << "mode " << c.mode;
  }
}

TEST(GrFill, PatternIsAnchoredToTheBitmapNotTheFrame) {
  // Pattern 6 (a diagonal hatch) through a frame at the odd point (3, 5).
  Canvas framed(20, 20), direct(20, 20);
  GofRect frame = R(3, 5, 20, 20);
  ASSERT_EQ(GrSetFrame(&framed.gc, &frame), kGofOk);
  GofRect inFrame = R(0, 0, 9, 7);
  GofRect inBitmap = R(3, 5, 12, 12);
  GrFillPattern(&framed.gc, &inFrame, RscRefNumber(6));
  GrFillPattern(&direct.gc, &inBitmap, RscRefNumber(6));
  EXPECT_EQ(framed.Ascii(), direct.Ascii());
  // Dot (x, y) of the bitmap is bit 15 - x % 16 of word y % 16: row 5 is 0x4444.
  EXPECT_EQ(direct.Ascii().substr(5 * 21, 21), ".....#...#..........\n");

  // Two adjacent rectangles make the same dots as one, whatever the origin.
  Canvas split(40, 18), whole(40, 18);
  // Context point (0, 0) lies 16 dots left of the bitmap.
  GofRect frame2 = R(-16, 0, 40, 18);
  GrSetFrame(&split.gc, &frame2);
  GrSetPattern(&split.gc, RscRefNumber(5));
  GrSetPattern(&whole.gc, RscRefNumber(5));
  GofRect left = R(16, 0, 25, 18), right = R(25, 0, 51, 18), all = R(0, 0, 35, 18);
  GrFillRect(&split.gc, &left);
  GrFillRect(&split.gc, &right);
  GrFillRect(&whole.gc, &all);
  EXPECT_EQ(split.Ascii(), whole.Ascii());
}

TEST(GrFill, BuiltinPatternsAndFallbacks) {
  const std::uint16_t* p8 = GrBuiltinPattern(8);
  ASSERT_NE(p8, nullptr);
  EXPECT_EQ(p8[3], 0x8282);
  EXPECT_EQ(p8[15], 0x0000);
  EXPECT_EQ(GrBuiltinPattern(7)[8], 0x0202);
  EXPECT_EQ(GrBuiltinPattern(9), nullptr);

  Canvas cv(8, 2);
  GofRect all = R(0, 0, 8, 2);
  // No PATT 77 is registered: fills turn solid black, the background white.
  GrSetPattern(&cv.gc, RscRefNumber(77));
  GrFillRect(&cv.gc, &all);
  EXPECT_EQ(cv.Ascii(), "########\n########\n");
  GrSetBackPattern(&cv.gc, RscRefNumber(77));
  GrFill(&cv.gc, &all, kGrFillErase);
  EXPECT_EQ(cv.Ascii(), "........\n........\n");
  // A number that stood for an address on the device is not registered either.
  GrSetPattern(&cv.gc, RscRefNumber(0x12345678));
  GrFillRect(&cv.gc, &all);
  EXPECT_EQ(cv.Ascii(), "########\n########\n");
  // A pattern given by address.
  static const std::uint16_t stripes[16] = {0xF0F0, 0x0F0F, 0xF0F0, 0x0F0F, 0xF0F0, 0x0F0F,
                                            0xF0F0, 0x0F0F, 0xF0F0, 0x0F0F, 0xF0F0, 0x0F0F,
                                            0xF0F0, 0x0F0F, 0xF0F0, 0x0F0F};
  GrFillPattern(&cv.gc, &all, RscRefAddress(stripes));
  EXPECT_EQ(cv.Ascii(), "####....\n....####\n");
}

TEST(GrFill, RegisteredPatternIsUsed) {
  qeltest::TempDir dir;
  std::string good(32, '\0');
  for (int i = 0; i < 32; i += 2) good[i] = '\x0F';  // little-endian 0x000F
  enginetest::WriteFile(dir.file("resource.inf"), "");
  enginetest::RunningEngine engine(dir.str());
  static std::string goodData;
  goodData = good;
  ASSERT_EQ(RscRegister(RscStartTable(), GofTag("PATT"), 20, 0, goodData.data()), kGofOk);
  Canvas cv(16, 1);
  GofRect all = R(0, 0, 16, 1);
  GrSetPattern(&cv.gc, RscRefNumber(20));
  GrFillRect(&cv.gc, &all);
  EXPECT_EQ(cv.Ascii(), "............####\n");
}

TEST(GrFill, SolidAndClearMatchTheDotModelAcrossBytes) {
  for (int x0 = 0; x0 < 26; ++x0) {
    for (int x1 = x0 + 1; x1 <= 26; ++x1) {
      Canvas cv(26, 2);
      GofRect r = R(x0, 0, x1, 1);
      GrFillRect(&cv.gc, &r);
      cv.Paint(std::string(26, '.') + "\n" + std::string(26, '#') + "\n");
      GofRect below = R(x0, 1, x1, 2);
      GrClearRect(&cv.gc, &below);
      std::string want;
      for (int x = 0; x < 26; ++x) want += x >= x0 && x < x1 ? '#' : '.';
      std::string wantBelow;
      for (int x = 0; x < 26; ++x) wantBelow += x >= x0 && x < x1 ? '.' : '#';
      ASSERT_EQ(cv.Ascii(), want + "\n" + wantBelow + "\n") << x0 << ".." << x1;
    }
  }
}

TEST(GrFill, ClearRectHalfOutsideTheWindowClearsOnlyTheInside) {
  Canvas cv(8, 4);
  GofRect all = R(0, 0, 8, 4);
  GrFillRect(&cv.gc, &all);
  GofRect window = R(2, 1, 6, 4);
  GrSetWindow(&cv.gc, &window);
  GofRect half = R(4, -3, 12, 3);
  EXPECT_EQ(GrClearRect(&cv.gc, &half), kGofOk);
  EXPECT_EQ(cv.Ascii(),
            "########\n"
            "####..##\n"
            "####..##\n"
            "########\n");
  GrClearAll(&cv.gc);
  EXPECT_EQ(cv.Ascii(),
            "########\n"
            "##....##\n"
            "##....##\n"
            "##....##\n");
}

TEST(GrFill, ClipRectangleAndInvert) {
  Canvas cv(8, 3);
  GofRect clip = R(1, 0, 7, 2);
  GrSetClip(&cv.gc, &clip);
  GofRect all = R(-100, -100, 100, 100);
  GrFillRect(&cv.gc, &all);
  GrResetClip(&cv.gc);
  GofRect inv = R(0, 1, 4, 3);
  GrInvertRect(&cv.gc, &inv);
  EXPECT_EQ(cv.Ascii(),
            ".######.\n"
            "#...###.\n"
            "####....\n");
}

// Rectangles at, across and far beyond every edge, through an origin that moves the frame
// past the bitmap: only dots of the bitmap change, exactly those inside.
TEST(GrFill, ClippingAtAndBeyondEveryEdge) {
  const GofRect rects[] = {
      R(-32768, -32768, 32767, 32767), R(-5, -5, 0, 0),  R(9, 0, 20, 5),   R(0, 5, 9, 12),
      R(-3, 2, 1, 3),                  R(8, 4, 12, 9),   R(2, -9, 3, 1),   R(32766, 0, 32767, 5),
      R(-32768, 0, -32767, 5),         R(0, 0, 9, 5),    R(5, 3, 2, 4),
  };
  const GofRect frames[] = {R(0, 0, 9, 5), R(-4, -3, 20, 20), R(6, 2, 7, 3), R(-32768, -32768, -1, -1)};
  for (const GofRect& f : frames) {
    for (const GofRect& r : rects) {
      Canvas cv(9, 5);
      ASSERT_EQ(GrSetFrame(&cv.gc, &f), kGofOk);
      EXPECT_EQ(GrFillRect(&cv.gc, &r), kGofOk);
      std::string want;
      for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 9; ++x) {
          // Bitmap dot (x, y) is context point (x - f.x0, y - f.y0).
          long cx = x - f.x0, cy = y - f.y0;
          long fw = f.x1 - f.x0, fh = f.y1 - f.y0;
          bool in = cx >= r.x0 && cx < r.x1 && cy >= r.y0 && cy < r.y1 && cx >= 0 && cx < fw &&
                    cy >= 0 && cy < fh && cx >= -32767 && cx < 32766 && cy >= -32767 && cy < 32766;
          want += in ? '#' : '.';
        }
        want += '\n';
      }
      ASSERT_EQ(cv.Ascii(), want) << "frame " << f.x0 << "," << f.y0 << " rect " << r.x0 << ","
                                  << r.y0 << "," << r.x1 << "," << r.y1;
    }
  }
}

TEST(GrFill, SuppressedDrawingAndBadArguments) {
  Canvas cv(8, 1);
  GofRect all = R(0, 0, 8, 1);
  GrDrawState st{};
  ASSERT_EQ(GrGetDrawState(&cv.gc, &st), kGofOk);
  st.suppressed = -1;
  GrSetDrawState(&cv.gc, &st);
  EXPECT_EQ(GrFillRect(&cv.gc, &all), kGofOk);
  EXPECT_EQ(cv.Ascii(), "........\n");
  GrResetDrawMode(&cv.gc);
  EXPECT_EQ(GrFill(&cv.gc, &all, 5), kGofBadArgument);
  EXPECT_EQ(GrFill(&cv.gc, nullptr, 1), kGofBadArgument);
  EXPECT_EQ(GrFillRect(nullptr, &all), kGofNoGraphicsContext);
  EXPECT_EQ(GrSetClip(nullptr, &all), kGofNoGraphicsContext);
  EXPECT_EQ(GrSetFrame(nullptr, &all), kGofNoGraphicsContext);
  EXPECT_EQ(GrSetPattern(nullptr, RscRefNumber(1)), kGofNoGraphicsContext);
  EXPECT_EQ(GrSaveState(nullptr, nullptr), kGofNoGraphicsContext);
  GrContext blank{};
  EXPECT_EQ(GrFillRect(&blank, &all), kGofNoGraphicsContext);
  EXPECT_EQ(cv.Ascii(), "........\n");
  EXPECT_EQ(GrPlot(&cv.gc, 3, 0), kGofOk);
  EXPECT_EQ(GrPlot(&cv.gc, 32767, 32767), kGofOk);
  EXPECT_EQ(cv.Ascii(), "...#....\n");
}

TEST(GrRect, IntersectAndIntersectN) {
  GofRect a = R(0, 0, 10, 10), b = R(5, -5, 20, 7), out{};
  EXPECT_EQ(GrRectIntersect(&a, &b, &out), kGofOk);
  EXPECT_EQ(out.x0, 5);
  EXPECT_EQ(out.y0, 0);
  EXPECT_EQ(out.x1, 10);
  EXPECT_EQ(out.y1, 7);
  GofRect c = R(10, 0, 12, 5);
  EXPECT_EQ(GrRectIntersect(&a, &c, &out), kGofPointOutside);
  const GofRect three[] = {a, b, R(6, 1, 8, 2)};
  EXPECT_EQ(GrRectIntersectN(&out, 3, three), kGofOk);
  EXPECT_EQ(out.x0, 6);
  EXPECT_EQ(out.y1, 2);
  // Empty on the way, tested at the end only.
  const GofRect emptyFirst[] = {R(0, 0, 0, 5), a};
  EXPECT_EQ(GrRectIntersectN(&out, 2, emptyFirst), kGofPointOutside);
  EXPECT_EQ(GrRectIntersectN(&out, 0, three), kGofBadArgument);
}

TEST(GrState, SaveAndRestoreTheWholeState) {
  Canvas cv(8, 1);
  GrSavedState saved{};
  GrMoveTo(&cv.gc, 3, 4);
  GrSetLineWidths(&cv.gc, 2, 5);
  GrSetColor(&cv.gc, 1);
  ASSERT_EQ(GrSaveState(&cv.gc, &saved), kGofOk);
  GrMoveTo(&cv.gc, 0, 0);
  GrSetColor(&cv.gc, 7);  // beyond the two colours: 0
  EXPECT_EQ(cv.gc.color, 0);
  GrSetBackColor(&cv.gc, 9);
  EXPECT_EQ(cv.gc.backColor, 255);
  GofRect clip = R(1, 1, 2, 2);
  GrSetClip(&cv.gc, &clip);
  cv.gc.textStyle.direction = 2;
  ASSERT_EQ(GrRestoreState(&cv.gc, &saved), kGofOk);
  EXPECT_EQ(cv.gc.draw.x, 3);
  EXPECT_EQ(cv.gc.draw.lineWidthV, 5);
  EXPECT_EQ(cv.gc.color, 1);
  EXPECT_EQ(cv.gc.clip.x0, kGrNoClip.x0);
  EXPECT_EQ(cv.gc.textStyle.direction, 0);
}

struct RefreshLog {
  static inline int calls = 0;
  static inline GofRect last{};
  static void Refresh(GrDevice*, int what, const GofRect* r) {
    EXPECT_EQ(what, 2);
    ++calls;
    last = *r;
  }
};

TEST(GrRefresh, ReportsTheDrawnRectangleInBitmapDots) {
  GrDescription d{};
  d.refresh = RefreshLog::Refresh;
  d.flags = kGrFlagRefresh;
  d.bottomRight = GofPoint{16, 8};
  d.colorCount = 2;
  d.deviceId = 0x4002;
  GrDevice* dev = nullptr;
  ASSERT_EQ(GrDeviceCreate(&d, &dev), kGofOk);
  EXPECT_EQ(dev->flags, kGrFlagRefresh | kGrFlagNotSpecial);
  GrContext gc{};
  GrContextInit(&gc, dev);
  GofRect frame = R(2, 1, 16, 8);
  GrSetFrame(&gc, &frame);
  RefreshLog::calls = 0;
  GofRect r = R(-5, 0, 3, 2);
  GrFillRect(&gc, &r);
  EXPECT_EQ(RefreshLog::calls, 1);
  EXPECT_EQ(RefreshLog::last.x0, 2);
  EXPECT_EQ(RefreshLog::last.y0, 1);
  EXPECT_EQ(RefreshLog::last.x1, 5);
  EXPECT_EQ(RefreshLog::last.y1, 3);
  // A field drawing with the counter lowered reports nothing until it is back at 0.
  --gc.refreshNesting;
  GrFillRect(&gc, &r);
  GrRefresh(&gc, &r);
  EXPECT_EQ(RefreshLog::calls, 1);
  ++gc.refreshNesting;
  GrRefresh(&gc, nullptr);
  EXPECT_EQ(RefreshLog::calls, 2);
  EXPECT_EQ(RefreshLog::last.x1, 16);
  GofRect outside = R(20, 20, 30, 30);
  GrFillRect(&gc, &outside);
  EXPECT_EQ(RefreshLog::calls, 2);
  GrDeviceDelete(dev);
}

TEST(GrDevice, BuiltinDisplayWithMarginsAndDeviceChecks) {
  qeltest::TempDir dir;
  enginetest::WriteFile(dir.file("resource.inf"), "");
  enginetest::RunningEngine engine(dir.str());
  GrDevice* lcd = nullptr;
  ASSERT_EQ(GrDeviceFind(kGrLcdDeviceId, &lcd), kGofOk);
  EXPECT_EQ(GrDefaultDevice(0x1000), lcd);
  EXPECT_EQ(lcd->stride, 86);
  EXPECT_EQ(lcd->bounds.x1, 640);
  EXPECT_EQ(lcd->bounds.y1, 610);
  EXPECT_EQ(lcd->resH, 125);
  EXPECT_EQ(lcd->bitsPerPixel, 1);
  EXPECT_EQ(lcd->flags, 0x10u | kGrFlagNotSpecial);
  GrContext gc{};
  ASSERT_EQ(GrContextInit(&gc, lcd), kGofOk);
  GofRect all = R(-1000, -1000, 1000, 1000);
  GrFillRect(&gc, &all);
  const std::uint8_t* start = static_cast<const std::uint8_t*>(lcd->storage);
  int marginSet = 0, inside = 0;
  for (int row = 0; row < 610; ++row)
    for (int b = 0; b < 86; ++b) {
      std::uint8_t v = start[row * 86 + b];
      if (b < 2 || b >= 82) marginSet += v != 0;
      else inside += v == 0xFF;
    }
  EXPECT_EQ(marginSet, 0);
  EXPECT_EQ(inside, 610 * 80);
  EXPECT_EQ(GrDeviceFind(999, &lcd), kGofUnknownGraphicsDevice);
  EXPECT_EQ(lcd, nullptr);

  // Descriptions that would give no bitmap, or one too large, are refused and keep nothing.
  std::size_t before = MemLiveBlocks();
  GrDescription bad{};
  bad.colorCount = 2;
  GrDevice* d = nullptr;
  EXPECT_EQ(GrDeviceCreate(&bad, &d), kGofBadBitmap);
  bad.topLeft = GofPoint{-20000, 0};
  bad.bottomRight = GofPoint{20000, 10};
  EXPECT_EQ(GrDeviceCreate(&bad, &d), kGofBadBitmap);
  bad.setup = [](std::uint16_t, GrDevice* dev) -> GofError {
    static std::uint8_t tiny[4];
    dev->bits = tiny;
    dev->bitsSize = sizeof tiny;
    dev->stride = 2;
    dev->bounds = GofRect{0, 0, 16, 3};  // needs 6 bytes
    dev->bitsPerPixel = 1;
    return kGofOk;
  };
  EXPECT_EQ(GrDeviceCreate(&bad, &d), kGofBadBitmap);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(MemLiveBlocks(), before);
}

}  // namespace
