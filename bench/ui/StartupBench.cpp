// Start-up of qel to the first painted main frame: the whole start-up (defaults, language,
// project document, main frame with menus, toolbars, panes and saved layout, shown) until
// the frame has been drawn once, then the shutdown outside the timing. A second benchmark
// opens a label window in a running frame until its view has painted.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "ShellStart.h"
#include "app/LanguageCatalogue.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QelWxApp.h"
#include "foundation/DefaultAttributes.h"
#include "support/Xvfb.h"

namespace {

using namespace qel;

bool WaitFor(const std::function<bool()>& cond) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
  }
  return true;
}

void BM_StartToFirstPaint(benchmark::State& state) {
  CQelWxApp& app = QelWxApp();
  for (auto _ : state) {
    if (!qelbench::StartUnattended(app) ||
        !WaitFor([&] { return app.GetMainFrame() && app.GetMainFrame()->PaintCount() > 0; })) {
      state.SkipWithError("the frame was not painted");
      break;
    }
    state.PauseTiming();
    app.ShutDown();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(qelbench::Runs(10));

void BM_OpenLabelWindow(benchmark::State& state) {
  CQelWxApp& app = QelWxApp();
  if (!qelbench::StartUnattended(app)) {
    state.SkipWithError("no start");
    return;
  }
  app.NewProject(2);
  for (auto _ : state) {
    app.NewLabel();
    CChildFrame* child = app.GetMainFrame()->ActiveChild();
    if (!child || !WaitFor([&] { return child->GetView()->PaintCount() > 0; })) {
      state.SkipWithError("the label window was not painted");
      break;
    }
    state.PauseTiming();
    app.CloseLabelDoc(child->GetDocument());
    state.ResumeTiming();
  }
  app.ShutDown();
}
BENCHMARK(BM_OpenLabelWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(qelbench::Runs(20));

}  // namespace

int main(int argc, char** argv) {
  const std::string home = qeltest::PrepareWindowEnvironment();
  qeltest::Xvfb xvfb;
  if (!xvfb.Start()) {
    std::fprintf(stderr, "no display server could be started\n");
    return 1;
  }
  CDefaultAttributes d;
  d.Load();
  d.LanguageDLL = kBuiltInLanguage;
  d.Save();
  wxApp::SetInstance(new CQelWxApp);
  if (!wxEntryStart(argc, argv)) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  QelWxApp().ShutDown();
  wxEntryCleanup();
  xvfb.Stop();
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return 0;
}
