// Rendering a typical label: 100 x 80 mm at 8 dots per mm with 20 simple texts, 4 lines,
// 2 logos scaled to twice their size and either a paragraph or a Code 128: from scratch,
// after moving one field, the paragraph alone, and the whole cycle of the designer (create,
// draw, delete). Then a label of 1000 and of 64 000 fields put in by the designer's call,
// top edges in no order, with each size's time per field.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/font/FontRegistry.h"
#include "engine/init/GofInit.h"
#include "engine/lay/Lay.h"
#include "engine/lay/LayCodeData.h"
#include "support/FixtureFonts.h"

namespace {

constexpr int kW = 800, kH = 640;
const std::uint8_t kNoSizes[1] = {0};
// Words to wrap, a soft hyphen, a tab stop, a decoration and a price.
const char kParagraph[] =
    "^t300;AB01 8AB\r10 ABBA 0018 ^u+AB^u- 81 AB0\r1810 BA\t18 01AB 8800 AB\n"
    "ABAB 0101 8A8B ^b+;AB10^b-; 0A0B 18AB1 AB ^PricAB10";
char kCode128Data[] = "Lot 4711/2024-0123ab";

// A running engine with the fixture font and a 64 x 64 logo.
class Engine {
 public:
  Engine() {
    GofInit();
    font_ = qeltest::BuildPixelFont(qeltest::DigitLetterSpec());
    FontRegister(0, 1, nullptr, font_.data(), font_.size());
    logo.assign(4 + 64 * 8, 0xA5);
    logo[0] = 0, logo[1] = 64, logo[2] = 0, logo[3] = 64;
  }
  ~Engine() { GofExit(); }
  std::vector<std::uint8_t> logo;

 private:
  qeltest::Bytes font_;
};

enum class Last { kParagraph, kCode128 };

class TypicalLabel {
 public:
  TypicalLabel(const Engine& engine, Last last) {
    LayCreateRequest req{};
    req.rect = GofRect{0, 0, kW, kH};
    req.zgr = kNoSizes;
    LayCreate(&req, &label_);
    for (int i = 0; i < 20; ++i) {
      LayField* f = Add(11, GofRect{20, static_cast<std::int16_t>(20 + 28 * i), 780, static_cast<std::int16_t>(44 + 28 * i)}, 0, 5, 0x2005);
      LayFieldSetData(f, "AB01810AB01818AB", 0, nullptr, nullptr);
    }
    for (int i = 0; i < 4; ++i) Add(1, GofRect{0, static_cast<std::int16_t>(150 * i + 10), kW, static_cast<std::int16_t>(150 * i + 14)}, 0, 3, 0);
    for (int i = 0; i < 2; ++i) {
      LayField* f = Add(7, GofRect{static_cast<std::int16_t>(500 + 150 * i), 500, static_cast<std::int16_t>(628 + 150 * i), 628}, kLayAttrFrame1, 1, 0);
      LayFieldSetContent(f, RscRefAddress(engine.logo.data()), engine.logo.size());
    }
    if (last == Last::kParagraph) {
      paragraph = Add(4, GofRect{20, 584, 480, 636}, kLayAttrAutoLine | kLayAttrFrame1, 5, 0x2005);
      LayFieldSetData(paragraph, kParagraph, 0, nullptr, nullptr);
    } else {
      LayCodeData cd{};
      cd.data = kCode128Data;
      cd.type = 3;  // Code 128 with its check character
      cd.moduleWidth = 2;
      cd.barHeight = 150;
      cd.flags = 0x8;
      LayFieldSetData(Add(6, GofRect{20, 440, 560, 620}, 0, 0, 0), nullptr, 0, &cd, nullptr);
    }
  }
  ~TypicalLabel() { LayDelete(label_); }
  TypicalLabel(const TypicalLabel&) = delete;
  TypicalLabel& operator=(const TypicalLabel&) = delete;

  GofError DrawAll() {
    for (LayField* f : fields) LayFieldInvalidate(f);
    return LayDrawLabel(label_);
  }
  const std::uint8_t* Bitmap() { return LayGetBitmap(label_); }

  std::vector<LayField*> fields;
  LayField* paragraph = nullptr;

 private:
  LayField* Add(int kind, GofRect r, std::uint32_t attr, int size, int font) {
    LayFieldRequest fr{label_, static_cast<std::uint16_t>(kind), static_cast<std::uint16_t>(size),
                       static_cast<std::uint16_t>(font), r, attr, 0};
    LayField* f = nullptr;
    LayFieldCreate(&fr, &f);
    fields.push_back(f);
    return f;
  }

  LayLabel* label_ = nullptr;
};

void BM_LabelFromScratch(benchmark::State& state) {
  Engine engine;
  TypicalLabel t(engine, Last::kParagraph);
  for (auto _ : state) {
    t.DrawAll();
    benchmark::DoNotOptimize(t.Bitmap());
  }
}
BENCHMARK(BM_LabelFromScratch);

void BM_LabelAfterMovingOneField(benchmark::State& state) {
  Engine engine;
  TypicalLabel t(engine, Last::kParagraph);
  t.DrawAll();
  LayField* f = t.fields[3];
  int dx = 1;
  for (auto _ : state) {
    LayFieldErase(f, false);
    LayFieldSetRect(f, static_cast<std::int16_t>(f->rect.x0 + dx), f->rect.y0, static_cast<std::int16_t>(f->rect.x1 + dx), f->rect.y1);
    dx = -dx;
    LayFieldInvalidate(f);
    LayFieldDraw(f);
    benchmark::DoNotOptimize(t.Bitmap());
  }
}
BENCHMARK(BM_LabelAfterMovingOneField);

void BM_ParagraphField(benchmark::State& state) {
  Engine engine;
  TypicalLabel t(engine, Last::kParagraph);
  t.DrawAll();
  for (auto _ : state) {
    LayFieldInvalidate(t.paragraph);
    LayFieldDraw(t.paragraph);
    benchmark::DoNotOptimize(t.Bitmap());
  }
}
BENCHMARK(BM_ParagraphField);

// The label with a Code 128: created, drawn and deleted, as the designer does for every
// preview.
void BM_LabelCreateDrawDelete(benchmark::State& state) {
  Engine engine;
  for (auto _ : state) {
    TypicalLabel t(engine, Last::kCode128);
    if (t.DrawAll() != kGofOk) state.SkipWithError("the label failed to draw");
    benchmark::DoNotOptimize(t.Bitmap());
  }
}
BENCHMARK(BM_LabelCreateDrawDelete);

void BM_LabelWithCode128(benchmark::State& state) {
  Engine engine;
  TypicalLabel t(engine, Last::kCode128);
  for (auto _ : state) {
    if (t.DrawAll() != kGofOk) state.SkipWithError("the label failed to draw");
    benchmark::DoNotOptimize(t.Bitmap());
  }
}
BENCHMARK(BM_LabelWithCode128);

// Fields of 8 x 8 dots at top edges scattered over the label, each put in its place among
// those before it; created and deleted.
void BM_LabelOfFields(benchmark::State& state) {
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    LayCreateRequest req{};
    req.rect = GofRect{0, 0, 4000, 4000};
    req.zgr = kNoSizes;
    LayLabel* label = nullptr;
    LayCreate(&req, &label);
    std::uint32_t seed = 1;
    for (int i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      const auto x = static_cast<std::int16_t>(i % 499 * 8), y = static_cast<std::int16_t>((seed >> 8) % 3990);
      LayFieldRequest fr{label, 2, 1, 0, GofRect{x, y, static_cast<std::int16_t>(x + 8), static_cast<std::int16_t>(y + 8)}, 0, 0};
      LayField* f = nullptr;
      if (LayFieldCreate(&fr, &f) != kGofOk) return state.SkipWithError("a field was refused");
    }
    LayDelete(label);
  }
  // Seconds per field: the same at every size when the insert does not grow with the list.
  state.counters["per_field"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LabelOfFields)->Arg(1000)->Arg(64000)->Unit(benchmark::kMillisecond);

}  // namespace
