#pragma once
// CChildFrame: the window of one open label, a page of the main frame's tab strip. It
// shows the label's layout at its size in dots and carries out the label window's commands
// that belong to the document (update into the project, close, close the others, undo and
// redo); the editing view with rulers and trackers comes in its place.
#include <wx/panel.h>
#include <wx/scrolwin.h>

#include "app/CommandRouter.h"

namespace qel {

class CQelDoc;
class CQelWxApp;

class CLabelCanvas : public wxScrolledCanvas {
 public:
  CLabelCanvas(wxWindow* parent, CQelDoc* doc);
  // Paints counted, for the start-up benchmark and the tests.
  int PaintCount() const { return m_paints; }

 private:
  void OnPaint(wxPaintEvent& event);
  CQelDoc* m_doc;
  int m_paints = 0;
};

class CChildFrame : public wxPanel, public CCommandStop {
 public:
  CChildFrame(wxWindow* parent, CQelWxApp& app, CQelDoc* doc);

  CQelDoc* GetDocument() const { return m_doc; }
  CLabelCanvas* GetView() const { return m_view; }
  bool OnCmdMsg(int id, CommandUi* update) override;

 private:
  CQelWxApp& m_app;
  CQelDoc* m_doc;
  CLabelCanvas* m_view;
};

}  // namespace qel
