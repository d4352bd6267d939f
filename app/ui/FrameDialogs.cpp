/*
 * Connects the model's callbacks to wx dialogs and redraws the open label windows.
 * InstallFrameDialogs registers one dialog object and the callbacks; the dialogs ask m_parent for
 * their owner each time they open, so the window may change after installation.
 */
#include "app/ui/FrameDialogs.h"

#include <memory>

#include "app/QelApp.h"
#include "app/SolutionProject.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DlgUsableChars.h"
#include "app/ui/DlgVarView.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QelView.h"
#include "app/ui/QelWxApp.h"
#include "project/SolutionExchange.h"

namespace qel {

bool CWxCombinationDialogs::ShowUsableChars(const CCorrelationTable* table) {
  CDlgUsableChars dlg(m_parent ? m_parent() : nullptr, table);
  return dlg.ShowModal() == wxID_OK;
}

bool CWxCombinationDialogs::ShowVariableView(std::vector<CLayoutFieldVar*>& copies, std::vector<bool>& changed,
                                             bool labelOnly, const std::vector<qel::CLayoutField*>& fields) {
  // The dialog works on copies; on cancel changed keeps what the caller put in it.
  CDlgVarView dlg(m_parent ? m_parent() : nullptr, copies, labelOnly, fields);
  if (dlg.ShowModal() != wxID_OK) return false;
  // On the copies the data-in-field flag is the dialog's changed mark.
  changed.assign(copies.size(), false);
  for (size_t i = 0; i < copies.size(); ++i) changed[i] = copies[i] && copies[i]->GetDataInField() != 0;
  return true;
}

void UpdateAllLabelViews() {
  CQelWxApp& app = QelWxApp();
  CMainFrame* frame = app.GetMainFrame();
  if (!frame) return;
  for (int i = 0; i < app.Documents().Count(); ++i) {
    CQelDoc* doc = app.Documents().At(i);
    // The contents may have changed with the fonts, logos and variables, not only the layout.
    if (doc->GetLabel()) doc->GetLabel()->RenderFields(true);
    // A document without a tab in the frame still has its fields rendered, it just has no view to
    // update.
    if (CChildFrame* child = frame->ChildOf(doc)) child->GetView()->OnUpdate();
  }
}

void InstallFrameDialogs(CSolutionProject& project, std::function<wxWindow*()> parent) {
  // Made on the first call and kept for the run, so a later call's parent is ignored. The two
  // callbacks below are set again on each call.
  static std::unique_ptr<CWxCombinationDialogs> dialogs;
  if (!dialogs) {
    dialogs = std::make_unique<CWxCombinationDialogs>(parent);
    SetCombinationDialogs(dialogs.get());
  }
  QelGetApp().updateAllLabelViews = [] { UpdateAllLabelViews(); };
  project.browseFolder = [](std::u16string& folder) { return GetSolutionDeviceDialogs().ChooseFolder(folder); };
}

}  // namespace qel
