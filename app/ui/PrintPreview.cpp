#include "app/ui/PrintPreview.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/gdicmn.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include "foundation/ui/Translate.h"

#include "foundation/EditRules.h"
#include "foundation/ui/WxText.h"

namespace qel {

namespace {

enum { kIdPrint = wxID_HIGHEST + 1, kIdZoomIn, kIdZoomOut };
// A larger page picture is not built: the scale stops before it.
constexpr int kMaxImageSide = 4096;

wxString Millimetres(double points) { return ToWx(DecimalText(points / 72 * 25.4, 1)); }

}  // namespace

CPrintPreviewFrame::CPrintPreviewFrame(wxWindow* parent, const wxString& title, LabelBitmap dots,
                                       PrintPageGeometry page, std::function<void()> print)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, wxSize(800, 600),
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      m_dots(std::move(dots)),
      m_page(page),
      m_print(std::move(print)) {
  auto* panel = new wxPanel(this);
  auto* bar = new wxBoxSizer(wxHORIZONTAL);
  bar->Add(new wxButton(panel, kIdPrint, _("&Drucken...")), 0, wxALL, 4);
  bar->Add(new wxButton(panel, kIdZoomIn, _("&Vergrößern")), 0, wxALL, 4);
  bar->Add(new wxButton(panel, kIdZoomOut, _("Ver&kleinern")), 0, wxALL, 4);
  bar->Add(new wxButton(panel, wxID_CLOSE, _("&Schließen")), 0, wxALL, 4);
  m_canvas = new wxScrolledCanvas(panel, wxID_ANY);
  m_canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_canvas->SetScrollRate(10, 10);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(bar, 0);
  sizer->Add(m_canvas, 1, wxEXPAND);
  panel->SetSizer(sizer);
  CreateStatusBar();

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Print(); }, kIdPrint);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ZoomIn(); }, kIdZoomIn);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ZoomOut(); }, kIdZoomOut);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) Close();
    else e.Skip();
  });
  m_canvas->Bind(wxEVT_PAINT, &CPrintPreviewFrame::OnPaint, this);

  // The page as large as on paper at the screen's resolution, at least one pixel a dot,
  // unless that leaves the screen; the window as large as the page then needs.
  const wxSize ppi = wxGetDisplayPPI();
  const double screenDpi = ppi.x > 0 ? ppi.x : 96;
  const double paper = m_dots.width > 0 ? m_page.widthPt / 72 * screenDpi / m_dots.width : 1;
  const wxRect desk = wxGetClientDisplayRect();
  const wxSize room(desk.width * 9 / 10, desk.height * 9 / 10);
  const int chrome = 110;  // the button row, the status bar and the frame
  double scale = std::max(paper, 1.0);
  if (m_dots.width > 0 && m_dots.height > 0)
    scale = std::min({scale, double(room.x - 2 * kPageMargin - 20) / m_dots.width,
                      double(room.y - 2 * kPageMargin - chrome) / m_dots.height});
  SetScale(scale);
  const wxSize want(m_image.GetWidth() + 2 * kPageMargin + 20, m_image.GetHeight() + 2 * kPageMargin + chrome);
  SetSize(std::clamp(want.x, 480, std::max(480, room.x)), std::clamp(want.y, 360, std::max(360, room.y)));
  Centre();
}

wxString CPrintPreviewFrame::PageText() const {
  wxString text = wxString::Format(_("Seite %s x %s mm"), Millimetres(m_page.widthPt), Millimetres(m_page.heightPt));
  if (m_page.printerDots) text += wxString::Format(_(", %d x %d Druckerpunkte"), m_page.dots.cx, m_page.dots.cy);
  return text + wxString::Format(wxS(", %d %%"), static_cast<int>(std::lround(m_scale * 100)));
}

void CPrintPreviewFrame::SetScale(double scale) {
  const int side = std::max({m_dots.width, m_dots.height, 1});
  m_scale = std::clamp(scale, kMinScale, std::max(kMinScale, std::min(kMaxScale, double(kMaxImageSide) / side)));
  BuildImage();
  m_canvas->SetVirtualSize(m_image.GetWidth() + 2 * kPageMargin, m_image.GetHeight() + 2 * kPageMargin);
  m_canvas->Refresh();
  SetStatusText(PageText());
}

void CPrintPreviewFrame::BuildImage() {
  const int w = std::max(1, static_cast<int>(std::lround(m_dots.width * m_scale)));
  const int h = std::max(1, static_cast<int>(std::lround(m_dots.height * m_scale)));
  m_image.Create(w, h, false);
  unsigned char* d = m_image.GetData();
  if (m_dots.width <= 0 || m_dots.height <= 0) {
    std::fill(d, d + static_cast<std::size_t>(w) * h * 3, 0xFF);
    return;
  }
  if (m_scale < 1) {
    // Reduced: each pixel the share of printed dots in its area, so that text stays
    // legible; dropping dots would garble it.
    std::vector<int> x0(w + 1);
    for (int x = 0; x <= w; ++x) x0[x] = std::min(m_dots.width, static_cast<int>(x / m_scale));
    for (int y = 0; y < h; ++y) {
      const int y0 = std::min(m_dots.height - 1, static_cast<int>(y / m_scale));
      const int y1 = std::max(y0 + 1, std::min(m_dots.height, static_cast<int>((y + 1) / m_scale)));
      for (int x = 0; x < w; ++x, d += 3) {
        const int a = std::min(x0[x], m_dots.width - 1), b = std::max(a + 1, x0[x + 1]);
        int dark = 0;
        for (int dy = y0; dy < y1; ++dy)
          for (int dx = a; dx < b; ++dx) dark += m_dots.Dot(dx, dy) ? 1 : 0;
        const int area = (b - a) * (y1 - y0);
        d[0] = d[1] = d[2] = static_cast<unsigned char>(255 - (255 * dark + area / 2) / area);
      }
    }
    return;
  }
  // At and above 100 %: each pixel takes the one dot under it, the print's dots exactly.
  std::vector<int> cols(w);
  for (int x = 0; x < w; ++x) cols[x] = std::min(m_dots.width - 1, static_cast<int>(x / m_scale));
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 3;
  int previous = -1;
  for (int y = 0; y < h; ++y, d += rowBytes) {
    const int dy = std::min(m_dots.height - 1, static_cast<int>(y / m_scale));
    // A row of the same dot row as the one above is a copy of it.
    if (dy == previous) {
      std::memcpy(d, d - rowBytes, rowBytes);
      continue;
    }
    previous = dy;
    for (int x = 0; x < w; ++x) {
      const unsigned char v = m_dots.Dot(cols[x], dy) ? 0 : 0xFF;
      d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = v;
    }
  }
}

void CPrintPreviewFrame::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(m_canvas);
  m_canvas->DoPrepareDC(dc);
  dc.SetBackground(wxBrush(wxColour(128, 128, 128)));
  dc.Clear();
  dc.DrawBitmap(wxBitmap(m_image), kPageMargin, kPageMargin);
}

void CPrintPreviewFrame::Print() {
  // The preview stays open: the user may print again or compare.
  if (m_print) m_print();
}

}  // namespace qel
