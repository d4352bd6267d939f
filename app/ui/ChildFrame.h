#pragma once
// CChildFrame: the window of one open label, a page of the main frame's tab strip. It
// shows the label's layout at its size in dots and carries out the label window's commands
// that belong to the document (update into the project, close, close the others, undo and
// redo) and the zoom commands of its view.
#include <wx/panel.h>

#include "app/CommandRouter.h"
#include "app/ui/QelView.h"

namespace qel {

class CQelDoc;
class CQelWxApp;

class CChildFrame : public wxPanel, public CCommandStop {
 public:
  CChildFrame(wxWindow* parent, CQelWxApp& app, CQelDoc* doc);

  CQelDoc* GetDocument() const { return m_doc; }
  CQelView* GetView() const { return m_view; }
  bool OnCmdMsg(int id, CommandUi* update) override;

 private:
  CQelWxApp& m_app;
  CQelDoc* m_doc;
  CQelView* m_view;
};

}  // namespace qel
