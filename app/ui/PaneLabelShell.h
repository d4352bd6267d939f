#pragma once
// The main frame's panes as a label reaches them (CLabelShell): its selection goes to the
// label pane, the text editor pane and the property grid, its tree item is selected in the
// project pane. The property grid is left to its own pane.
#include "label/LabelHost.h"

namespace qel {

class CMainFrame;

class CPaneLabelShell : public CLabelShell {
 public:
  explicit CPaneLabelShell(CMainFrame& frame) : m_frame(frame) {}
  void ShowField(CLabel* label, CLayoutField* field) override;
  void SelectLabelInTree(CLabel* label, bool flag) override;
  void RefreshPropertiesAndText() override;
  void SetWaitCursor(bool on) override;
  // The field-type dialog is not built yet: no variable is chosen.
  VariableId ChooseFieldVariable(CLabel*, CLayoutField*) override { return 0; }

 private:
  CMainFrame& m_frame;
};

}  // namespace qel
