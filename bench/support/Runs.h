#pragma once
// The test run's single pass (QEL_BENCH_ONCE set) makes one iteration of a bench that
// names its own count.
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace qelbench {

inline benchmark::IterationCount Runs(benchmark::IterationCount n) { return std::getenv("QEL_BENCH_ONCE") ? 1 : n; }

}  // namespace qelbench
