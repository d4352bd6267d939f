// Measure and draw of a 60-character PDF417 at level 5 and an RSS Expanded of four elements.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/code/CodeMgr.h"
#include "engine/code/CodePdf417.h"
#include "engine/code/CodeRss.h"
#include "engine/gr/GrContext.h"
#include "engine/gr/GrDevice.h"

namespace {

struct Canvas {
  Canvas() {
    desc.bottomRight = GofPoint{1200, 600};
    desc.colorCount = 2;
    desc.deviceId = 0x4001;
    GrDeviceCreate(&desc, &device);
    GrContextInit(&gc, device);
  }
  ~Canvas() { GrDeviceDelete(device); }
  GrDescription desc{};
  GrDevice* device = nullptr;
  GrContext gc{};
};

void Run(benchmark::State& state, CodeRequest base, CodeEntry entry) {
  Canvas canvas;
  for (auto _ : state) {
    CodeRequest r = base;
    r.gc = &canvas.gc;
    std::uint16_t e = entry(nullptr, kCodeCmdMeasure, &r);
    r.rect = GofRect{0, 0, r.width, r.height};
    e |= entry(nullptr, kCodeCmdDraw, &r);
    benchmark::DoNotOptimize(e);
  }
}

void BM_Pdf417Level5(benchmark::State& state) {
  static std::string data = "Lot 4711, shipped 2024-05-17 to Halle (Saale), box 12 of 40.";
  CodeRequest r{};
  r.data = data.data();
  r.type = kCodePdf417;
  r.moduleWidth = 2;
  r.barHeight = 400;
  r.eccLevel = 5;
  r.columns = 6;
  r.rect = GofRect{0, 0, 1200, 600};
  Run(state, r, CodePdf417);
}
BENCHMARK(BM_Pdf417Level5);

void BM_RssExpandedFourElements(benchmark::State& state) {
  static std::string data = "0100012345678905" "10LOT42\x80" "17250630" "21SER77";
  CodeRequest r{};
  r.data = data.data();
  r.type = kCodeRssx;
  r.moduleWidth = 2;
  r.barHeight = 68;
  r.flags = kCodeFlagNoTestBar;
  Run(state, r, CodeRssX);
}
BENCHMARK(BM_RssExpandedFourElements);

}  // namespace
