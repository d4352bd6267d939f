#include "foundation/picture/Dither.h"

#include <algorithm>
#include <span>
#include <vector>

#include "foundation/picture/GreyLevels.h"
#include "foundation/picture/PixelRows.h"

namespace qel {

namespace {

// One share of a pixel's error: to the pixel dx to the right (negative: left) and dy rows down.
struct Share {
  std::int8_t dx;
  std::int8_t dy;
  std::int32_t weight;
};

// The published error-diffusion kernels; each pixel's error goes out in these shares of the
// divisor (Floyd and Steinberg 1976; Jarvis, Judice and Ninke 1976; Stucki 1981; Stevenson
// and Arce 1985; Burkes 1988; Sierra 1989, its three-row form).
constexpr Share kFloydSteinberg[] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
constexpr Share kBurkes[] = {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}};
constexpr Share kStucki[] = {{1, 0, 8},  {2, 0, 4},  {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4},
                             {2, 1, 2},  {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4},  {1, 2, 2}, {2, 2, 1}};
constexpr Share kJarvisJudiceNinke[] = {{1, 0, 7},  {2, 0, 5},  {-2, 1, 3}, {-1, 1, 5}, {0, 1, 7}, {1, 1, 5},
                                        {2, 1, 3},  {-2, 2, 1}, {-1, 2, 3}, {0, 2, 5},  {1, 2, 3}, {2, 2, 1}};
constexpr Share kSierra[] = {{1, 0, 5},  {2, 0, 3},  {-2, 1, 2}, {-1, 1, 4}, {0, 1, 5},
                             {1, 1, 4},  {2, 1, 2},  {-1, 2, 2}, {0, 2, 3},  {1, 2, 2}};
constexpr Share kStevensonArce[] = {{2, 0, 32},  {-3, 1, 12}, {-1, 1, 26}, {1, 1, 30}, {3, 1, 16}, {-2, 2, 12},
                                    {0, 2, 26},  {2, 2, 12},  {-3, 3, 5},  {-1, 3, 12}, {1, 3, 12}, {3, 3, 5}};

// The 4 × 4 index (Bayer) matrix, by row y mod 4 and column x mod 4.
constexpr std::uint8_t kIndexMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Ordered dither: the grey level g in 17 steps, floor(17 g / 256), is compared with the matrix
// entry m; the pixel is white when the step is above m, that is when g reaches
// ceil(256 (m + 1) / 17). A flat grey g gives floor(17 g / 256) white pixels in 16.
constexpr std::uint8_t kOrderedThresholds[16] = {16,  31,  46,  61,  76,  91,  106, 121,
                                                 136, 151, 166, 181, 196, 211, 226, 241};

// Bayer matrix: the same matrix, but the steps are taken in linear light: g is decoded from
// sRGB (IEC 61966-2-1) to the light L it stands for, 0 to 1, and the pixel is white when
// L ≥ (m + 1) / 17. A printed flat grey then reflects as much light as the grey shows on the
// screen (grey 128, 22 % light, gives 3 white pixels in 16; Ordered Dither gives 8).
constexpr std::uint8_t kLinearThresholds[16] = {69,  97,  117, 134, 148, 161, 172, 183,
                                                193, 202, 211, 219, 227, 235, 242, 249};

struct DitherEntry {
  DitherMethod method;
  const char16_t* name;
  std::span<const Share> kernel;  // error diffusion; empty for the ordered methods
  std::int32_t divisor;
  const std::uint8_t* thresholds;  // ordered methods; null for error diffusion
};

// The eight methods. Error diffusion: the carried error of a pixel is the sum of the shares
// it received divided by the divisor, rounded to the nearest integer (halves upwards); a pixel
// whose grey level plus carried error is 128 or less is black; its error (that value minus 0
// or 255) goes on in the kernel's shares; shares that fall outside the picture are dropped.
constexpr DitherEntry kMethods[kDitherMethodCount] = {
    {DitherMethod::kFloydSteinberg, u"Floyd-Steinberg", kFloydSteinberg, 16, nullptr},
    {DitherMethod::kOrderedDither, u"Ordered Dither", {}, 0, kOrderedThresholds},
    {DitherMethod::kBurkes, u"Burkes", kBurkes, 32, nullptr},
    {DitherMethod::kStucki, u"Stucki", kStucki, 42, nullptr},
    {DitherMethod::kJarvisJudiceNinke, u"Jarvis-Judice-Ninke", kJarvisJudiceNinke, 48, nullptr},
    {DitherMethod::kSierra, u"Sierra", kSierra, 32, nullptr},
    {DitherMethod::kStevensonArce, u"Stevenson-Arce", kStevensonArce, 200, nullptr},
    {DitherMethod::kBayerMatrix, u"Bayer Matrix", {}, 0, kLinearThresholds},
};

constexpr std::uint8_t kBlackCut = 128;
constexpr int kReach = 3;  // the farthest share of any kernel, across and down

std::int32_t RoundedQuotient(std::int32_t sum, std::int32_t divisor) {
  // floor((2 sum + divisor) / (2 divisor)), for sums of either sign
  const std::int32_t n = 2 * sum + divisor, d = 2 * divisor;
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}

PixelBitmap MakeDots(std::int32_t width, std::int32_t height) {
  PixelBitmap dots = MakePicture(width, height, 1);
  dots.colours = {kBlack, kWhite};
  return dots;
}

void Ordered(const PixelBitmap& in, const std::uint8_t* thresholds, PixelBitmap& dots) {
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(in.width));
  for (std::int32_t y = 0; y < in.height; ++y) {
    GreyRow(in, y, grey.data());
    std::uint8_t* row = dots.bits.data() + static_cast<std::size_t>(y) * dots.stride;
    for (std::int32_t x = 0; x < in.width; ++x)
      if (grey[x] >= thresholds[kIndexMatrix[y & 3][x & 3]]) SetPixelIndex(row, x, 1, 1);
  }
}

void Diffuse(const PixelBitmap& in, const DitherEntry& m, PixelBitmap& dots) {
  // Received shares of the current row and the kReach rows below it, with room for shares
  // that fall beside the picture.
  const std::size_t span = static_cast<std::size_t>(in.width) + 2 * kReach;
  std::vector<std::int32_t> received(span * (kReach + 1), 0);
  auto rowOf = [&](std::int32_t y) { return received.data() + static_cast<std::size_t>(y % (kReach + 1)) * span + kReach; };
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(in.width));
  for (std::int32_t y = 0; y < in.height; ++y) {
    GreyRow(in, y, grey.data());
    std::int32_t* carried = rowOf(y);
    std::uint8_t* row = dots.bits.data() + static_cast<std::size_t>(y) * dots.stride;
    for (std::int32_t x = 0; x < in.width; ++x) {
      const std::int32_t value = grey[x] + RoundedQuotient(carried[x], m.divisor);
      const bool white = value > kBlackCut;
      if (white) SetPixelIndex(row, x, 1, 1);
      const std::int32_t error = value - (white ? 255 : 0);
      for (const Share& s : m.kernel)
        if (y + s.dy < in.height) rowOf(y + s.dy)[x + s.dx] += error * s.weight;
    }
    std::fill(carried - kReach, carried - kReach + span, 0);  // free for row y + kReach + 1
  }
}

}  // namespace

std::u16string_view DitherMethodName(std::int32_t method) {
  if (method < 0 || method >= kDitherMethodCount) return {};
  return kMethods[method].name;
}

PictureError DitherPicture(const PixelBitmap& in, std::int32_t method, PixelBitmap& out) {
  if (method < 0 || method >= kDitherMethodCount) return PictureError::kBadDitherMethod;
  if (in.width <= 0 || in.height <= 0) return PictureError::kNoPicture;
  if (in.bitsPerPixel == 1) {
    out = in;
    return PictureError::kNone;
  }
  const DitherEntry& m = kMethods[method];
  PixelBitmap dots = MakeDots(in.width, in.height);
  if (m.thresholds)
    Ordered(in, m.thresholds, dots);
  else
    Diffuse(in, m, dots);
  out = std::move(dots);
  return PictureError::kNone;
}

}  // namespace qel
