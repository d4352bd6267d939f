// Encoding and drawing of the two-dimensional symbols: a full 144 x 144 Data Matrix, a
// MaxiCode at 120 dots per 10 mm and an EAN-13 with a CC-A component.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/code/CodeMgr.h"
#include "engine/gr/GrContext.h"
#include "engine/gr/GrDevice.h"
#include "engine/init/GofInit.h"

namespace {

// A running engine and one bitmap context of w x h for the whole run.
class Stage {
 public:
  Stage(int w, int h) {
    GofInit();
    GrDescription desc{};
    desc.bottomRight = GofPoint{static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)};
    desc.colorCount = 2;
    desc.deviceId = 0x4001;
    GrDeviceCreate(&desc, &device_);
    GrContextInit(&gc, device_);
    rect = GofRect{0, 0, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)};
  }
  ~Stage() {
    GrDeviceDelete(device_);
    GofExit();
  }
  GrContext gc{};
  GofRect rect{};

 private:
  GrDevice* device_ = nullptr;
};

void MeasureAndDraw(benchmark::State& state, Stage& stage, const std::string& data,
                    const std::function<void(CodeRequest&)>& setup) {
  std::vector<char> buffer(data.begin(), data.end());
  buffer.resize(data.size() + 2, '\0');
  for (auto _ : state) {
    CodeRequest r{};
    r.data = buffer.data();
    r.dataLength = static_cast<std::uint16_t>(data.size());
    r.gc = &stage.gc;
    r.rect = stage.rect;
    setup(r);
    if (CodeMeasure(&r) != 0 || CodeDraw(&r) != 0) state.SkipWithError("symbol failed");
  }
}

void BM_DataMatrix144(benchmark::State& state) {
  Stage stage(600, 600);
  std::string data;
  while (data.size() < 1500) data += "Lot 4711 / Charge 0815 - ";
  MeasureAndDraw(state, stage, data, [](CodeRequest& r) {
    r.type = kCodeDatamatrix;
    r.moduleWidth = 4;
    r.rows = 144;
    r.columns = 144;
  });
}

void BM_MaxiCode(benchmark::State& state) {
  Stage stage(320, 320);
  const std::string data = "123456789\x1d" "840\x1d" "001\x1d" "1Z00004951\x1dUPSN\x1d" "06X610\x1d" "159\x1d";
  MeasureAndDraw(state, stage, data, [](CodeRequest& r) {
    r.type = kCodeMaxicode;
    r.dotsPer10mm = 120;
  });
}

void BM_Ean13WithCcA(benchmark::State& state) {
  Stage stage(400, 300);
  static const char kComponent[] = "10ABC123\x80" "2112345";
  MeasureAndDraw(state, stage, "3312345678903", [](CodeRequest& r) {
    r.type = kCodeComposite;
    r.linearType = kCodeEan13;
    r.moduleWidth = 3;
    r.barHeight = 200;
    r.compositeData = kComponent;
    r.compositeLength = sizeof kComponent - 1;
  });
}

BENCHMARK(BM_DataMatrix144);
BENCHMARK(BM_Ean13WithCcA);
BENCHMARK(BM_MaxiCode);

}  // namespace
