/*
 * Hosts the view of one label as a page and routes commands for it. A command goes to the view
 * first, then to the document commands handled here, and last to ViewPrintCommand; the first stop
 * that returns true ends the search. For the commands handled here, a CommandUi means only the
 * enabled state is asked for; without one the command is carried out.
 */
#include "app/ui/ChildFrame.h"

#include <wx/sizer.h>

#include "app/CommandIds.h"
#include "app/LabelDocument.h"
#include "app/ui/QelViewPrint.h"
#include "app/ui/QelWxApp.h"
#include "foundation/ui/MessageBoxes.h"
#include "label/Label.h"

namespace qel {

CChildFrame::CChildFrame(wxWindow* parent, CQelWxApp& app, CQelDoc* doc)
    : wxPanel(parent, wxID_ANY), m_app(app), m_doc(doc), m_view(new CQelView(this, doc)) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_view->SetPreview(app.IsPreviewMode());
  sizer->Add(m_view, 1, wxEXPAND);
  SetSizer(sizer);
}

bool CChildFrame::OnCmdMsg(int id, CommandUi* update) {
  // The view's label commands first, then the document's.
  if (m_view->OnCmdMsg(id, update)) return true;
  switch (id) {
    case cmd::kUpdateLabelInProject:
      if (update) update->enabled = m_doc->IsModified();
      else m_doc->UpdateLabelInProject();
      return true;
    case cmd::kCloseLabel:
      if (update) update->enabled = true;
      else m_app.CloseLabelDoc(m_doc);
      return true;
    case cmd::kCloseOtherLabels:
      // The label itself counts too: 1 open document disables the command, 2 enable it.
      if (update) update->enabled = m_app.Documents().Count() > 1;
      else m_app.CloseOtherLabels(m_doc);
      return true;
    default:
      return ViewPrintCommand(*this, id, update);
  }
}

}  // namespace qel
