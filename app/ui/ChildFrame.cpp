#include "app/ui/ChildFrame.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include "app/CommandIds.h"
#include "app/LabelDocument.h"
#include "app/ui/QelWxApp.h"
#include "foundation/ui/MessageBoxes.h"
#include "label/Label.h"

namespace qel {

namespace {
constexpr int kMargin = 48;  // the label lies at this margin of the view
}

CLabelCanvas::CLabelCanvas(wxWindow* parent, CQelDoc* doc)
    : wxScrolledCanvas(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE),
      m_doc(doc) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  const Size dots = doc->GetLabel()->GetLabelSizeDots();
  SetVirtualSize(dots.cx + 2 * kMargin, dots.cy + 2 * kMargin);
  SetScrollRate(10, 10);
  Bind(wxEVT_PAINT, &CLabelCanvas::OnPaint, this);
}

void CLabelCanvas::OnPaint(wxPaintEvent&) {
  CPaintScope painting;
  wxAutoBufferedPaintDC dc(this);
  DoPrepareDC(dc);
  dc.SetBackground(wxBrush(wxColour(0x80, 0x80, 0x80)));
  dc.Clear();
  const CLabel& label = *m_doc->GetLabel();
  const Size dots = label.GetLabelSizeDots();
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(kMargin, kMargin, std::max(dots.cx, 1), std::max(dots.cy, 1));
  // The composed bitmap, dot for dot: never smoothed, or the view would lie about the print.
  const LabelBitmap& bits = label.GetComposedBitmap();
  if (!bits.bits.empty() && bits.width > 0 && bits.height > 0) {
    wxImage image(bits.width, bits.height);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < bits.height; ++y)
      for (int x = 0; x < bits.width; ++x, rgb += 3)
        rgb[0] = rgb[1] = rgb[2] = bits.Dot(x, y) ? 0 : 255;
    dc.DrawBitmap(wxBitmap(image), kMargin, kMargin);
  }
  ++m_paints;
}

CChildFrame::CChildFrame(wxWindow* parent, CQelWxApp& app, CQelDoc* doc)
    : wxPanel(parent, wxID_ANY), m_app(app), m_doc(doc), m_view(new CLabelCanvas(this, doc)) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_view, 1, wxEXPAND);
  SetSizer(sizer);
}

bool CChildFrame::OnCmdMsg(int id, CommandUi* update) {
  CLabel* label = m_doc->GetLabel();
  switch (id) {
    case cmd::kUpdateLabelInProject:
      if (update) update->enabled = true;
      else m_doc->UpdateLabelInProject();
      return true;
    case cmd::kCloseLabel:
      if (update) update->enabled = true;
      else m_app.CloseLabelDoc(m_doc);
      return true;
    case cmd::kCloseOtherLabels:
      if (update) update->enabled = m_app.Documents().Count() > 1;
      else m_app.CloseOtherLabels(m_doc);
      return true;
    case cmd::kEditUndo:
    case cmd::kEditRedo: {
      const bool undo = id == cmd::kEditUndo;
      if (update) {
        update->enabled = undo ? label->CanUndo() : label->CanRedo();
        return true;
      }
      if (undo) label->UndoCommands();
      else label->RedoCommands();
      m_view->Refresh();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace qel
