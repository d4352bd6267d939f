// Drawing a page of text (40 lines of 60 characters) with a pixel font of 3 mm, at 8 and
// 12 dots per millimetre, upright (the fast transfer) and turned (scanned rectangles).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/font/FontRegistry.h"
#include "engine/gr/GrDevice.h"
#include "engine/gr/GrString.h"
#include "engine/gr/GrTextStyle.h"
#include "engine/init/GofInit.h"
#include "support/FixtureFonts.h"

namespace {

constexpr int kLines = 40, kColumns = 60;

// Printable ASCII, each glyph a frame with a diagonal, size dots high.
qeltest::Bytes PageFont(int size) {
  qeltest::PixelFontSpec s;
  s.number = 0x3001;
  s.first = 0x20;
  s.last = 0x7E;
  s.top = s.ascent = static_cast<std::uint16_t>(size);
  s.descent = static_cast<std::uint16_t>(size / 4);
  s.rows = static_cast<std::uint16_t>(s.top + s.descent);
  const int w = size * 2 / 3;
  for (int c = 0x21; c <= 0x7F; ++c) {
    qeltest::PixelGlyph g{static_cast<std::uint16_t>(c), {}, 1};
    for (int y = 0; y < s.rows; ++y) {
      std::string row(w, '.');
      if (y < size) {
        for (int x = 0; x < w; ++x)
          if (y == 0 || y == size - 1 || x == 0 || x == w - 1 || (x + y + c) % w == 0) row[x] = '#';
      }
      g.rows.push_back(row);
    }
    s.glyphs.push_back(g);
  }
  return qeltest::BuildPixelFont(s);
}

void DrawPage(benchmark::State& state, int direction) {
  const int dpm = static_cast<int>(state.range(0));
  const int size = 3 * dpm;
  GofInit();
  qeltest::Bytes font = PageFont(size);
  FontRegister(0, 1, nullptr, font.data(), font.size());
  const int lineHeight = size + size / 2;
  const int along = kColumns * (size * 2 / 3 + 2) + 8, across = kLines * lineHeight + 8;
  GrDescription d{};
  d.bottomRight = direction == 0 ? GofPoint{static_cast<std::int16_t>(along), static_cast<std::int16_t>(across)}
                                 : GofPoint{static_cast<std::int16_t>(across), static_cast<std::int16_t>(along)};
  d.colorCount = 2;
  d.deviceId = 0x4001;
  GrDevice* dev = nullptr;
  GrDeviceCreate(&d, &dev);
  GrContext gc{};
  GrContextInit(&gc, dev);
  GrSetFont(&gc, 0x3001);
  GrSetTextSize(&gc, static_cast<std::int16_t>(size));
  GrSetTextDirection(&gc, static_cast<std::int16_t>(direction));
  std::string line;
  for (int i = 0; i < kColumns; ++i) line += static_cast<char>(0x21 + (i * 7) % 94);
  for (auto _ : state) {
    for (int l = 0; l < kLines; ++l) {
      const int a = size + l * lineHeight;
      if (direction == 0) GrStringAt(&gc, 255, line.c_str(), 2, static_cast<std::int16_t>(a));
      else GrStringAt(&gc, 255, line.c_str(), static_cast<std::int16_t>(across - a), 2);
    }
    benchmark::DoNotOptimize(dev);
  }
  state.SetItemsProcessed(state.iterations() * kLines * kColumns);
  GrDeviceDelete(dev);
  GofExit();
}

void BM_TextPageUpright(benchmark::State& state) { DrawPage(state, 0); }
void BM_TextPageTurned(benchmark::State& state) { DrawPage(state, 1); }

}  // namespace

BENCHMARK(BM_TextPageUpright)->Arg(8)->Arg(12);
BENCHMARK(BM_TextPageTurned)->Arg(8)->Arg(12);
