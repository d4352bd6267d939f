#pragma once
// "Seitenansicht": the page as it will print, in a window of its own. The label's dots are
// shown scaled nearest-neighbour only (every pixel one dot), at the page's size on paper
// and zoomed from there; "Drucken..." prints the label through the print dialog.
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/scrolwin.h>
#include <wx/weakref.h>

#include <functional>

#include "app/LabelPrint.h"

namespace qel {

class CPrintPreviewFrame : public wxFrame {
 public:
  // print: what "Drucken..." does; the preview closes first.
  CPrintPreviewFrame(wxWindow* parent, const wxString& title, LabelBitmap dots, PrintPageGeometry page,
                     std::function<void()> print);

  // Screen pixels per label dot; the first is the page's size on paper.
  double GetScale() const { return m_scale; }
  void SetScale(double scale);
  void ZoomIn() { SetScale(m_scale * 1000 / 707); }
  void ZoomOut() { SetScale(m_scale * 707 / 1000); }
  // The page as the window shows it at the current scale.
  const wxImage& PageImage() const { return m_image; }
  const PrintPageGeometry& Page() const { return m_page; }
  wxWindow* Canvas() const { return m_canvas; }
  // What the status line says of the page.
  wxString PageText() const;
  void Print();

  static constexpr double kMinScale = 0.1, kMaxScale = 16;
  static constexpr int kPageMargin = 16;

 private:
  void BuildImage();
  void OnPaint(wxPaintEvent& e);

  LabelBitmap m_dots;
  PrintPageGeometry m_page;
  std::function<void()> m_print;
  double m_scale = 1;
  wxImage m_image;
  wxScrolledCanvas* m_canvas = nullptr;
};

}  // namespace qel
