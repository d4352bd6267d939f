// The logo codec on a logo of 800 x 600 dots (a label-wide picture at 8 dots per mm): the whole
// image in the row and image modes, and the chunked row mode piece by piece into a window,
// straight and mirrored.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/logo/Logo.h"
#include "engine/logo/LogoChunk.h"

namespace {

constexpr std::uint32_t kWidth = 800, kHeight = 600;

// Dithered-looking rows: runs of black and white with mixed stretches and blank bands.
std::vector<std::uint8_t> Picture(std::size_t rowBytes) {
  std::mt19937 rng(5);
  std::vector<std::uint8_t> d(rowBytes * kHeight);
  for (std::size_t y = 0; y < kHeight; ++y) {
    if (y % 50 < 8) continue;
    std::uint8_t run = 0;
    for (std::size_t x = 0; x < rowBytes; ++x) {
      if (rng() % 9 == 0) run = run ? 0x00 : 0xFF;
      d[y * rowBytes + x] = rng() % 3 == 0 ? static_cast<std::uint8_t>(rng()) : run;
    }
  }
  return d;
}

void BM_WholeCodec(benchmark::State& state) {
  const std::uint32_t mode = static_cast<std::uint32_t>(state.range(0));
  const std::vector<std::uint8_t> picture = Picture(LogoRowBytes(kWidth));
  std::vector<std::uint8_t> image = picture, out(picture.size()), back(picture.size());
  for (auto _ : state) {
    LogoImage img{kWidth, kHeight, image.data()};
    LogoPacked packed;
    packed.mode = mode;
    packed.data = out.data();
    LogoCompress(&img, &packed);
    LogoImage decoded;
    decoded.data = back.data();
    LogoDecompress(&packed, &decoded);
    benchmark::DoNotOptimize(back.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * picture.size()));
}
BENCHMARK(BM_WholeCodec)->Arg(kLogoRowRuns)->Arg(kLogoImageRuns);

void BM_ChunkedCodec(benchmark::State& state) {
  const bool mirrored = state.range(0) != 0;
  const std::size_t rowBytes = LogoChunkRowBytes(kWidth);
  const std::vector<std::uint8_t> picture = Picture(rowBytes);
  std::vector<std::uint8_t> piece(kLogoChunkBytes), window(picture.size());
  for (auto _ : state) {
    LogoChunkImage img{kWidth, kHeight, picture.data(), 0};
    LogoChunkWindow w;
    w.lower = window.data();
    w.upper = window.data() + window.size();
    w.rowBytes = rowBytes;
    w.mirrored = mirrored;
    std::size_t size = 0;
    while (LogoCompressChunk(&img, piece.data(), &size) == kGofOk && size > 0)
      LogoDecompressChunk(piece.data(), size, &w);
    benchmark::DoNotOptimize(window.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * picture.size()));
}
BENCHMARK(BM_ChunkedCodec)->Arg(0)->Arg(1);

}  // namespace
