// Resampling: areas averaged where the picture shrinks, bicubic where it grows, each direction
// on its own; sizes checked against the limits.
#include <gtest/gtest.h>

#include <vector>

#include "PictureFixtures.h"
#include "foundation/picture/Picture.h"
#include "foundation/picture/Resample.h"

namespace {

using qel::PictureError;
using qel::PixelBitmap;

PixelBitmap GreyRow(const std::vector<int>& values, int height = 1) {
  PixelBitmap p = qel::MakePicture(static_cast<int>(values.size()), height, 8);
  qel::SetGreyColours(p);
  for (int y = 0; y < height; ++y)
    for (std::size_t x = 0; x < values.size(); ++x)
      p.bits[static_cast<std::size_t>(y) * p.stride + x] = static_cast<std::uint8_t>(values[x]);
  return p;
}

std::vector<int> Row(const PixelBitmap& p, int y = 0) {
  std::vector<int> v;
  for (int x = 0; x < p.width; ++x) v.push_back(p.bits[static_cast<std::size_t>(y) * p.stride + x]);
  return v;
}

PixelBitmap Resampled(const PixelBitmap& in, int width, int height) {
  PixelBitmap out;
  EXPECT_EQ(qel::ResamplePicture(in, width, height, {}, out), PictureError::kNone);
  return out;
}

TEST(Resample, ShrinkingAveragesTheAreaEachPixelCovers) {
  // Whole pixels: pairs averaged.
  EXPECT_EQ(Row(Resampled(GreyRow({0, 100, 200, 250}), 2, 1)), (std::vector<int>{50, 225}));
  // Three to two: the middle pixel shared half and half, (0 + 45) / 1.5 and (45 + 180) / 1.5.
  EXPECT_EQ(Row(Resampled(GreyRow({0, 90, 180}), 2, 1)), (std::vector<int>{30, 150}));
  // Down as across: a 1 × 4 column of 0, 40, 80, 120 to one pixel.
  PixelBitmap column = qel::MakePicture(1, 4, 8);
  qel::SetGreyColours(column);
  column.bits = {0, 40, 80, 120};
  EXPECT_EQ(Row(Resampled(column, 1, 1)), (std::vector<int>{60}));
}

TEST(Resample, GrowingIsBicubicWithTheEdgeRepeated) {
  const PixelBitmap grown = Resampled(GreyRow({0, 255}), 4, 1);
  const std::vector<int> v = Row(grown);
  // Symmetric, rising, the ends beyond the old pixel centres held by the repeated edge.
  EXPECT_EQ(v[0] + v[3], 255);
  EXPECT_EQ(v[1] + v[2], 255);
  EXPECT_LT(v[0], v[1]);
  EXPECT_LT(v[1], v[2]);
  EXPECT_LE(v[0], 16);
  // Keys' cubic at a = -1/2 overshoots a step and is clamped to the grey range.
  const std::vector<int> step = Row(Resampled(GreyRow({0, 0, 255, 255}), 16, 1));
  for (int s : step) EXPECT_TRUE(s >= 0 && s <= 255);
  EXPECT_EQ(step.front(), 0);
  EXPECT_EQ(step.back(), 255);
  // A flat picture stays flat whichever way it goes.
  for (auto [w, h] : {std::pair{1, 1}, {7, 3}, {40, 2}, {3, 40}})
    for (int x : Row(Resampled(GreyRow({77, 77, 77}, 3), w, h), h - 1)) EXPECT_EQ(x, 77) << w << " x " << h;
}

TEST(Resample, ColoursAndGreys) {
  // Colours stay in their channels: the picture drawn in 2 × 2 blocks and shrunk by half is
  // the picture again; a coloured one is 24 bits, a grey one stays 8.
  const picturetest::Image image = picturetest::Colours();
  PixelBitmap blocks = qel::MakePicture(2 * image.width, 2 * image.height, 24);
  for (int y = 0; y < blocks.height; ++y)
    for (int x = 0; x < blocks.width; ++x) {
      std::uint8_t* p = blocks.bits.data() + static_cast<std::size_t>(y) * blocks.stride + 3 * x;
      const picturetest::Rgb c = image.at(x / 2, y / 2);
      p[0] = c.b, p[1] = c.g, p[2] = c.r;
    }
  const PixelBitmap halved = Resampled(blocks, image.width, image.height);
  EXPECT_EQ(halved.bitsPerPixel, 24);
  EXPECT_EQ(picturetest::MaxDifference(halved, image), 0);
  EXPECT_EQ(Resampled(GreyRow({0, 255}), 5, 3).bitsPerPixel, 8);

  qel::CPicture picture;
  ASSERT_TRUE(picture.Decode(std::vector<std::uint8_t>{0, 0, 3, 1, 0xA5, 0x5A, 0xFF}));  // 3 × 1 WBMP
  EXPECT_EQ(picture.GetBpp(), 1);
  ASSERT_TRUE(picture.Resample(6, 2));
  EXPECT_EQ(picture.GetBpp(), 8);  // black and white are greys
}

TEST(Resample, SizesAreChecked) {
  const PixelBitmap in = GreyRow({1, 2, 3});
  PixelBitmap out;
  EXPECT_EQ(qel::ResamplePicture(in, 0, 5, {}, out), PictureError::kBadSize);
  EXPECT_EQ(qel::ResamplePicture(in, 5, -1, {}, out), PictureError::kBadSize);
  EXPECT_EQ(qel::ResamplePicture(in, 65536, 1, {}, out), PictureError::kTooWide);
  EXPECT_EQ(qel::ResamplePicture(in, 65535, 65535, {}, out), PictureError::kTooLargeForMemory);

  qel::CPicture picture;
  EXPECT_FALSE(picture.Resample(5, 5));
  EXPECT_EQ(picture.GetError(), PictureError::kNoPicture);
  ASSERT_TRUE(picture.Decode(std::vector<std::uint8_t>{0, 0, 3, 1, 0xA5}));
  const PixelBitmap before = picture.GetBitmap();
  EXPECT_TRUE(picture.Resample(3, 1));  // the same size: nothing changes
  EXPECT_EQ(picture.GetBitmap().bits, before.bits);
  EXPECT_EQ(picture.GetBpp(), 1);
  EXPECT_FALSE(picture.Resample(0, 1));  // refused: the picture stays as it was
  EXPECT_EQ(picture.GetWidth(), 3);
  EXPECT_EQ(picture.GetError(), PictureError::kBadSize);
}

}  // namespace
