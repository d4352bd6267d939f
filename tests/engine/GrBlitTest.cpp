#include "engine/gr/GrBlit.h"

#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"
#include "GrFixture.h"
#include "engine/gr/GrFill.h"

namespace {

using grtest::ArtImage;
using grtest::Canvas;
using grtest::R;

const char* kArt =
    "##..\n"
    "#...\n"
    "#..#\n";

struct TurnCase {
  std::int16_t direction;
  GofRect dst;
  const char* expected;
};

// Each direction, same size and scaled, on a 10 x 8 bitmap.
TEST(GrBlit, EveryDirectionAndScale) {
  const TurnCase cases[] = {
      {0, R(1, 1, 5, 4),
       "..........\n"
       ".##.......\n"
       ".#........\n"
       ".#..#.....\n"
       "..........\n"
       "..........\n"
       "..........\n"
       "..........\n"},
      // Turned right: the left column, read upwards, is the top row.
      {1, R(0, 0, 3, 4),
       "###.......\n"
       "..#.......\n"
       "..........\n"
       "#.........\n"
       "..........\n"
       "..........\n"
       "..........\n"
       "..........\n"},
      {2, R(2, 2, 6, 5),
       "..........\n"
       "..........\n"
       "..#..#....\n"
       ".....#....\n"
       "....##....\n"
       "..........\n"
       "..........\n"
       "..........\n"},
      {3, R(7, 0, 10, 4),
       ".........#\n"
       "..........\n"
       ".......#..\n"
       ".......###\n"
       "..........\n"
       "..........\n"
       "..........\n"
       "..........\n"},
      {0, R(0, 0, 8, 6),
       "####....\n"
       "####....\n"
       "##......\n"
       "##......\n"
       "##....##\n"
       "##....##\n"
       "........\n"
       "........\n"},
      {1, R(0, 0, 6, 8),
       "######....\n"
       "######....\n"
       "....##....\n"
       "....##....\n"
       "..........\n"
       "..........\n"
       "##........\n"
       "##........\n"},
      {2, R(0, 0, 8, 6),
       "##....##\n"
       "##....##\n"
       "......##\n"
       "......##\n"
       "....####\n"
       "....####\n"
       "........\n"
       "........\n"},
      {3, R(4, 0, 10, 8),
       "........##\n"
       "........##\n"
       "..........\n"
       "..........\n"
       "....##....\n"
       "....##....\n"
       "....######\n"
       "....######\n"},
  };
  for (const TurnCase& c : cases) {
    Canvas cv(10, 8);
    ArtImage art(kArt);
    GrImage img = art.Image();
    cv.gc.textStyle.direction = c.direction;
    EXPECT_EQ(GrPutImage(&cv.gc, &img, &c.dst), kGofOk);
    std::string want = c.expected;
    // The scaled upright and 180-degree tables are 8 wide: pad them to the bitmap.
    if (want.find('\n') == 8) {
      std::string padded;
      for (size_t i = 0; i < want.size(); i += 9) padded += want.substr(i, 8) + "..\n";
      want = padded;
    }
    EXPECT_EQ(cv.Ascii(), want) << "direction " << c.direction << " width " << c.dst.x1 - c.dst.x0;
  }
}

TEST(GrBlit, ShrinkingKeepsEveryLineVisible) {
  for (int column = 0; column < 4; ++column) {
    std::string art;
    for (int y = 0; y < 4; ++y) {
      std::string row(4, '.');
      row[column] = '#';
      art += row + "\n";
    }
    ArtImage line(art);
    GrImage img = line.Image();
    Canvas cv(2, 4);
    GofRect half = R(0, 0, 2, 4);
    GrPutImage(&cv.gc, &img, &half);
    std::string want;
    for (int y = 0; y < 4; ++y) want += column < 2 ? "#.\n" : ".#\n";
    EXPECT_EQ(cv.Ascii(), want) << "column " << column;
  }
  // Both axes shrunk to one dot: any set dot sets it.
  ArtImage corner("....\n....\n...#\n");
  GrImage img = corner.Image();
  Canvas cv(1, 1);
  GofRect one = R(0, 0, 1, 1);
  GrPutImage(&cv.gc, &img, &one);
  EXPECT_EQ(cv.Ascii(), "#\n");
}

TEST(GrBlit, ReplaceOnlyForUprightSameSizeOtherwiseOr) {
  ArtImage art(kArt);
  GrImage img = art.Image();
  const std::string full = "######\n######\n######\n######\n";
  Canvas replace(6, 4);
  replace.Paint(full);
  GofRect dst = R(1, 0, 5, 3);
  GrPutImage(&replace.gc, &img, &dst);
  EXPECT_EQ(replace.Ascii(), "###..#\n##...#\n##..##\n######\n");

  Canvas ored(6, 4);
  ored.Paint(full);
  GrSetRasterMode(&ored.gc, kGrOr);
  GrPutImage(&ored.gc, &img, &dst);
  EXPECT_EQ(ored.Ascii(), full);

  Canvas turned(6, 4);
  turned.Paint(full);
  turned.gc.textStyle.direction = 2;
  GrPutImage(&turned.gc, &img, &dst);  // replace mode, but only an upright copy replaces
  EXPECT_EQ(turned.Ascii(), full);
}

// The byte copy at every bit offset of source and destination against a dot-by-dot model.
TEST(GrBlit, UprightCopyAtEveryBitOffset) {
  ArtImage src(
      "#.##..#.###.#..##.#\n"
      ".#..##.#...#.##..#.\n"
      "##.#.#..#.#.#####..\n");
  GrImage img = src.Image();
  for (int sx = 0; sx < 10; ++sx) {
    for (int dx = -3; dx < 20; ++dx) {
      for (int orFlag = 0; orFlag < 2; ++orFlag) {
        Canvas cv(24, 3);
        cv.Paint("#.#.#.#.#.#.#.#.#.#.#.#.\n########################\n........................\n");
        const std::string before = cv.Ascii();
        GrBitmap bm{};
        ASSERT_EQ(GrContextBitmap(&cv.gc, &bm), kGofOk);
        const int w = 9;
        GofRect s = R(sx, 0, sx + w, 3), d = R(dx, 0, dx + w, 3);
        ASSERT_EQ(GrBlit(&cv.gc, &img, &bm, &s, &d, orFlag, nullptr), kGofOk);
        std::string want = before;
        for (int y = 0; y < 3; ++y)
          for (int i = 0; i < w; ++i) {
            int x = dx + i;
            if (x < 0 || x >= 24) continue;
            char& dot = want[y * 25 + x];
            bool set = src.bytes[y * src.stride + (sx + i) / 8] >> (7 - (sx + i) % 8) & 1;
            if (orFlag) dot = set ? '#' : dot;
            else dot = set ? '#' : '.';
          }
        ASSERT_EQ(cv.Ascii(), want) << "sx " << sx << " dx " << dx << " or " << orFlag;
      }
    }
  }
}

// A transfer placed across any edge shows exactly the part of the same transfer drawn
// whole into a larger bitmap; nothing outside the bitmap is touched (the sanitizer run
// watches the bytes).
TEST(GrBlit, ClippingAtAndBeyondEveryEdgeInEveryVariant) {
  ArtImage art(kArt);
  GrImage img = art.Image();
  const int W = 9, H = 7, M = 12;
  for (int dir = 0; dir < 4; ++dir) {
    for (int scale = 1; scale <= 2; ++scale) {
      const int w = (dir & 1 ? 3 : 4) * scale, h = (dir & 1 ? 4 : 3) * scale;
      for (int y = -h - 1; y <= H + 1; y += 2) {
        for (int x = -w - 1; x <= W + 1; ++x) {
          Canvas small(W, H), big(W + 2 * M, H + 2 * M);
          small.gc.textStyle.direction = big.gc.textStyle.direction = static_cast<std::int16_t>(dir);
          GofRect d = R(x, y, x + w, y + h), db = R(x + M, y + M, x + M + w, y + M + h);
          ASSERT_EQ(GrPutImage(&small.gc, &img, &d), kGofOk);
          ASSERT_EQ(GrPutImage(&big.gc, &img, &db), kGofOk);
          std::string want, bigArt = big.Ascii();
          for (int row = 0; row < H; ++row)
            want += bigArt.substr((row + M) * (W + 2 * M + 1) + M, W) + "\n";
          ASSERT_EQ(small.Ascii(), want) << "dir " << dir << " scale " << scale << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(GrBlit, ClipGivenOrFromTheContext) {
  ArtImage art("####\n####\n");
  GrImage img = art.Image();
  Canvas cv(6, 3);
  GrBitmap bm{};
  GrContextBitmap(&cv.gc, &bm);
  GofRect s = R(0, 0, 4, 2), d = R(1, 0, 5, 2), clip = R(2, 1, 9, 9);
  EXPECT_EQ(GrBlit(&cv.gc, &img, &bm, &s, &d, 0, &clip), kGofOk);
  EXPECT_EQ(cv.Ascii(), "......\n..###.\n......\n");
  Canvas framed(6, 3);
  GofRect frame = R(1, 1, 6, 3);
  GrSetFrame(&framed.gc, &frame);
  GofRect ctxClip = R(0, 0, 2, 1);
  GrSetClip(&framed.gc, &ctxClip);
  GrContextBitmap(&framed.gc, &bm);
  EXPECT_EQ(GrBlit(&framed.gc, &img, &bm, &s, &d, 1, nullptr), kGofOk);
  EXPECT_EQ(framed.Ascii(), "......\n.##...\n......\n");
}

TEST(GrBlit, SourcesAndDestinationsLargerThanTheirBytesAreRefused) {
  ArtImage art(kArt);
  Canvas cv(8, 8);
  GofRect dst = R(0, 0, 4, 3);
  GrImage img = art.Image();
  img.size = art.bytes.size() - 2;  // the last row's padding byte is never read
  EXPECT_EQ(GrPutImage(&cv.gc, &img, &dst), kGofBadBitmap);
  img = art.Image();
  img.rect.x1 = 17;  // wider than its 2-byte rows
  EXPECT_EQ(GrPutImage(&cv.gc, &img, &dst), kGofBadBitmap);
  img = art.Image();
  img.rect.y0 = -1;
  EXPECT_EQ(GrPutImage(&cv.gc, &img, &dst), kGofBadBitmap);
  img = art.Image();
  img.bits = nullptr;
  EXPECT_EQ(GrPutImage(&cv.gc, &img, &dst), kGofBadBitmap);
  img = art.Image();
  GrBitmap bm{};
  GrContextBitmap(&cv.gc, &bm);
  GofRect outside = R(2, 0, 6, 3);
  EXPECT_EQ(GrBlit(&cv.gc, &img, &bm, &outside, &dst, 0, nullptr), kGofBadBitmap);
  GrBitmap small = bm;
  small.size = 5;
  GofRect s = R(0, 0, 4, 3);
  EXPECT_EQ(GrBlit(&cv.gc, &img, &small, &s, &dst, 0, nullptr), kGofBadBitmap);
  EXPECT_EQ(GrBlit(nullptr, &img, &bm, &s, &dst, 0, nullptr), kGofNoGraphicsContext);
  EXPECT_EQ(cv.Ascii(), "........\n........\n........\n........\n........\n........\n........\n........\n");
}

TEST(GrIcon, DrawsLogosByNumberAndAddressAndRefusesShortOnes) {
  // 5 x 2 dots: rows of 2 bytes.
  const std::string logo = std::string("\x00\x05\x00\x02\xF8\x00\x88\x00", 8);
  qeltest::TempDir dir;
  enginetest::WriteFile(dir.file("icn00012"), logo);
  enginetest::WriteFile(dir.file("icn00013"), logo.substr(0, 6));
  enginetest::WriteFile(dir.file("resource.inf"), "icn00012\nicn00013\n");
  enginetest::RunningEngine engine(dir.str());
  Canvas cv(7, 3);
  GofRect dst = R(1, 1, 6, 3);
  EXPECT_EQ(GrPutIcon(&cv.gc, &dst, RscRefNumber(12), 0), kGofOk);
  EXPECT_EQ(cv.Ascii(), ".......\n.#####.\n.#...#.\n");
  EXPECT_EQ(GrPutIcon(&cv.gc, &dst, RscRefNumber(13), 0), kGofBadBitmap);
  EXPECT_EQ(GrPutIcon(&cv.gc, &dst, RscRefNumber(14), 0), kGofRscNotFound);
  EXPECT_EQ(GrPutIcon(&cv.gc, &dst, RscRefAddress(logo.data()), 0), kGofZeroOrNull);
  EXPECT_EQ(GrPutIcon(&cv.gc, &dst, RscRefAddress(logo.data()), logo.size() - 1), kGofBadBitmap);
  Canvas big(10, 4);
  GofRect twice = R(0, 0, 10, 4);
  EXPECT_EQ(GrPutIcon(&big.gc, &twice, RscRefAddress(logo.data()), logo.size()), kGofOk);
  EXPECT_EQ(big.Ascii(), "##########\n##########\n##......##\n##......##\n");
  GrImage img{};
  EXPECT_EQ(GrIconImage(logo.data(), 3, &img), kGofBadBitmap);
  const std::string huge = std::string("\x80\x00\x00\x01", 4) + std::string(4098, '\0');
  EXPECT_EQ(GrIconImage(huge.data(), huge.size(), &img), kGofBadBitmap);
}

}  // namespace
