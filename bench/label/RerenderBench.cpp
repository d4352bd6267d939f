// Rendering a 100 x 80 mm label with 40 fields (simple and paragraph texts, rectangles,
// lines and a barcode): the whole label, against the render after one field moved, which
// renders again only the fields at the field's old and new place. Then what editing costs
// with the label's size: one field moved and a whole label built, at 10, 100 and 1000
// fields of the same size, each with its ratio to 10 fields.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/code/CodeText.h"
#include "engine/font/FontRegistry.h"
#include "engine/init/GofInit.h"
#include "label/Label.h"
#include "support/FixtureFonts.h"
#include "support/LabelEnvironment.h"

namespace {

using namespace qel;

constexpr std::uint16_t kTextFont = 0x2005;
constexpr VariableId kLine = 901, kRect = 902, kText = 904, kCode = 906, kSimple = 911;

// The character-size table: six records of the text font, 7 dots high.
std::vector<std::uint8_t> SizeTable() {
  std::vector<std::uint8_t> t(6 * 28, 0);
  for (int n = 0; n < 6; ++n) {
    t[n * 28] = 7;
    t[n * 28 + 2] = kTextFont & 0xFF;
    t[n * 28 + 3] = kTextFont >> 8;
  }
  return t;
}

// A running engine with the text and barcode fonts, and a Vy combination of the shipped
// variables; one for the whole run.
struct Setting {
  Setting() {
    char pattern[] = "/tmp/qelbench-XXXXXX";
    if (mkdtemp(pattern)) folder = pattern;
    GofSetResourcePath(folder.c_str());
    GofInit();
    qeltest::PixelFontSpec text = qeltest::DigitLetterSpec();
    text.number = kTextFont;
    textFont = qeltest::BuildPixelFont(text);
    FontRegister(0, 1, nullptr, textFont.data(), textFont.size());
    qeltest::PixelFontSpec code = qeltest::DigitLetterSpec();
    code.number = kCodeTextFont;
    codeFont = qeltest::BuildPixelFont(code);
    FontRegister(0, 0, nullptr, codeFont.data(), codeFont.size());
    ready = combination.LoadFieldDatabase();
    combination.SetSizeTable(SizeTable());
  }
  std::string folder;
  qeltest::Bytes textFont, codeFont;
  qeltest::LabelEnvironment combination{kDeviceVy};
  bool ready = false;
};

Setting& TheSetting() {
  static Setting s;
  return s;
}

// 35 fields in 20 x 10 mm cells, then a barcode and four texts along the bottom.
std::unique_ptr<CLabel> FortyFields(CLayoutField** moved) {
  CLayoutAttrs a;
  a.DEVICE_TYPE = kDeviceVy;
  a.LABEL_X = a.SIZE_X = 100000;
  a.LABEL_Y = a.SIZE_Y = 80000;
  auto label = std::make_unique<CLabel>(a, &TheSetting().combination);
  const VariableId cycle[] = {kSimple, kText, kRect, kLine};
  auto put = [&](VariableId id, const Rect& r) {
    label->CreateField(id, r);
    label->RedoCommands();
    return label->GetFirstSelectedField();
  };
  for (int i = 0; i < 35; ++i) {
    const int x = i % 5 * 20000, y = i / 5 * 10000;
    put(cycle[i % 4], Rect{x + 500, y + 500, x + 19500, y + 9500});
  }
  put(kCode, Rect{500, 70500, 59500, 79500});
  for (int x = 60000; x < 100000; x += 10000) put(kSimple, Rect{x + 500, 70500, x + 9500, 79500});
  // Every text in the test font with content it can draw.
  label->SelectAll(true);
  CLayoutFieldAttrs font;
  font.FONT = 2;
  label->SetSelectedFieldsAttrs(font);
  label->RedoCommands();
  *moved = label->GetFieldAt(10);  // a simple text in the middle of the label
  label->SelectOnly(*moved);
  return label;
}

void BM_RenderWholeLabel(benchmark::State& state) {
  if (!TheSetting().ready) return state.SkipWithError("no field database");
  CLayoutField* moved = nullptr;
  auto label = FortyFields(&moved);
  for (auto _ : state) {
    label->RenderFields(true);
    benchmark::DoNotOptimize(label->GetComposedBitmap().bits.data());
  }
  int drawn = 0;
  for (int i = 0; i < label->GetFieldCount(false); ++i) drawn += label->GetFieldAt(i)->GetLastDrawResult() == 0;
  state.counters["fields"] = label->GetFieldCount(true);
  state.counters["drawn"] = drawn;
}

void BM_RenderAfterOneFieldMoved(benchmark::State& state) {
  if (!TheSetting().ready) return state.SkipWithError("no field database");
  CLayoutField* moved = nullptr;
  auto label = FortyFields(&moved);
  int direction = 1;
  for (auto _ : state) {
    label->MoveSelectedFields(8 * direction, 0);
    label->RedoCommands();
    direction = -direction;
    benchmark::DoNotOptimize(label->GetComposedBitmap().bits.data());
  }
  const Rect r = label->GetChangedRect();
  state.counters["changed_dots"] = static_cast<double>(r.Width()) * r.Height();
}

BENCHMARK(BM_RenderWholeLabel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderAfterOneFieldMoved)->Unit(benchmark::kMicrosecond);

// n fields of 4 x 3 mm in the cells of a 200 x 100 mm label, texts and frames in turn, each
// created and executed as the view creates it.
std::unique_ptr<CLabel> LabelOfFields(int n) {
  CLayoutAttrs a;
  a.DEVICE_TYPE = kDeviceVy;
  a.LABEL_X = a.SIZE_X = 200000;
  a.LABEL_Y = a.SIZE_Y = 100000;
  auto label = std::make_unique<CLabel>(a, &TheSetting().combination);
  for (int i = 0; i < n; ++i) {
    const int x = i % 40 * 5000, y = i / 40 * 4000;
    label->CreateField(i % 2 ? kRect : kSimple, Rect{x + 500, y + 500, x + 4500, y + 3500});
    label->RedoCommands();
  }
  return label;
}

// The thread's processor time in seconds: on a shared machine steadier than the clock.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Each size's processor time per iteration, so that the larger ones report their ratio to
// the smallest.
void ReportRatio(benchmark::State& state, std::map<std::int64_t, double>& perSize, double spent) {
  if (state.iterations() == 0) return;
  const double each = spent / static_cast<double>(state.iterations());
  perSize[state.range(0)] = each;
  if (perSize.count(10) && perSize[10] > 0) state.counters["to_10_fields"] = each / perSize[10];
}

void BM_MoveOneFieldAmong(benchmark::State& state) {
  if (!TheSetting().ready) return state.SkipWithError("no field database");
  static std::map<std::int64_t, double> perSize;
  auto label = LabelOfFields(static_cast<int>(state.range(0)));
  // A text in the middle at every size (the odd places hold frames, which cost less to
  // draw): the sizes differ only in the fields around it.
  label->SelectOnly(label->GetFieldAt((static_cast<int>(state.range(0)) / 2) & ~1));
  int direction = 1;
  const double start = CpuSeconds();
  for (auto _ : state) {
    label->MoveSelectedFields(8 * direction, 0);
    label->RedoCommands();
    direction = -direction;
    benchmark::DoNotOptimize(label->GetComposedBitmap().bits.data());
  }
  ReportRatio(state, perSize, CpuSeconds() - start);
}
BENCHMARK(BM_MoveOneFieldAmong)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BuildLabelOf(benchmark::State& state) {
  if (!TheSetting().ready) return state.SkipWithError("no field database");
  static std::map<std::int64_t, double> perSize;
  const double start = CpuSeconds();
  for (auto _ : state) {
    auto label = LabelOfFields(static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(label.get());
  }
  ReportRatio(state, perSize, CpuSeconds() - start);
}
BENCHMARK(BM_BuildLabelOf)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
