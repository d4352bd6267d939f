// Rebuilding a combination's device resource folder with its engine restart: a Vy combination
// with 50 logos, and one with none, so the cost of the family's own files shows apart.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "devres/logos/HalvornLogo.h"
#include "foundation/TextConv.h"
#include "project/Solution.h"

namespace {

void BM_RebuildFolder(benchmark::State& state) {
  CSolution solution;
  solution.AddCombination(std::make_unique<CCombination>(u"", u"bench", kDeviceVy));
  CCombination& c = *solution.GetCombination();
  const std::string logo{0, 16, 0, 4, '\xFF', '\xFF', '\x80', '\x01', '\x80', '\x01', '\xFF', '\xFF'};
  for (int n = 1; n <= state.range(0); ++n) {
    auto* r = new CHalvornLogo;
    r->SetNumber(n);
    r->SetName(u"Logo");
    const std::u16string path = CHalvornLogo::LogoFilePath(c.GetFolder(), n);
    r->SetFileName(path);
    std::ofstream(qel::Utf16ToUtf8(path), std::ios::binary) << logo;
    c.AddResource(r, nullptr);
  }
  for (auto _ : state) benchmark::DoNotOptimize(solution.BuildDeviceResources(true));
}
BENCHMARK(BM_RebuildFolder)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
