// Making the printed page of a 100 x 80 mm label at 8 and at 12 dots per millimetre: the
// label's dots placed on the whole label, then the one-page PDF with the dots as an image
// mask; the label's own render of its 40 fields for comparison.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/LabelPrint.h"
#include "engine/EngineFixture.h"
#include "label/Label.h"
#include "support/LabelEnvironment.h"

namespace {

using namespace qel;

constexpr VariableId kLine = 901, kRect = 902;

// A running engine and a Vy combination of the shipped variables; one for the whole run.
struct Setting {
  Setting() {
    ready = combination.LoadFieldDatabase();
    combination.SetSizeTable(std::vector<std::uint8_t>(6 * 28, 0));
  }
  qeltest::TempDir folder;
  enginetest::RunningEngine engine{folder.str()};
  qeltest::LabelEnvironment combination{kDeviceVy};
  bool ready = false;
};

Setting& TheSetting() {
  static Setting s;
  return s;
}

// 40 frames and lines in 20 x 10 mm cells, the layout area 5 mm from the label's corner.
std::unique_ptr<CLabel> FortyFields(DotsPerMetre dpm) {
  CLayoutAttrs a;
  a.DEVICE_TYPE = kDeviceVy;
  a.DPM = dpm;
  a.SIZE_X = 100000;
  a.SIZE_Y = 80000;
  a.LABEL_X = 95000;
  a.LABEL_Y = 75000;
  a.POS_X = a.POS_Y = 5000;
  auto label = std::make_unique<CLabel>(a, &TheSetting().combination);
  for (int i = 0; i < 40; ++i) {
    const int x = i % 5 * 19000, y = i / 5 * 9000;
    label->CreateField(i % 2 ? kLine : kRect, Rect{x + 500, y + 500, x + 18500, y + 8500});
    label->RedoCommands();
  }
  label->RenderFields(true);
  return label;
}

void BM_LabelRender(benchmark::State& state) {
  if (!TheSetting().ready) return state.SkipWithError("no field database");
  auto label = FortyFields(static_cast<DotsPerMetre>(state.range(0)));
  for (auto _ : state) {
    label->RenderFields(true);
    benchmark::DoNotOptimize(label->GetComposedBitmap().bits.data());
  }
}

void BM_PageDots(benchmark::State& state) {
  if (!TheSetting().ready) return state.SkipWithError("no field database");
  auto label = FortyFields(static_cast<DotsPerMetre>(state.range(0)));
  for (auto _ : state) {
    LabelBitmap page = RenderLabelForPrint(*label);
    benchmark::DoNotOptimize(page.bits.data());
  }
}

void BM_PagePdf(benchmark::State& state) {
  if (!TheSetting().ready) return state.SkipWithError("no field database");
  auto label = FortyFields(static_cast<DotsPerMetre>(state.range(0)));
  const LabelBitmap page = RenderLabelForPrint(*label);
  const PrintPageGeometry g = ComputePageGeometry(Size{page.width, page.height}, label->GetLayoutAttrs().DPM, false, 0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<std::uint8_t> pdf = MakeLabelPdf(page, g, "Etikett", nullptr);
    bytes = pdf.size();
    benchmark::DoNotOptimize(pdf.data());
  }
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_LabelRender)->Arg(8000)->Arg(12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageDots)->Arg(8000)->Arg(12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagePdf)->Arg(8000)->Arg(12000)->Unit(benchmark::kMillisecond);

}  // namespace
