// Measure and draw of one symbol: EAN-13, Code 128 of 20 characters, ITF-14.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/code/CodeMgr.h"
#include "engine/gr/GrContext.h"
#include "engine/gr/GrDevice.h"
#include "engine/init/GofInit.h"

namespace {

void DrawSymbol(benchmark::State& state, std::uint16_t type, const std::string& data, std::uint32_t flags) {
  GofInit();
  GrDescription desc{};
  desc.bottomRight = GofPoint{800, 400};
  desc.colorCount = 2;
  desc.deviceId = 0x4001;
  GrDevice* device = nullptr;
  GrDeviceCreate(&desc, &device);
  GrContext gc{};
  GrContextInit(&gc, device);
  std::vector<char> buffer(data.begin(), data.end());
  buffer.resize(data.size() + 2, '\0');
  for (auto _ : state) {
    CodeRequest r{};
    r.data = buffer.data();
    r.type = type;
    r.moduleWidth = 3;
    r.barHeight = 150;
    r.flags = flags;
    r.gc = &gc;
    r.rect = GofRect{0, 0, 800, 400};
    CodeMeasure(&r);
    r.rect = GofRect{0, 0, r.width, r.height};
    benchmark::DoNotOptimize(CodeDraw(&r));
  }
  GrDeviceDelete(device);
  GofExit();
}

void BM_Ean13(benchmark::State& state) { DrawSymbol(state, kCodeEan13, "4006381333931", 0); }
void BM_Code128Of20(benchmark::State& state) {
  DrawSymbol(state, kCodeCode128, "Lot 4711/2024-0123ab", kCodeFlagCheckDigit);
}
void BM_Itf14(benchmark::State& state) { DrawSymbol(state, kCodeItf, "1234567890123", 0); }

BENCHMARK(BM_Ean13);
BENCHMARK(BM_Code128Of20);
BENCHMARK(BM_Itf14);

}  // namespace
