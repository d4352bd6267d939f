// The label view's two hot paths on a 100 x 80 mm label with fields: a full repaint at
// 1000 % (the visible part scaled anew from the dots) and an arrow key from the edit to
// the repainted view. Runs in the shell's benchmark program.
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dcmemory.h>

#include <cstdio>
#include <vector>

#include "ShellStart.h"
#include "app/LabelDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QelView.h"
#include "app/ui/QelWxApp.h"
#include "label/Label.h"

namespace {

using namespace qel;

// The event loop runs until the view has painted again (GTK paints from the loop only).
bool Repainted(CQelView* view, int before) {
  for (int i = 0; i < 100000 && view->PaintCount() == before; ++i) wxTheApp->Yield(true);
  return view->PaintCount() != before;
}

// A 100 x 80 mm label with a grid of 40 rectangles, in its shown window; none on failure.
CQelView* BigLabelView(CQelWxApp& app) {
  if (!qelbench::StartUnattended(app)) return nullptr;
  app.NewProject(2);
  app.NewLabel();
  CChildFrame* child = app.GetMainFrame()->ActiveChild();
  CLabel* label = child ? child->GetDocument()->GetLabel() : nullptr;
  if (!label) return nullptr;
  CLayoutAttrs a = label->GetLayoutAttrs();
  a.SIZE_X = a.LABEL_X = 100000;
  a.SIZE_Y = a.LABEL_Y = 80000;
  a.POS_X = a.POS_Y = 0;
  if (!label->GetFieldDatabase()) {
    label->ChangeDeviceType(1);
    label->ChangeDeviceType(2);
  }
  label->ApplyLayoutAttrs(a);
  // The shell's stand-in project gives the engine no size table: the fields are then
  // shown by their frames only, and the engine's rendering is not in these timings.
  if (!label->CreateDeviceLayout() && !label->GetDeviceLayout())
    std::fprintf(stderr, "without the engine: fields drawn as frames\n");
  std::fprintf(stderr, "view of %d x %d pixels\n", child->GetView()->GetClientSize().x,
               child->GetView()->GetClientSize().y);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 8; ++x) {
      label->CreateField(902, Rect{1500 + x * 12000, 1500 + y * 15500, 11500 + x * 12000, 14500 + y * 15500});
      label->RedoCommands();
    }
  CQelView* view = child->GetView();
  view->OnUpdate();
  view->Update();
  return view;
}

// What one paint of the view costs us: the client area drawn into a bitmap of its size.
void PaintOnce(CQelView* view) {
  const wxSize size = view->GetClientSize();
  wxBitmap target(size);
  wxMemoryDC dc(target);
  view->PaintTo(dc);
}

void BM_PaintAt1000Percent(benchmark::State& state) {
  CQelWxApp& app = QelWxApp();
  CQelView* view = BigLabelView(app);
  if (!view) {
    state.SkipWithError("no label view");
    app.ShutDown();
    return;
  }
  view->SetZoom(1000);
  int step = 0;
  for (auto _ : state) {
    // Another scroll position each time, so the visible part is scaled anew.
    view->ScrollToPosition(Point{200 + (step++ % 2) * 3, 200});
    PaintOnce(view);
  }
  app.ShutDown();
}
BENCHMARK(BM_PaintAt1000Percent)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(qelbench::Runs(50));

void BM_ArrowKeyToRepaint(benchmark::State& state) {
  CQelWxApp& app = QelWxApp();
  CQelView* view = BigLabelView(app);
  if (!view) {
    state.SkipWithError("no label view");
    app.ShutDown();
    return;
  }
  CLabel* label = view->GetLabelObject();
  std::vector<CLayoutField*> fields;
  label->GetFieldList(fields, false, false);
  label->SelectOnly(fields.front());
  view->SetZoom(100);
  int step = 0;
  for (auto _ : state) {
    view->KeyStep((step++ % 2) ? -1 : 1, 0, false, false);
    PaintOnce(view);
  }
  app.ShutDown();
}
BENCHMARK(BM_ArrowKeyToRepaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(qelbench::Runs(100));

// The same key through the event loop to the paint on the screen; GTK paints on its frame
// clock, so this includes up to a frame of waiting.
void BM_ArrowKeyToScreen(benchmark::State& state) {
  CQelWxApp& app = QelWxApp();
  CQelView* view = BigLabelView(app);
  if (!view) {
    state.SkipWithError("no label view");
    app.ShutDown();
    return;
  }
  CLabel* label = view->GetLabelObject();
  std::vector<CLayoutField*> fields;
  label->GetFieldList(fields, false, false);
  label->SelectOnly(fields.front());
  view->SetZoom(100);
  int step = 0;
  for (auto _ : state) {
    const int paints = view->PaintCount();
    view->KeyStep((step++ % 2) ? -1 : 1, 0, false, false);
    if (!Repainted(view, paints)) {
      state.SkipWithError("no paint");
      break;
    }
  }
  app.ShutDown();
}
BENCHMARK(BM_ArrowKeyToScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(qelbench::Runs(50));

}  // namespace
