// The eight dither methods on a grey ramp, dot for dot. The expected dots were worked out by a
// separate implementation of the rules the kit documents (the published kernels, the 4 × 4 index
// matrix, the thresholds); the properties below hold for any correct implementation.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/TextConv.h"
#include "foundation/picture/Dither.h"
#include "foundation/picture/GreyLevels.h"
#include "foundation/picture/Picture.h"
#include "foundation/picture/PixelRows.h"

namespace {

using qel::PixelBitmap;

// An 8-bit grey picture whose pixel (x, y) is grey(x, y).
template <typename Grey>
PixelBitmap GreyPicture(int width, int height, Grey grey) {
  PixelBitmap p = qel::MakePicture(width, height, 8);
  qel::SetGreyColours(p);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.bits[static_cast<std::size_t>(y) * p.stride + x] = grey(x, y);
  return p;
}

// '#' for a black (printed) dot, '.' for white, a row per entry.
std::vector<std::string> Dots(const PixelBitmap& dots) {
  std::vector<std::string> rows;
  for (int y = 0; y < dots.height; ++y) {
    std::string row;
    for (int x = 0; x < dots.width; ++x)
      row += qel::GetPixelIndex(dots.bits.data() + static_cast<std::size_t>(y) * dots.stride, x, 1) ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

int WhiteCount(const PixelBitmap& dots) {
  int n = 0;
  for (const std::string& row : Dots(dots))
    for (char c : row) n += c == '.';
  return n;
}

PixelBitmap Dither(const PixelBitmap& in, int method) {
  PixelBitmap out;
  EXPECT_EQ(qel::DitherPicture(in, method, out), qel::PictureError::kNone);
  return out;
}

TEST(Dither, EachMethodOnAGreyRamp) {
  struct Case {
    int method;
    const char* name;
    std::vector<std::string> dots;
  } cases[] = {
      {0, "Floyd-Steinberg",
       {
          "######.#.#......",
          "####.#.#..#.#...",
          "#####.##.#......",
          "###.##.#.#..#...",
          "####.##.#.#.....",
          "#####.#.#.......",
       }},
      {1, "Ordered Dither",
       {
          "####.#.#........",
          "#####.#.#.#.....",
          "##.#.#.#.#......",
          "#######.#.#.#...",
          "####.#.#........",
          "#####.#.#.#.....",
       }},
      {2, "Burkes",
       {
          "######.#..#.....",
          "####.##.#.......",
          "#####.#.##.#....",
          "####.##.....#...",
          "#####.##.##.....",
          "###.##..#.......",
       }},
      {3, "Stucki",
       {
          "######.#........",
          "#####.##.##.....",
          "####.##.#..#....",
          "#####.#..#......",
          "####.##.#..#....",
          "#####.##.#..#...",
       }},
      {4, "Jarvis-Judice-Ninke",
       {
          "#######..#......",
          "#####.##..#.....",
          "####.#.#..#.....",
          "#####.##.#......",
          "#####.#.#..#....",
          "###.##.#..#..#..",
       }},
      {5, "Sierra",
       {
          "#######..#......",
          "####.##.#.......",
          "#####..##.##....",
          "######.#........",
          "###.##.##.#..#..",
          "####.#.#..#.....",
       }},
      {6, "Stevenson-Arce",
       {
          "#######.........",
          "#######.##......",
          "#####..##..#....",
          "#####..##..#....",
          "#####.##........",
          "#####.##..##....",
       }},
      {7, "Bayer Matrix",
       {
          "########.#.#....",
          "#########.#.#.#.",
          "######.#.#.#....",
          "###########.#...",
          "########.#.#....",
          "#########.#.#.#.",
       }},
  };
  const PixelBitmap ramp = GreyPicture(16, 6, [](int x, int) { return static_cast<std::uint8_t>(x * 17); });
  std::set<std::vector<std::string>> seen;
  for (const Case& c : cases) {
    EXPECT_EQ(qel::DitherMethodName(c.method), qel::U16(c.name));
    const PixelBitmap dots = Dither(ramp, c.method);
    EXPECT_EQ(dots.bitsPerPixel, 1);
    ASSERT_EQ(dots.colours.size(), 2u);
    EXPECT_EQ(dots.colours[0], qel::kBlack);
    EXPECT_EQ(dots.colours[1], qel::kWhite);
    EXPECT_EQ(Dots(dots), c.dots) << c.name;
    seen.insert(Dots(dots));
  }
  // No two methods give the same dots, Ordered Dither and Bayer Matrix among them.
  EXPECT_EQ(seen.size(), std::size(cases));
}

TEST(Dither, FlatGreysKeepTheirShareOfWhite) {
  for (int method = 0; method < qel::kDitherMethodCount; ++method) {
    SCOPED_TRACE(method);
    EXPECT_EQ(WhiteCount(Dither(GreyPicture(32, 32, [](int, int) { return std::uint8_t{0}; }), method)), 0);
    EXPECT_EQ(WhiteCount(Dither(GreyPicture(32, 32, [](int, int) { return std::uint8_t{255}; }), method)), 32 * 32);
  }
  for (int grey : {32, 64, 128, 192, 224}) {
    const PixelBitmap flat = GreyPicture(64, 64, [grey](int, int) { return static_cast<std::uint8_t>(grey); });
    // Error diffusion keeps the mean within a few dots in a thousand.
    for (int method : {0, 2, 3, 4, 5, 6})
      EXPECT_NEAR(WhiteCount(Dither(flat, method)) / 4096.0, grey / 255.0, 0.02) << method << " at " << grey;
    // Ordered Dither: floor(17 g / 256) white dots in 16.
    EXPECT_EQ(WhiteCount(Dither(flat, 1)), 4096 / 16 * (17 * grey / 256)) << grey;
  }
  // Bayer Matrix in linear light: grey 128 (a fifth of the light) is 3 white dots in 16.
  EXPECT_EQ(WhiteCount(Dither(GreyPicture(64, 64, [](int, int) { return std::uint8_t{128}; }), 7)), 4096 / 16 * 3);
}

TEST(Dither, ColoursAreDitheredByTheirGreyLevel) {
  EXPECT_EQ(qel::GreyLevel(255, 0, 0), 76);
  EXPECT_EQ(qel::GreyLevel(0, 255, 0), 150);
  EXPECT_EQ(qel::GreyLevel(0, 0, 255), 29);
  // A 24-bit picture and the grey picture of its levels give the same dots.
  PixelBitmap colour = qel::MakePicture(16, 8, 24);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      std::uint8_t* p = colour.bits.data() + static_cast<std::size_t>(y) * colour.stride + 3 * x;
      p[0] = static_cast<std::uint8_t>(x * 16), p[1] = static_cast<std::uint8_t>(y * 30), p[2] = 200;
    }
  const PixelBitmap grey = GreyPicture(16, 8, [&](int x, int y) { return qel::GreyLevel(200, y * 30, x * 16); });
  for (int method = 0; method < qel::kDitherMethodCount; ++method)
    EXPECT_EQ(Dots(Dither(colour, method)), Dots(Dither(grey, method))) << method;
}

TEST(Dither, GrayScaleTurnsEveryColourGrey) {
  // 24 bits become 8 bits of grey; a colour table becomes greys with the pixels kept.
  PixelBitmap colour = qel::MakePicture(2, 1, 24);
  colour.bits = {0, 0, 255, 0, 255, 0};  // red, green
  const PixelBitmap grey = qel::ToGrey(colour);
  EXPECT_EQ(grey.bitsPerPixel, 8);
  EXPECT_EQ(grey.bits, (std::vector<std::uint8_t>{76, 150}));
  EXPECT_EQ(grey.colours[76], (qel::PaletteColour{76, 76, 76}));
  PixelBitmap indexed = qel::MakePicture(2, 1, 4);
  indexed.bits = {0x10};
  indexed.colours[1] = {0, 0, 255};
  const PixelBitmap greyIndexed = qel::ToGrey(indexed);
  EXPECT_EQ(greyIndexed.bits, indexed.bits);
  EXPECT_EQ(greyIndexed.colours[1], (qel::PaletteColour{29, 29, 29}));
  qel::CPicture none;
  EXPECT_FALSE(none.GrayScale());
}

TEST(Dither, OneBitPicturesStayAndBadMethodsAreRefused) {
  PixelBitmap mono = qel::MakePicture(9, 3, 1);
  mono.colours = {qel::kWhite, qel::kBlack};
  mono.bits[0] = 0xA5;
  for (int method = 0; method < qel::kDitherMethodCount; ++method) {
    const PixelBitmap out = Dither(mono, method);
    EXPECT_EQ(out.bits, mono.bits);
    EXPECT_EQ(out.colours, mono.colours);
  }
  PixelBitmap out;
  EXPECT_EQ(qel::DitherPicture(mono, 8, out), qel::PictureError::kBadDitherMethod);
  EXPECT_EQ(qel::DitherPicture(mono, -1, out), qel::PictureError::kBadDitherMethod);
  qel::CPicture none;
  EXPECT_FALSE(none.Dither(0));
  EXPECT_EQ(none.GetError(), qel::PictureError::kNoPicture);
}

}  // namespace
