// The fast fills and transfers against the generic ones, dot for dot: random images, scales
// (whole numbers growing and shrinking, and others), directions, clips, windows, origins,
// raster modes and patterns, each drawn over the same random dots by both kinds.
#include "engine/gr/GrKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "GrFixture.h"
#include "engine/gr/GrFill.h"
#include "engine/gr/GrTextStyle.h"

namespace {

using grtest::Canvas;
using grtest::R;

constexpr int kW = 83, kH = 61;  // odd sizes: rows end inside a byte and a pattern word

// Two canvases with the same random dots; Run draws into one with the fast kernels and
// into the other with the generic ones.
class Pair {
 public:
  explicit Pair(std::mt19937& rng) {
    for (std::size_t i = 0; i < fast_.device()->bitsSize; ++i) fast_.device()->bits[i] = static_cast<std::uint8_t>(rng());
    std::memcpy(generic_.device()->bits, fast_.device()->bits, fast_.device()->bitsSize);
  }
  template <class Draw>
  void Run(Draw draw) {
    grkernels::UseGeneric(false);
    draw(fast_.gc);
    grkernels::UseGeneric(true);
    draw(generic_.gc);
    grkernels::UseGeneric(false);
  }
  // Every byte of the storage, padding included.
  bool Same() {
    return std::memcmp(fast_.device()->bits, generic_.device()->bits, fast_.device()->bitsSize) == 0;
  }
  std::string Diff() const { return "fast:\n" + fast_.Ascii() + "generic:\n" + generic_.Ascii(); }

 private:
  Canvas fast_{kW, kH};
  Canvas generic_{kW, kH};
};

int Uniform(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// A random image of w x h with rows padded by a random number of bytes.
struct RandomImage {
  RandomImage(std::mt19937& rng, int w, int h) {
    stride = (w + 7) / 8 + Uniform(rng, 0, 3);
    bytes.resize(static_cast<std::size_t>(stride) * h);
    const int density = Uniform(rng, 0, 3);  // sparse, dense, bars of runs, noise
    for (auto& b : bytes) {
      const auto v = static_cast<std::uint8_t>(rng());
      b = density == 0 ? static_cast<std::uint8_t>(v & rng() & rng()) : density == 1 ? static_cast<std::uint8_t>(v | rng()) : density == 2 ? (v & 1 ? 0xFF : 0) : v;
    }
    image = GrImage{bytes.data(), static_cast<std::int16_t>(stride),
                    R(0, 0, w, h), 1, bytes.size()};
  }
  std::vector<std::uint8_t> bytes;
  int stride = 0;
  GrImage image{};
};

enum class Scaling { kSame, kWhole, kAny };

// A destination length for a source length: the same, a whole multiple or fraction of it,
// or any length.
int ScaledLength(std::mt19937& rng, int n, Scaling s) {
  if (s == Scaling::kSame) return n;
  if (s == Scaling::kAny) return Uniform(rng, 1, 2 * n + 3);
  switch (Uniform(rng, 0, 3)) {
    case 0: return n;
    case 1: {
      const int f = Uniform(rng, 2, 4);
      return n % f == 0 ? n / f : n * f;
    }
    default: return n * Uniform(rng, 2, 5);
  }
}

struct TransferCase {
  int w, h, dir, mode, orFlag;
  GofRect src, dst, clip;
  bool explicitClip;
  std::string Text() const {
    std::ostringstream o;
    o << "image " << w << "x" << h << " dir " << dir << " mode " << mode << " or " << orFlag << " src (" << src.x0 << ","
      << src.y0 << "," << src.x1 << "," << src.y1 << ") dst (" << dst.x0 << "," << dst.y0 << "," << dst.x1 << ","
      << dst.y1 << ") clip (" << clip.x0 << "," << clip.y0 << "," << clip.x1 << "," << clip.y1 << ")"
      << (explicitClip ? " given" : " of the context");
    return o.str();
  }
};

TransferCase RandomTransfer(std::mt19937& rng) {
  TransferCase c{};
  c.w = Uniform(rng, 0, 3) == 0 ? Uniform(rng, 57, 120) : Uniform(rng, 1, 60);  // both sides of the narrow copy
  c.h = Uniform(rng, 1, 24);
  c.dir = Uniform(rng, 0, 3);
  c.mode = Uniform(rng, 0, 7);
  c.orFlag = Uniform(rng, 0, 1);
  const int x0 = Uniform(rng, 0, c.w - 1), y0 = Uniform(rng, 0, c.h - 1);
  c.src = Uniform(rng, 0, 2) ? R(0, 0, c.w, c.h) : R(x0, y0, Uniform(rng, x0 + 1, c.w), Uniform(rng, y0 + 1, c.h));
  const int sw = c.src.x1 - c.src.x0, sh = c.src.y1 - c.src.y0;
  const int kind = Uniform(rng, 0, 9);
  const Scaling scaling = kind < 3 ? Scaling::kSame : kind < 8 ? Scaling::kWhole : Scaling::kAny;
  const int across = ScaledLength(rng, c.dir & 1 ? sh : sw, scaling), down = ScaledLength(rng, c.dir & 1 ? sw : sh, scaling);
  int dx = Uniform(rng, -20, kW - 4);
  const int dy = Uniform(rng, -20, kH - 4);
  if (Uniform(rng, 0, 2) == 0) dx = dx / 8 * 8 + c.src.x0 % 8;  // source and destination bytes in step
  c.dst = R(dx, dy, dx + across, dy + down);
  const int cx = Uniform(rng, -5, kW / 2), cy = Uniform(rng, -5, kH / 2);
  c.clip = Uniform(rng, 0, 3) ? R(cx, cy, Uniform(rng, cx, kW + 5), Uniform(rng, cy, kH + 5)) : R(-100, -100, 200, 200);
  c.explicitClip = Uniform(rng, 0, 1);
  return c;
}

TEST(GrKernels, TransfersGiveTheDotsOfTheGenericTransfer) {
  std::mt19937 rng(20240517);
  for (int i = 0; i < 20000; ++i) {
    const TransferCase c = RandomTransfer(rng);
    RandomImage img(rng, c.w, c.h);
    Pair pair(rng);
    pair.Run([&](GrContext& gc) {
      GrSetTextDirection(&gc, static_cast<std::int16_t>(c.dir));
      GrSetRasterMode(&gc, static_cast<std::int16_t>(c.mode));
      if (c.explicitClip) {
        GrBitmap bm{};
        GrContextBitmap(&gc, &bm);
        EXPECT_EQ(GrBlit(&gc, &img.image, &bm, &c.src, &c.dst, c.orFlag, &c.clip), kGofOk);
      } else {
        // GrPutImage takes the whole image: the source rectangle becomes the image's.
        GrImage part = img.image;
        part.rect = c.src;
        GrSetClip(&gc, &c.clip);
        EXPECT_EQ(GrPutImage(&gc, &part, &c.dst), kGofOk);
      }
    });
    ASSERT_TRUE(pair.Same()) << c.Text() << "\n" << pair.Diff();
  }
}

// Moved origins and windows cut what GrPutImage may touch in context coordinates.
TEST(GrKernels, TransfersThroughFramesAndWindows) {
  std::mt19937 rng(4711);
  for (int i = 0; i < 1000; ++i) {
    const TransferCase c = RandomTransfer(rng);
    RandomImage img(rng, c.w, c.h);
    const GofRect frame = R(Uniform(rng, 0, 20), Uniform(rng, 0, 20), kW, kH);
    const GofRect window = R(Uniform(rng, 0, 30), Uniform(rng, 0, 30), Uniform(rng, 30, kW), Uniform(rng, 30, kH));
    Pair pair(rng);
    pair.Run([&](GrContext& gc) {
      GrSetFrame(&gc, &frame);
      GrSetWindow(&gc, &window);
      GrSetTextDirection(&gc, static_cast<std::int16_t>(c.dir));
      GrSetRasterMode(&gc, static_cast<std::int16_t>(c.mode));
      GrImage part = img.image;
      part.rect = c.src;
      EXPECT_EQ(GrPutImage(&gc, &part, &c.dst), kGofOk);
    });
    ASSERT_TRUE(pair.Same()) << c.Text() << "\n" << pair.Diff();
  }
}

struct FillCase {
  int type, mode, pattern;
  GofRect rect, frame;
  std::int16_t widthH, widthV;
};

TEST(GrKernels, FillsGiveTheDotsOfTheGenericFill) {
  std::mt19937 rng(1810);
  std::uint16_t own[16];
  for (int i = 0; i < 3000; ++i) {
    FillCase c{};
    c.type = Uniform(rng, 0, 4);
    c.mode = Uniform(rng, 0, 7);
    c.pattern = Uniform(rng, 0, 9);  // 9: a pattern of random words given by address
    for (auto& w : own) w = static_cast<std::uint16_t>(rng());
    const int x0 = Uniform(rng, -10, kW), y0 = Uniform(rng, -10, kH);
    c.rect = R(x0, y0, x0 + Uniform(rng, 0, kW), y0 + Uniform(rng, 0, 30));
    c.frame = R(Uniform(rng, 0, 17), Uniform(rng, 0, 17), kW, kH);
    c.widthH = static_cast<std::int16_t>(Uniform(rng, 1, 6));
    c.widthV = static_cast<std::int16_t>(Uniform(rng, 1, 6));
    Pair pair(rng);
    pair.Run([&](GrContext& gc) {
      GrSetFrame(&gc, &c.frame);
      const GofRscRef pattern = c.pattern == 9 ? RscRefAddress(own) : RscRefNumber(static_cast<std::uint16_t>(c.pattern));
      GrSetPattern(&gc, pattern);
      GrSetBackPattern(&gc, pattern);
      GrSetRasterMode(&gc, static_cast<std::int16_t>(c.mode));
      GrSetLineWidths(&gc, c.widthH, c.widthV);
      if (c.type == kGrFillPatternN)
        EXPECT_EQ(GrFillPattern(&gc, &c.rect, pattern), kGofOk);
      else
        EXPECT_EQ(GrFill(&gc, &c.rect, static_cast<std::int16_t>(c.type)), kGofOk);
      EXPECT_EQ(GrClearRect(&gc, &c.frame), kGofOk);  // not the whole of it: the frame is cut
    });
    ASSERT_TRUE(pair.Same()) << "type " << c.type << " mode " << c.mode << " pattern " << c.pattern << "\n"
                             << pair.Diff();
  }
}

TEST(GrKernels, SpansAndPolygonsGiveTheDotsOfTheGenericFill) {
  std::mt19937 rng(8800);
  for (int i = 0; i < 1000; ++i) {
    const auto word = static_cast<std::uint16_t>(rng());
    const auto mode = static_cast<std::int16_t>(Uniform(rng, 0, 7));
    const int row = Uniform(rng, 0, kH - 1), a = Uniform(rng, -5, kW + 5), b = Uniform(rng, -5, kW + 5);
    GofPoint pts[5];
    for (auto& p : pts) p = GofPoint{static_cast<std::int16_t>(Uniform(rng, -10, kW + 10)), static_cast<std::int16_t>(Uniform(rng, -10, kH + 10))};
    const std::uint16_t* pattern = GrBuiltinPattern(Uniform(rng, 0, 8));
    Pair pair(rng);
    pair.Run([&](GrContext& gc) {
      GrSpanFill(&gc, static_cast<std::int16_t>(row), static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), word, mode);
      EXPECT_EQ(GrPolygonFill(&gc, 5, pts, mode, pattern), kGofOk);
    });
    ASSERT_TRUE(pair.Same()) << "span " << row << ": " << a << ".." << b << " mode " << mode << "\n" << pair.Diff();
  }
}

// Both kinds leave the bytes around the drawn dots as they were: a transfer onto the last
// dots of the row stride and of the storage writes nothing beyond them.
TEST(GrKernels, FastTransfersStayInsideTheirRectangle) {
  std::mt19937 rng(1);
  RandomImage img(rng, 9, 5);
  for (int dir = 0; dir < 4; ++dir)
    for (int f = 1; f <= 3; ++f) {
      Canvas canvas(kW, kH);
      const int across = (dir & 1 ? 5 : 9) * f, down = (dir & 1 ? 9 : 5) * f;
      GrSetTextDirection(&canvas.gc, static_cast<std::int16_t>(dir));
      GrSetRasterMode(&canvas.gc, kGrOr);
      const GofRect dst = R(kW - across, kH - down, kW, kH);
      ASSERT_EQ(GrPutImage(&canvas.gc, &img.image, &dst), kGofOk);
      const qeltest::Bitmap1View v = canvas.View();
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          if (!v.dot(x, y)) continue;
          ASSERT_TRUE(x >= dst.x0 && y >= dst.y0) << "dir " << dir << " f " << f << " at " << x << "," << y;
        }
      const std::uint8_t* bits = canvas.device()->bits;
      const int stride = canvas.device()->stride;
      for (int y = 0; y < kH; ++y)
        for (int k = (kW + 7) / 8; k < stride; ++k) ASSERT_EQ(bits[y * stride + k], 0) << "padding of row " << y;
    }
}

}  // namespace
