#include "app/ui/FrameShell.h"

#include <wx/utils.h>

#include "app/ui/MainFrame.h"
#include "app/ui/PropertiesPane.h"
#include "label/ui/FieldDialogs.h"

namespace qel {

void CFrameShell::ShowField(CLabel* label, CLayoutField* field) {
  // The properties show the selection of the active window: a label in a window behind, or
  // one loaded for a rebuild, leaves them alone.
  if (CPropertiesPane* pane = m_frame.GetPropertiesPane(); pane && label && label == m_frame.ActiveLabel())
    pane->ShowFieldProperties(field, label);
  m_frame.ShowFieldInPanes(label, field);
}

void CFrameShell::LabelGone(CLabel* label) {
  if (CPropertiesPane* pane = m_frame.GetPropertiesPane()) pane->LabelGone(label);
  m_frame.LabelGoneFromPanes(label);
}

void CFrameShell::SelectLabelInTree(CLabel* label, bool verify) { m_frame.SelectLabelInTree(label, verify); }

void CFrameShell::RefreshPropertiesAndText() {
  // Once per burst of edits, from the event loop after the edit's own handler and the view's
  // paint: a held arrow key is not slowed by the panes repainting on every step.
  if (m_refreshPending) return;
  m_refreshPending = true;
  m_frame.CallAfter([this] {
    m_refreshPending = false;
    if (CPropertiesPane* pane = m_frame.GetPropertiesPane()) pane->RefreshProperties();
    m_frame.RefreshTextPane();
  });
}

void CFrameShell::SetWaitCursor(bool on) {
  // Nested waits end with the outermost.
  if (on) {
    if (m_waits++ == 0) wxBeginBusyCursor();
  } else if (m_waits > 0 && --m_waits == 0) {
    wxEndBusyCursor();
  }
}

VariableId CFrameShell::ChooseFieldVariable(CLabel* label, CLayoutField* field) {
  CDlgFieldAttr dlg(label, field, &m_frame);
  if (dlg.ShowModal() != wxID_OK || !dlg.GetChosen()) return 0;
  return dlg.GetChosen()->GetVariableId();
}

}  // namespace qel
