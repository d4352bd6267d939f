#pragma once
// What labels tell the main frame (CLabelShell): their selection reaches the properties,
// label and text editor panes, their tree item is selected in the project pane, a refresh
// re-reads the properties and the text once the event loop runs again, and the wait
// cursor follows long edits.
#include "label/LabelHost.h"

namespace qel {

class CMainFrame;

class CFrameShell : public CLabelShell {
 public:
  explicit CFrameShell(CMainFrame& frame) : m_frame(frame) {}
  void ShowField(CLabel* label, CLayoutField* field) override;
  void LabelGone(CLabel* label) override;
  void SelectLabelInTree(CLabel* label, bool verify) override;
  void RefreshPropertiesAndText() override;
  void SetWaitCursor(bool on) override;
  // "Feldtyp ändern": the variable chosen, 0 when cancelled or none was chosen.
  VariableId ChooseFieldVariable(CLabel* label, CLayoutField* field) override;

 private:
  CMainFrame& m_frame;
  int m_waits = 0;
  bool m_refreshPending = false;
};

}  // namespace qel
