// The project tree's update pass for a project of 250 labels, each using two of 50 logos
// and one of 10 fonts: the first pass that builds every item, a pass that finds nothing to
// change, and a pass after one label was renamed — in the project pane's wxTreeCtrl and, for
// comparison, in the tree in memory (the pass's own logic alone). Runs in the shell's
// benchmark program (its main starts the display server and the application).
#include <benchmark/benchmark.h>

#include <memory>

#include "ShellStart.h"
#include "app/QelApp.h"
#include "app/SolutionTree.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QelWxApp.h"
#include "app/ui/SolutionViewPane.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornFont.h"
#include "devres/resources/HalvornLabel.h"
#include "project/Combination.h"
#include "project/SolutionDoc.h"

namespace {

using namespace qel;

constexpr int kLabels = 250, kLogos = 50, kFonts = 10;

std::vector<::CHalvornLabel*> Fill(CCombination& c) {
  std::vector<CHalvornLogo*> logos;
  std::vector<CHalvornFont*> fonts;
  for (int i = 1; i <= kLogos; ++i) {
    auto* l = new CHalvornLogo;
    l->SetNumber(i);
    l->SetName(u"Logo");
    l->SetFileName(u"icn");
    c.AddResource(l, nullptr);
    logos.push_back(l);
  }
  for (int i = 0; i < kFonts; ++i) {
    auto* f = new CHalvornFont;
    f->SetNumber(60 + i);
    f->SetName(u"Schrift");
    f->SetFileName(u"fnt");
    c.AddResource(f, nullptr);
    fonts.push_back(f);
  }
  std::vector<::CHalvornLabel*> labels;
  for (int i = 1; i <= kLabels; ++i) {
    auto* l = new ::CHalvornLabel;
    l->SetOwner(&c);
    l->SetLabelNumber(i);
    l->SetOwner(nullptr);
    l->SetName(u"Etikett");
    c.AddResource(l, nullptr);
    logos[i % kLogos]->AddUser(l);
    logos[(i * 7) % kLogos]->AddUser(l);
    fonts[i % kFonts]->AddUser(l);
    labels.push_back(l);
  }
  return labels;
}

enum Pass { kFirst = 0, kUnchanged = 1, kRenamed = 2 };

void Run(benchmark::State& state, CSolutionTree& tree, CCombination& c, ::CHalvornLabel* renamed) {
  const auto pass = static_cast<Pass>(state.range(0));
  tree.currentCombination = [&c] { return &c; };
  tree.Update(nullptr);
  int n = 0;
  for (auto _ : state) {
    if (pass == kFirst) {
      state.PauseTiming();
      tree.Clear();
      state.ResumeTiming();
    } else if (pass == kRenamed) {
      renamed->SetName(++n % 2 ? u"Angebot" : u"Etikett");
    }
    tree.Update(nullptr);
  }
  state.counters["items"] = static_cast<double>(tree.RecordCount());
}

void BM_ProjectTreeInMemory(benchmark::State& state) {
  CCombination c(u"", u"c", kDeviceVy);
  const auto labels = Fill(c);
  CMemoryTree control;
  CSolutionTree tree(control);
  Run(state, tree, c, labels[kLabels / 2]);
  tree.Clear();
}
BENCHMARK(BM_ProjectTreeInMemory)->Arg(kFirst)->Arg(kUnchanged)->Arg(kRenamed)->Unit(benchmark::kMillisecond);

void BM_ProjectTreeInPane(benchmark::State& state) {
  CQelWxApp& app = QelWxApp();
  if (!qelbench::StartUnattended(app)) {
    state.SkipWithError("no main frame");
    return;
  }
  CSolutionDoc& doc = QelGetApp().NewProject();
  CCombination* c = doc.AddCombination(kDeviceVy);
  const auto labels = Fill(*c);
  CSolutionViewPane* pane = app.GetMainFrame()->GetSolutionPane();
  Run(state, pane->Tree(), *c, labels[kLabels / 2]);
  pane->RefreshTree();
  QelGetApp().CloseProject();
  app.ShutDown();
}
BENCHMARK(BM_ProjectTreeInPane)
    ->Arg(kFirst)
    ->Arg(kUnchanged)
    ->Arg(kRenamed)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(qelbench::Runs(20));

}  // namespace
