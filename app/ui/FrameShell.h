#pragma once
// What labels tell the main frame (CLabelShell): their selection reaches the properties
// pane, a refresh re-reads it, and the wait cursor follows long edits.
#include "label/LabelHost.h"

namespace qel {

class CMainFrame;

class CFrameShell : public CLabelShell {
 public:
  explicit CFrameShell(CMainFrame& frame) : m_frame(frame) {}
  void ShowField(CLabel* label, CLayoutField* field) override;
  // The project tree has no label items yet.
  void SelectLabelInTree(CLabel*, bool) override {}
  void RefreshPropertiesAndText() override;
  void SetWaitCursor(bool on) override;
  // No field-type dialog yet: as cancelled.
  VariableId ChooseFieldVariable(CLabel*, CLayoutField*) override { return 0; }

 private:
  CMainFrame& m_frame;
  int m_waits = 0;
};

}  // namespace qel
