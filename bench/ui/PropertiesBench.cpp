// Rebuilding the properties grid for a selected field: the group made from the field and
// every item put into the grid, as each new selection does. Runs in the shell's benchmark
// program (its main starts the display server and the application).
#include <benchmark/benchmark.h>

#include "ShellStart.h"
#include "app/LabelDocument.h"
#include "app/QelApp.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PropertiesPane.h"
#include "app/ui/QelWxApp.h"
#include "label/Label.h"
#include "label/LayoutField.h"

namespace {

using namespace qel;

void BM_RebuildGridForField(benchmark::State& state) {
  // A project of the model, so that the label has the family's code structures.
  QelGetApp().NewProject().AddCombination(kDeviceVy);
  CQelWxApp& app = QelWxApp();
  if (!qelbench::StartUnattended(app)) {
    state.SkipWithError("no main frame");
    return;
  }
  app.NewProject(2);
  app.NewLabel();
  CChildFrame* child = app.GetMainFrame()->ActiveChild();
  CLabel* label = child ? child->GetDocument()->GetLabel() : nullptr;
  const VariableId variable = static_cast<VariableId>(state.range(0));
  if (!label || !label->CreateField(variable, {1000, 1000, 21000, 11000})) {
    state.SkipWithError("no field on the label");
    app.ShutDown();
    return;
  }
  label->RedoCommands();
  CLayoutField* field = label->GetFirstSelectedField();
  CPropertiesPane* pane = app.GetMainFrame()->GetPropertiesPane();
  for (auto _ : state) {
    pane->ShowFieldProperties(nullptr, label);
    pane->ShowFieldProperties(field, label);
  }
  app.ShutDown();
  QelGetApp().CloseProject();
}
// A rectangle, a simple text (with its font lists) and a barcode (code structures, look
// items by its symbology, 19 flags).
BENCHMARK(BM_RebuildGridForField)->Arg(902)->Arg(911)->Arg(906)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(qelbench::Runs(50));

}  // namespace
