/*
 * Passes a label's requests on to the main frame's panes and switches the wait cursor.
 */
#include "app/ui/PaneLabelShell.h"

#include <wx/utils.h>

#include "app/ui/MainFrame.h"

namespace qel {

void CPaneLabelShell::ShowField(CLabel* label, CLayoutField* field) { m_frame.ShowFieldInPanes(label, field); }

void CPaneLabelShell::SelectLabelInTree(CLabel* label, bool flag) { m_frame.SelectLabelInTree(label, flag); }

void CPaneLabelShell::RefreshPropertiesAndText() { m_frame.RefreshTextPane(); }

// wx counts nested busy cursors, so each switching on needs its own switching off; an extra one is
// ignored through wxIsBusy.
void CPaneLabelShell::SetWaitCursor(bool on) {
  if (on)
    wxBeginBusyCursor();
  else if (wxIsBusy())
    wxEndBusyCursor();
}

}  // namespace qel
