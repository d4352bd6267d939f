#include "app/ui/ZoomView.h"

#include <wx/settings.h>

#include <algorithm>

namespace qel {

namespace {
constexpr int kAutoScrollTimerId = 0xE000;
constexpr int kAutoScrollMs = 50;
constexpr int kAnchorHalf = 16; // the anchor is a 32 x 32 circle

int FloorDiv(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0)))
    --q;
  return static_cast<int>(q);
}
int CeilDiv(long long a, long long b) { return -FloorDiv(-a, b); }
} // namespace

CZoomView::CZoomView(wxWindow *parent, long style)
    : wxScrolledCanvas(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       style | wxHSCROLL | wxVSCROLL),
      m_timer(this, kAutoScrollTimerId) {
  SetScrollRate(1, 1);
  Bind(wxEVT_MIDDLE_DOWN, &CZoomView::OnMiddleDown, this);
  Bind(wxEVT_MIDDLE_UP, &CZoomView::OnAnyMouse, this);
  Bind(wxEVT_LEFT_DOWN, &CZoomView::OnAnyMouse, this);
  Bind(wxEVT_RIGHT_DOWN, &CZoomView::OnAnyMouse, this);
  Bind(wxEVT_MOUSEWHEEL, &CZoomView::OnAnyMouse, this);
  Bind(wxEVT_KEY_DOWN, &CZoomView::OnAutoKey, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CZoomView::OnCaptureLost, this);
  Bind(wxEVT_TIMER, &CZoomView::OnTimer, this, kAutoScrollTimerId);
  Bind(wxEVT_SIZE, [this](wxSizeEvent &e) {
    UpdateBars();
    e.Skip();
  });
}

CZoomView::~CZoomView() { StopAutoScroll(); }

void CZoomView::SetScrollSizes(int width, int height, int pagePercent,
                               int linePercent) {
  m_total = Size{std::max(width, 0), std::max(height, 0)};
  m_pagePercent = pagePercent;
  m_linePercent = linePercent;
  UpdateBars();
}

void CZoomView::UpdateBars() {
  const int w = CeilDiv(static_cast<long long>(m_total.cx) * m_zoom, 100);
  const int h = CeilDiv(static_cast<long long>(m_total.cy) * m_zoom, 100);
  if (GetVirtualSize() != wxSize(w, h))
    SetVirtualSize(w, h);
}

int CZoomView::SetZoom(int percent, int anchor) {
  const int old = m_zoom;
  if (anchor == kAnchorDefault)
    anchor = m_anchorMode;
  const Point p = GetScrollPosition(anchor);
  m_zoom = std::clamp(percent, kMinZoom, kMaxZoom);
  if (m_zoom != old) {
    UpdateBars();
    ScrollToPosition(p, anchor);
    Refresh(false);
    OnZoomChanged();
  }
  return old;
}

void CZoomView::ZoomToFit() {
  if (m_total.cx <= 0 || m_total.cy <= 0)
    return;
  // The whole window, bars included: the fit is computed as if none were shown.
  const wxSize client = GetSize();
  const int zx = std::min(client.x * 100 / m_total.cx, kMaxZoom);
  const int zy = std::min(client.y * 100 / m_total.cy, kMaxZoom);
  m_zoom = std::max(std::min(zx, zy) - 1, kMinZoom);
  UpdateBars();
  Refresh(false);
  OnZoomChanged();
}

Point CZoomView::GetDeviceScrollPosition() const {
  int x = 0, y = 0;
  GetViewStart(&x, &y);
  return {x, y};
}

Point CZoomView::GetScrollPosition(int anchor) const {
  if (anchor == kAnchorDefault)
    anchor = m_anchorMode;
  Point d = GetDeviceScrollPosition();
  const wxSize client = GetClientSize();
  if (anchor == kAnchorBottom)
    d.y += client.y;
  if (anchor == kAnchorCentre) {
    d.x += client.x / 2;
    d.y += client.y / 2;
  }
  return {FloorDiv(static_cast<long long>(d.x) * 100, m_zoom),
          FloorDiv(static_cast<long long>(d.y) * 100, m_zoom)};
}

void CZoomView::ScrollToPosition(Point logical, int anchor) {
  if (anchor == kAnchorDefault)
    anchor = m_anchorMode;
  Point d{CeilDiv(static_cast<long long>(logical.x) * m_zoom, 100),
          CeilDiv(static_cast<long long>(logical.y) * m_zoom, 100)};
  const wxSize client = GetClientSize();
  if (anchor == kAnchorBottom)
    d.y -= client.y;
  if (anchor == kAnchorCentre) {
    d.x -= client.x / 2;
    d.y -= client.y / 2;
  }
  ScrollToDevicePosition(d);
}

void CZoomView::ScrollToDevicePosition(Point device) {
  const wxSize virt = GetVirtualSize(), client = GetClientSize();
  const int x = std::clamp(device.x, 0, std::max(virt.x - client.x, 0));
  const int y = std::clamp(device.y, 0, std::max(virt.y - client.y, 0));
  Scroll(x, y);
}

int CZoomView::LogicalToDeviceX(int x) const {
  return CeilDiv(static_cast<long long>(x) * m_zoom, 100) -
         GetDeviceScrollPosition().x;
}
int CZoomView::LogicalToDeviceY(int y) const {
  return CeilDiv(static_cast<long long>(y) * m_zoom, 100) -
         GetDeviceScrollPosition().y;
}
int CZoomView::DeviceToLogicalX(int x) const {
  return FloorDiv(static_cast<long long>(x + GetDeviceScrollPosition().x) * 100,
                  m_zoom);
}
int CZoomView::DeviceToLogicalY(int y) const {
  return FloorDiv(static_cast<long long>(y + GetDeviceScrollPosition().y) * 100,
                  m_zoom);
}

bool CZoomView::HasBar(int orient) const {
  const wxSize virt = GetVirtualSize(), client = GetClientSize();
  return orient == wxHORIZONTAL ? virt.x > client.x : virt.y > client.y;
}

void CZoomView::OnMiddleDown(wxMouseEvent &e) {
  if (m_autoScroll) {
    StopAutoScroll(); // a second middle click ends autoscroll
    return;
  }
  if (e.ShiftDown() || e.ControlDown()) {
    e.Skip();
    return;
  }
  m_allowH = HasBar(wxHORIZONTAL);
  m_allowV = HasBar(wxVERTICAL);
  if (!m_allowH && !m_allowV) {
    e.Skip();
    return;
  }
  StartAutoScroll(e.GetPosition());
}

void CZoomView::StartAutoScroll(wxPoint client) {
  m_autoScroll = true;
  m_anchorCentre = client;
  const int dx = wxSystemSettings::GetMetric(wxSYS_DCLICK_X, this);
  const int dy = wxSystemSettings::GetMetric(wxSYS_DCLICK_Y, this);
  m_dragRect = wxRect(client.x - std::max(dx, 1), client.y - std::max(dy, 1),
                      2 * std::max(dx, 1) + 1, 2 * std::max(dy, 1) + 1);
  SetCursor(wxCursor(m_allowH && m_allowV ? wxCURSOR_SIZING
                     : m_allowV           ? wxCURSOR_SIZENS
                                          : wxCURSOR_SIZEWE));
  if (!HasCapture())
    CaptureMouse();
  m_timer.Start(kAutoScrollMs);
}

void CZoomView::StopAutoScroll() {
  if (!m_autoScroll)
    return;
  m_autoScroll = false;
  m_timer.Stop();
  if (HasCapture())
    ReleaseMouse();
  SetCursor(wxNullCursor);
}

void CZoomView::OnAnyMouse(wxMouseEvent &e) {
  if (!m_autoScroll) {
    e.Skip();
    return;
  }
  // A press-drag-release pans once; a click leaves autoscroll running. Any
  // other button or the wheel ends it.
  if (e.GetEventType() == wxEVT_MIDDLE_UP &&
      m_dragRect.Contains(e.GetPosition()))
    return;
  StopAutoScroll();
}

void CZoomView::OnAutoKey(wxKeyEvent &e) {
  if (m_autoScroll)
    StopAutoScroll();
  else
    e.Skip();
}

void CZoomView::OnCaptureLost(wxMouseCaptureLostEvent &e) {
  if (m_autoScroll) {
    m_autoScroll = false;
    m_timer.Stop();
    SetCursor(wxNullCursor);
    return;
  }
  e.Skip();
}

void CZoomView::OnTimer(wxTimerEvent &) {
  if (!m_autoScroll)
    return;
  AutoScrollStep(ScreenToClient(wxGetMousePosition()));
}

void CZoomView::AutoScrollStep(wxPoint p) {
  const wxRect anchor(m_anchorCentre.x - kAnchorHalf,
                      m_anchorCentre.y - kAnchorHalf, 2 * kAnchorHalf,
                      2 * kAnchorHalf);
  int dx = 0, dy = 0;
  if (m_allowH) {
    if (p.x < anchor.GetLeft())
      dx = p.x - anchor.GetLeft();
    else if (p.x > anchor.GetRight())
      dx = p.x - anchor.GetRight();
  }
  if (m_allowV) {
    if (p.y < anchor.GetTop())
      dy = p.y - anchor.GetTop();
    else if (p.y > anchor.GetBottom())
      dy = p.y - anchor.GetBottom();
  }
  if (dx == 0 && dy == 0)
    return;
  const Point s = GetDeviceScrollPosition();
  ScrollToDevicePosition(Point{s.x + dx / 10, s.y + dy / 10});
}

} // namespace qel
