// Converting a photograph into a device logo as the picture-to-logo conversion does: a
// 4000 × 3000 JPEG loaded, resampled to 600 × 450, dithered by Floyd-Steinberg and taken
// into a logo; and each of those steps alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <malloc.h>

#include "devres/logos/GofLogo.h"
#include "foundation/TextConv.h"
#include "foundation/picture/Picture.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kLogoWidth = 600, kLogoHeight = 450;

// A photograph's worth of detail: soft gradients, rings and fine texture, at quality 90.
std::string MakePhoto() {
  const std::string path = (std::filesystem::temp_directory_path() / "qel-logo-bench.jpg").string();
  if (std::filesystem::exists(path)) return path;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return path;
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = kWidth;
  c.image_height = kHeight;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(kWidth * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double r = std::hypot(x - 2600.0, y - 1200.0);
      const double texture = 20 * std::sin(x * 0.37) * std::cos(y * 0.29);
      row[3 * x] = static_cast<JSAMPLE>(std::clamp(128 + 100 * std::sin(r / 90) + texture, 0.0, 255.0));
      row[3 * x + 1] = static_cast<JSAMPLE>(std::clamp(255.0 * x / kWidth + texture, 0.0, 255.0));
      row[3 * x + 2] = static_cast<JSAMPLE>(std::clamp(255.0 * y / kHeight - texture, 0.0, 255.0));
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
  return path;
}

const std::u16string& Photo() {
  static const std::u16string path = qel::Utf8ToUtf16(MakePhoto());
  return path;
}

bool Convert() {
  qel::CPicture picture;
  if (!picture.Load(Photo()) || !picture.Resample(kLogoWidth, kLogoHeight) || !picture.Dither(0)) return false;
  CGofLogo logo;
  logo.LoadFromImage(&picture);
  benchmark::DoNotOptimize(logo.ChooseCompression(0, false));
  return true;
}

void BM_LogoFromJpeg(benchmark::State& state) {
  Photo();  // made once, outside the timing
  for (auto _ : state)
    if (!Convert()) return state.SkipWithError("conversion failed");
}
BENCHMARK(BM_LogoFromJpeg)->Unit(benchmark::kMillisecond);

void BM_LoadJpeg(benchmark::State& state) {
  Photo();
  for (auto _ : state) {
    qel::CPicture picture;
    benchmark::DoNotOptimize(picture.Load(Photo()));
  }
}
BENCHMARK(BM_LoadJpeg)->Unit(benchmark::kMillisecond);

void BM_Resample(benchmark::State& state) {
  qel::CPicture photo;
  photo.Load(Photo());
  for (auto _ : state) {
    qel::CPicture copy = photo;
    benchmark::DoNotOptimize(copy.Resample(kLogoWidth, kLogoHeight));
  }
}
BENCHMARK(BM_Resample)->Unit(benchmark::kMillisecond);

void BM_FloydSteinberg(benchmark::State& state) {
  qel::CPicture small;
  small.Load(Photo());
  small.Resample(kLogoWidth, kLogoHeight);
  for (auto _ : state) {
    qel::CPicture copy = small;
    benchmark::DoNotOptimize(copy.Dither(0));
  }
}
BENCHMARK(BM_FloydSteinberg)->Unit(benchmark::kMillisecond);

// The same with the memory of one conversion kept for the next. glibc returns blocks above
// 32 MB (the 36 MB picture) to the system at once, so every conversion above maps its picture
// afresh; where mapping pages is slow (a virtual machine) that cost can outweigh the work.
// Runs last: the setting stays for the rest of the process.
void BM_LogoFromJpegMemoryKept(benchmark::State& state) {
  mallopt(M_MMAP_THRESHOLD, 512 << 20);
  mallopt(M_TRIM_THRESHOLD, 1024 << 20);
  Photo();
  if (!Convert()) return state.SkipWithError("conversion failed");
  for (auto _ : state)
    if (!Convert()) return state.SkipWithError("conversion failed");
}
BENCHMARK(BM_LogoFromJpegMemoryKept)->Unit(benchmark::kMillisecond);

}  // namespace
