// Loading the field database of one combination (a Vy price labeller, and a Ry terminal) and
// looking up 10000 variables by id, as the label model does for every field it makes.
#include <benchmark/benchmark.h>

#include <vector>

#include "codes/fielddb/DbLayoutFields.h"
#include "codes/fielddb/FieldDbFiles.h"
#include "foundation/Message.h"

namespace {

void LoadFieldDb(benchmark::State& state, DeviceType type) {
  for (auto _ : state) {
    CDbLayoutFields db;
    if (!LoadFieldDatabase(db, type)) state.SkipWithError("field database did not load");
    benchmark::DoNotOptimize(db.GetVariableCount());
  }
}

void LookUpVariables(benchmark::State& state, DeviceType type) {
  CDbLayoutFields db;
  if (!LoadFieldDatabase(db, type)) state.SkipWithError("field database did not load");
  std::vector<VariableId> ids;
  for (std::size_t i = 0; i < db.GetVariableCount(); ++i) ids.push_back(db.GetVariableAt(i)->GetVariableId());
  constexpr int kLookups = 10000;
  for (auto _ : state) {
    int found = 0;
    for (int i = 0; i < kLookups; ++i) found += db.FindVariable(ids[static_cast<std::size_t>(i) % ids.size()], type) != nullptr;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}

BENCHMARK_CAPTURE(LoadFieldDb, Vy, kDeviceVy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadFieldDb, Ry, kDeviceRy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LookUpVariables, Vy, kDeviceVy)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LookUpVariables, Ry, kDeviceRy)->Unit(benchmark::kMicrosecond);

}  // namespace
