#pragma once
// The shell started for a benchmark that runs unattended: new labels take the project's
// own defaults without their dialog, and every message of the model gets its default
// answer, as in the window tests. The test run's single pass (QEL_BENCH_ONCE set) makes
// one iteration of each window bench.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/SolutionProject.h"
#include "bench/support/Runs.h"
#include "app/ui/QelWxApp.h"
#include "foundation/Message.h"

namespace qelbench {

inline bool StartUnattended(qel::CQelWxApp& app) {
  if (!app.StartUp()) return false;
  qel::SetMessageHandler([](const qel::Message& m) { return qel::DefaultAnswer(m.flags); });
  app.GetSolutionDoc()->askNewLabel = nullptr;
  app.GetSolutionDoc()->askLabelOptions = nullptr;
  return true;
}

}  // namespace qelbench
