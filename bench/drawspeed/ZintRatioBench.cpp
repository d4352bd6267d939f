// Our measure and draw of a symbol against the reference library's encode and raster of the
// same data, both at 2 dots per module and without human-readable text, timed alternately
// in one run. Counters: ours_us and zint_us, each side's median per symbol, ratio = ours /
// zint of the medians (the goal is 0.30 or less), same_data = 1 when a reader gives the same content for both pictures
// (0: it differs, -1: the reader could not judge one of them). Of a composite symbol the
// reader reads the linear part only.
//
// Run by hand, pinned to one core:  taskset -c 1 build/bench/drawspeed/drawspeed_bench
#include <benchmark/benchmark.h>
#include <zint.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/code/CodeMgr.h"
#include "engine/gr/GrContext.h"
#include "engine/gr/GrDevice.h"
#include "engine/init/GofInit.h"
#include "bench/support/Median.h"
#include "support/BarcodeReader.h"

namespace {

constexpr int kDotsPerModule = 2;
constexpr std::uint32_t kPdfThreeModuleRows = 0x80000;  // rows 3 modules high, as zint draws them
constexpr int kCanvasW = 1400, kCanvasH = 700;

// One symbology as both sides are asked for it.
struct Case {
  std::uint16_t type;
  std::string data;  // ours: FNC1 as 0x80
  std::uint32_t flags;
  std::uint16_t barHeight;  // dots
  std::int16_t eccLevel, columns;
  int zintSymbology;
  std::string zintData;  // GS1 data with bracketed AIs
  int zintInputMode;
  int zintOption1, zintOption2, zintOption3;
  // Composite symbols: ours take the component in compositeData over linearType; zint takes
  // the linear data as its primary message and the component as its data.
  std::string composite = {};
  std::int16_t linearType = 0;
  std::string zintPrimary = {};
};

// A running engine and one bitmap for the whole program.
class Stage {
 public:
  Stage() {
    GofInit();
    desc_.bottomRight = GofPoint{kCanvasW, kCanvasH};
    desc_.colorCount = 2;
    desc_.deviceId = 0x4001;
    GrDeviceCreate(&desc_, &device_);
    GrContextInit(&gc, device_);
  }
  ~Stage() {
    GrDeviceDelete(device_);
    GofExit();
  }
  void Clear() { std::memset(device_->bits, 0, device_->bitsSize); }
  qeltest::Bitmap1View View(int w, int h) const {
    return qeltest::Bitmap1View{w, h, device_->stride, device_->bits};
  }
  GrContext gc{};

 private:
  GrDescription desc_{};
  GrDevice* device_ = nullptr;
};

Stage& TheStage() {
  static Stage stage;
  return stage;
}

class Ours {
 public:
  explicit Ours(const Case& c) : c_(c), buffer_(c.data.begin(), c.data.end()) { buffer_.resize(c.data.size() + 2, '\0'); }
  Ours(const Ours&) = delete;
  Ours& operator=(const Ours&) = delete;
  // Measure and draw at the bitmap's top left; 0 on success.
  std::uint16_t Draw() {
    CodeRequest r{};
    r.data = buffer_.data();
    r.dataLength = static_cast<std::uint16_t>(c_.data.size());
    r.type = c_.type;
    r.moduleWidth = kDotsPerModule;
    r.barHeight = c_.barHeight;
    r.flags = c_.flags;
    r.eccLevel = c_.eccLevel;
    r.columns = c_.columns;
    r.dotsPer10mm = 120;
    if (!c_.composite.empty()) {
      r.compositeData = c_.composite.c_str();
      r.compositeLength = static_cast<std::uint16_t>(c_.composite.size());
      r.linearType = c_.linearType;
    }
    r.gc = &TheStage().gc;
    r.rect = GofRect{0, 0, kCanvasW, kCanvasH};
    std::uint16_t e = CodeMeasure(&r);
    width_ = r.width, height_ = r.height;
    r.rect = GofRect{0, 0, r.width, r.height};
    return static_cast<std::uint16_t>(e | CodeDraw(&r));
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  const Case& c_;
  std::vector<char> buffer_;
  int width_ = 0, height_ = 0;
};

class Zint {
 public:
  explicit Zint(const Case& c) : c_(c), symbol_(ZBarcode_Create()) {
    symbol_->symbology = c.zintSymbology;
    symbol_->scale = kDotsPerModule / 2.0f;  // raster: 2 pixels per module at scale 1
    symbol_->show_hrt = 0;
    symbol_->input_mode = c.zintInputMode;
    if (c.zintOption1) symbol_->option_1 = c.zintOption1;
    if (c.zintOption2) symbol_->option_2 = c.zintOption2;
    if (c.zintOption3) symbol_->option_3 = c.zintOption3;
    if (c.barHeight && c.zintSymbology != BARCODE_PDF417) symbol_->height = c.barHeight / float(kDotsPerModule);
    if (!c.zintPrimary.empty())
      std::snprintf(symbol_->primary, sizeof symbol_->primary, "%s", c.zintPrimary.c_str());
  }
  ~Zint() { ZBarcode_Delete(symbol_); }
  Zint(const Zint&) = delete;
  Zint& operator=(const Zint&) = delete;
  // Encode and raster; below 5 (ZINT_ERROR) is success.
  int Draw() {
    ZBarcode_Clear(symbol_);
    return ZBarcode_Encode_and_Buffer(symbol_, reinterpret_cast<const unsigned char*>(c_.zintData.data()),
                                      static_cast<int>(c_.zintData.size()), 0);
  }
  const zint_symbol* symbol() const { return symbol_; }

 private:
  const Case& c_;
  zint_symbol* symbol_;
};

// The reader's content of zint's picture (RGB, black bars) with a white margin.
qeltest::Decoded ReadZint(const zint_symbol* s) {
  constexpr int kMargin = 24;
  const int w = s->bitmap_width + 2 * kMargin, h = s->bitmap_height + 2 * kMargin;
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(w) * h, 255);
  for (int y = 0; y < s->bitmap_height; ++y)
    for (int x = 0; x < s->bitmap_width; ++x)
      grey[static_cast<std::size_t>(y + kMargin) * w + x + kMargin] =
          s->bitmap[(static_cast<std::size_t>(y) * s->bitmap_width + x) * 3];
  ZXing::DecodeHints hints;
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  auto result = ZXing::ReadBarcode({grey.data(), w, h, ZXing::ImageFormat::Lum}, hints);
  qeltest::Decoded d;
  d.ok = result.isValid();
  d.text = result.text();
  return d;
}

// 1 same content, 0 different, -1 not judged.
int SameData(const char* name, Ours& ours, Zint& zint) {
  TheStage().Clear();
  if (ours.Draw() != 0 || zint.Draw() >= ZINT_ERROR) {
    std::fprintf(stderr, "%s: a side failed to draw (%s)\n", name, zint.symbol()->errtxt);
    return 0;
  }
  const qeltest::Decoded a = qeltest::DecodeBitmap(TheStage().View(ours.width(), ours.height()));
  const qeltest::Decoded b = ReadZint(zint.symbol());
  if (!a.ok || !b.ok) {
    std::fprintf(stderr, "%s: the reader could not judge (ours %d, zint %d)\n", name, a.ok, b.ok);
    return -1;
  }
  if (a.text != b.text) std::fprintf(stderr, "%s: ours \"%s\", zint \"%s\"\n", name, a.text.c_str(), b.text.c_str());
  return a.text == b.text ? 1 : 0;
}

void Compare(benchmark::State& state, const Case& c, const char* name) {
  Ours ours(c);
  Zint zint(c);
  const int same = SameData(name, ours, zint);
  using Clock = std::chrono::steady_clock;
  qelbench::Samples oursTime, zintTime;
  bool oursFirst = true;
  for (auto _ : state) {
    // Alternating who goes first, so that neither always finds the caches warm.
    const auto t0 = Clock::now();
    if (oursFirst) benchmark::DoNotOptimize(ours.Draw());
    else benchmark::DoNotOptimize(zint.Draw());
    const auto t1 = Clock::now();
    if (oursFirst) benchmark::DoNotOptimize(zint.Draw());
    else benchmark::DoNotOptimize(ours.Draw());
    const auto t2 = Clock::now();
    oursTime.Add(oursFirst ? t1 - t0 : t2 - t1);
    zintTime.Add(oursFirst ? t2 - t1 : t1 - t0);
    oursFirst = !oursFirst;
  }
  state.counters["ours_us"] = oursTime.Median() * 1e6;
  state.counters["zint_us"] = zintTime.Median() * 1e6;
  state.counters["ratio"] = qelbench::MedianRatio(oursTime, zintTime);
  state.counters["same_data"] = same;
}

const Case kEan13{kCodeEan13, "4006381333931", kCodeFlagNoTestBar, 100, 0, 0,
                  BARCODE_EANX, "4006381333931", DATA_MODE, 0, 0, 0};
const Case kCode128{kCodeCode128, "Lot 4711/2024-0123ab", kCodeFlagCheckDigit, 100, 0, 0,
                    BARCODE_CODE128, "Lot 4711/2024-0123ab", DATA_MODE, 0, 0, 0};
const Case kGs1128{kCodeEan128, "0109501101530003" "17251231" "10ABC\x80" "21123", 0, 100, 0, 0,
                   BARCODE_GS1_128, "[01]09501101530003[17]251231[10]ABC[21]123", GS1_MODE, 0, 0, 0};
const Case kPdf417{kCodePdf417, "Lot 4711, shipped 2024-05-17 to Halle (Saale), box 12 of 40.",
                   kPdfThreeModuleRows, 400, 5, 6,
                   BARCODE_PDF417, "Lot 4711, shipped 2024-05-17 to Halle (Saale), box 12 of 40.", DATA_MODE, 5, 6, 0};
const Case kDataMatrix{kCodeDatamatrix, "Lot 4711 / Charge 0815 - 2024.", 0, 0, 0, 0,
                       BARCODE_DATAMATRIX, "Lot 4711 / Charge 0815 - 2024.", DATA_MODE, 0, 0, DM_SQUARE};
const Case kMaxiCode{kCodeMaxicode, "LOT 4711 CHARGE 0815 SHIPPED 2024-05-17 TO HALLE SAALE BOX 12 OF 40 PALLET 7 BAY 3",
                     0, 0, 0, 0,
                     BARCODE_MAXICODE, "LOT 4711 CHARGE 0815 SHIPPED 2024-05-17 TO HALLE SAALE BOX 12 OF 40 PALLET 7 BAY 3",
                     DATA_MODE, 4, 0, 0};
const Case kRss14{kCodeRss14, "0950110153000", kCodeFlagNoTestBar, 66, 0, 0,
                  BARCODE_DBAR_OMN, "0950110153000", DATA_MODE, 0, 0, 0};
const Case kRssExpanded{kCodeRssx, "0100012345678905" "10LOT42\x80" "17250630" "21SER77", kCodeFlagNoTestBar, 68, 0, 0,
                        BARCODE_DBAR_EXP, "[01]00012345678905[10]LOT42[17]250630[21]SER77", GS1_MODE, 0, 0, 0};
const Case kEan13CcA{kCodeComposite, "3312345678903", 0, 200, 0, 0,
                     BARCODE_EANX_CC, "[10]ABC123[21]12345", GS1_MODE, 1, 0, 0,
                     "10ABC123\x80" "2112345", kCodeEan13, "331234567890"};
const Case kEan8{kCodeEan8, "96385074", kCodeFlagNoTestBar, 100, 0, 0,
                 BARCODE_EANX, "9638507", DATA_MODE, 0, 0, 0};
const Case kInterleaved2of5{kCodeCode25Int, "1234567890", kCodeFlagNoTestBar, 100, 0, 0,
                            BARCODE_C25INTER, "1234567890", DATA_MODE, 0, 0, 0};
const Case kItf14{kCodeItf, "1234567890123", kCodeFlagNoTestBar, 100, 0, 0,
                  BARCODE_ITF14, "1234567890123", DATA_MODE, 0, 0, 0};
const Case kCode39{kCodeCode39, "LOT-4711 CH0815", kCodeFlagNoTestBar, 100, 0, 0,
                   BARCODE_CODE39, "LOT-4711 CH0815", DATA_MODE, 0, 0, 0};

void BM_Ean13(benchmark::State& s) { Compare(s, kEan13, "EAN-13"); }
void BM_Code128Of20(benchmark::State& s) { Compare(s, kCode128, "Code 128"); }
void BM_Gs1128(benchmark::State& s) { Compare(s, kGs1128, "GS1-128"); }
void BM_Pdf417Of60Ecc5(benchmark::State& s) { Compare(s, kPdf417, "PDF417"); }
void BM_DataMatrixOf30(benchmark::State& s) { Compare(s, kDataMatrix, "Data Matrix"); }
void BM_MaxiCode(benchmark::State& s) { Compare(s, kMaxiCode, "MaxiCode"); }
void BM_Rss14(benchmark::State& s) { Compare(s, kRss14, "RSS-14"); }
void BM_RssExpanded(benchmark::State& s) { Compare(s, kRssExpanded, "RSS Expanded"); }
void BM_Ean13WithCcA(benchmark::State& s) { Compare(s, kEan13CcA, "EAN-13 with CC-A"); }
void BM_Ean8(benchmark::State& s) { Compare(s, kEan8, "EAN-8"); }
void BM_Interleaved2of5(benchmark::State& s) { Compare(s, kInterleaved2of5, "2 of 5 interleaved"); }
void BM_Itf14(benchmark::State& s) { Compare(s, kItf14, "ITF-14"); }
void BM_Code39Of15(benchmark::State& s) { Compare(s, kCode39, "Code 39"); }

BENCHMARK(BM_Ean13);
BENCHMARK(BM_Code128Of20);
BENCHMARK(BM_Gs1128);
BENCHMARK(BM_Pdf417Of60Ecc5);
BENCHMARK(BM_DataMatrixOf30);
BENCHMARK(BM_MaxiCode);
BENCHMARK(BM_Rss14);
BENCHMARK(BM_RssExpanded);
BENCHMARK(BM_Ean13WithCcA);
BENCHMARK(BM_Ean8);
BENCHMARK(BM_Interleaved2of5);
BENCHMARK(BM_Itf14);
BENCHMARK(BM_Code39Of15);

}  // namespace
