// Converting a font: 256 glyphs of DejaVu Sans at 24 points and 8000 dots per metre into a Vy
// font file image (rendering, runs, strike, tables, vectors, the image), set against FreeType
// rendering the same glyphs alone in black and white at the same pixel size, in turn in the
// same run. "ratio" is the median of the conversion's times over the median of FreeType's.
// BM_ConvertFont converts again and again on one font object, BM_ConvertFontNewObject on a
// new object each time (made and given its face outside the time, as the conversion dialog
// makes one for each conversion).
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "devres/fonts/CorrelationTable.h"
#include "devres/fonts/VyFont.h"
#include "bench/support/Median.h"
#include "foundation/Message.h"

namespace {

constexpr int kGlyphs = 256;
constexpr int kSize = 240;  // tenths of a point
constexpr int kDotsPerMetre = 8000;
constexpr std::uint32_t kPages = kFontPage0 | kFontPage1;

struct Setup {
  CHalvornCorrelationTable table{1};
  std::unique_ptr<CVyFont> font = std::make_unique<CVyFont>();
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<std::uint32_t> codes;  // the characters the conversion renders
  std::uint16_t last = 0;            // the last position rendered

  // A new font object with the face selected.
  bool NewFont() {
    font = std::make_unique<CVyFont>();
    LogicalFont lf;
    lf.faceName = u"DejaVu Sans";
    lf.weight = 400;
    return font->CreateGdiFont(lf, kSize, kDotsPerMetre);
  }

  bool Open() {
    qel::SetMessageHandler([](const qel::Message&) { return qel::IDNO; });
    table.Fill();
    if (!NewFont()) return false;
    const CTrueTypeFont* ttf = font->GetDc().GetFont();
    if (FT_Init_FreeType(&library) || FT_New_Face(library, ttf->GetFile().c_str(), ttf->GetFaceIndex(), &face) ||
        FT_Set_Pixel_Sizes(face, 0, ttf->GetPixelHeight()))
      return false;
    // The first 256 positions from 32 on whose character the face holds.
    for (std::uint32_t p = 32; p < font->GetLastPosition(kPages) && codes.size() < kGlyphs; ++p) {
      const CCorrelation* row = table.GetAt(p);
      if (!row || !font->IsPositionSelected(p, kPages) || !FT_Get_Char_Index(face, row->ucs2)) continue;
      codes.push_back(row->ucs2);
      last = static_cast<std::uint16_t>(p);
    }
    return codes.size() == kGlyphs;
  }
  ~Setup() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  double Convert() {
    const auto t0 = std::chrono::steady_clock::now();
    const std::uint32_t result = font->ConvertFromTrueType(&table, false, 32, last, kPages, nullptr);
    std::vector<std::uint8_t> image = font->GetImage();
    benchmark::DoNotOptimize(image.data());
    const auto t1 = std::chrono::steady_clock::now();
    if (result != 0 || image.empty()) return -1;
    return std::chrono::duration<double>(t1 - t0).count();
  }
  double RenderAlone() {
    const auto t0 = std::chrono::steady_clock::now();
    for (std::uint32_t code : codes) {
      FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
};

// The conversion and FreeType in turn; newObject: each conversion on a new font object, made
// outside the time (only the conversion is timed, manual time).
void ConvertAgainstFreeType(benchmark::State& state, bool newObject) {
  Setup s;
  if (!s.Open()) return state.SkipWithError("DejaVu Sans is not installed");
  qelbench::Samples convert, alone;
  for (auto _ : state) {
    if (newObject && !s.NewFont()) return state.SkipWithError("the font object cannot select DejaVu Sans");
    const double c = s.Convert();
    if (c < 0) return state.SkipWithError("the conversion failed");
    state.SetIterationTime(c);
    convert.Add(c);
    alone.Add(s.RenderAlone());
  }
  state.counters["glyphs"] = kGlyphs;
  state.counters["ours_us"] = convert.Median() * 1e6;
  state.counters["freetype_us"] = alone.Median() * 1e6;
  state.counters["ratio"] = qelbench::MedianRatio(convert, alone);
}

void BM_ConvertFont(benchmark::State& state) { ConvertAgainstFreeType(state, false); }
BENCHMARK(BM_ConvertFont)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ConvertFontNewObject(benchmark::State& state) { ConvertAgainstFreeType(state, true); }
BENCHMARK(BM_ConvertFontNewObject)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FreeTypeAlone(benchmark::State& state) {
  Setup s;
  if (!s.Open()) return state.SkipWithError("DejaVu Sans is not installed");
  for (auto _ : state) state.SetIterationTime(s.RenderAlone());
  state.counters["glyphs"] = kGlyphs;
}
BENCHMARK(BM_FreeTypeAlone)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
