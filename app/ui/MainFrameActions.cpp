// The main frame's dialogs of its command table.
#include "app/QelApp.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PshPreferences.h"
#include "app/ui/QelView.h"
#include "exchange/stdlayouts/StdLayouts.h"
#include "foundation/DefaultAttributes.h"
#include "project/Combination.h"
#include "project/SolutionExchange.h"

namespace qel {

void CMainFrame::ShowPreferences() {
  CPshPreferences sheet(this);
  // Any answer but OK leaves before StoreValues, so a cancelled sheet stores nothing and redraws
  // nothing.
  if (sheet.ShowModal() != wxID_OK) return;
  sheet.StoreValues();
  // Grid, frame and cross take effect in every open label.
  QelGetApp().UpdateAllLabelViews();
}

void CMainFrame::ShowVariableView(CQelView* view) {
  CCombination* combination = QelGetApp().GetCurrentCombination();
  CLabel* label = view ? view->GetLabelObject() : nullptr;
  // A null label means the overview covers the whole combination. The label views are redrawn only
  // when ShowVariableView returns true.
  if (combination && combination->ShowVariableView(label)) QelGetApp().UpdateAllLabelViews();
}

void CMainFrame::ShowUsableChars() {
  if (CCombination* combination = QelGetApp().GetCurrentCombination()) combination->ShowUsableChars();
}

void CMainFrame::CreateStandardLabels() {
  // A local copy of the default save folder: it gives the dialog its start value, and choosing
  // another folder here leaves the default itself unchanged.
  std::u16string folder = QelGetDefaults().SaveFolder;
  if (!GetSolutionDeviceDialogs().ChooseFolder(folder)) return;
  // Looked up only after the folder is chosen; without a current combination nothing is written.
  if (CCombination* combination = QelGetApp().GetCurrentCombination())
    CStdLayouts().WriteLayoutFiles(combination->GetDeviceType(), folder);
}

}  // namespace qel
