/*
 * A scrolled canvas that shows content at a zoom in percent, scrolls in steps relative to its
 * client size, and pans by itself after a middle click. Content sizes are logical; they are
 * multiplied by the zoom to give the virtual size, and scroll positions are device pixels within
 * it. A handler pushed in front of the window takes line, page and wheel scrolling before the wx
 * scroll helper sees them. Autoscroll is a mode: a middle click starts it with mouse capture, an
 * anchor window and a timer, and further input ends it and undoes all three.
 */
#include "app/ui/ZoomView.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/popupwin.h>
#include <wx/region.h>
#include <wx/settings.h>

#include <algorithm>
#include <map>
#include <vector>

namespace qel {

namespace {
constexpr int kAutoScrollTimerId = 0xE000;
// Twenty steps a second.
constexpr int kAutoScrollMs = 50;
constexpr int kAnchorHalf = 16; // the anchor is a 32 x 32 circle

// C++ division cuts toward zero, so a negative result with a remainder is lowered by one: -7 / 2
// gives -3 and becomes -4. Positions left of or above the origin are then rounded in the same
// direction as the others.
int FloorDiv(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0)))
    --q;
  return static_cast<int>(q);
}
// Rounds up by way of the floor of the negated value: 7 / 2 gives -FloorDiv(-7, 2) = 4.
int CeilDiv(long long a, long long b) { return -FloorDiv(-a, b); }

// The arrows of a pan cursor: its directions as steps in x and y.
std::vector<wxPoint> Arrows(int id) {
  switch (id) {
  case CZoomView::kAnchorBoth:
    return {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  case CZoomView::kAnchorVertical:
    return {{0, -1}, {0, 1}};
  case CZoomView::kAnchorHorizontal:
    return {{-1, 0}, {1, 0}};
  case CZoomView::kPanUpLeft: return {{-1, -1}};
  case CZoomView::kPanUp: return {{0, -1}};
  case CZoomView::kPanUpRight: return {{1, -1}};
  case CZoomView::kPanLeft: return {{-1, 0}};
  case CZoomView::kPanRight: return {{1, 0}};
  case CZoomView::kPanDownLeft: return {{-1, 1}};
  case CZoomView::kPanDown: return {{0, 1}};
  case CZoomView::kPanDownRight: return {{1, 1}};
  default: return {};
  }
}

// A 32 x 32 picture: a small circle at the centre and a triangle per arrow.
void DrawPan(wxDC &dc, int id, bool withRing) {
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  if (withRing)
    dc.DrawEllipse(1, 1, 30, 30);
  dc.SetBrush(*wxBLACK_BRUSH);
  dc.DrawEllipse(14, 14, 4, 4);
  for (const wxPoint &d : Arrows(id)) {
    // Tip 12 pixels out, base 6 pixels out, 4 pixels each side.
    const wxPoint tip(16 + d.x * 12, 16 + d.y * 12);
    const wxPoint base(16 + d.x * 7, 16 + d.y * 7);
    // The direction turned by a right angle. For the upward arrow the tip is (16, 4), the base
    // (16, 9) and the side (4, 0), so the other corners are (20, 9) and (12, 9).
    const wxPoint side(-d.y * 4, d.x * 4);
    const wxPoint pts[] = {tip, base + side, base - side};
    dc.DrawPolygon(3, pts);
  }
}

// Each cursor is drawn once and kept. The returned reference stays valid, since a std::map does
// not move its entries when others are added.
const wxCursor &PanCursorOf(int id) {
  static std::map<int, wxCursor> cursors;
  auto it = cursors.find(id);
  if (it != cursors.end())
    return it->second;
  wxBitmap bmp(32, 32, 24);
  {
    // The block releases the bitmap before it is converted to an image.
    wxMemoryDC dc(bmp);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    DrawPan(dc, id, id >= CZoomView::kAnchorHorizontal);
  }
  wxImage img = bmp.ConvertToImage();
  // Near-white is transparent, what was drawn black.
  img.SetMaskColour(255, 255, 255);
  // The hotspot is the middle of the picture, where the dot is drawn.
  img.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 16);
  img.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 16);
  return cursors.emplace(id, wxCursor(img)).first->second;
}

// The round window at the anchor point; it takes no input (the view holds the
// capture).
class CAnchorWindow : public wxPopupWindow {
public:
  CAnchorWindow(wxWindow *owner, int id)
      : wxPopupWindow(owner, wxBORDER_NONE | wxFRAME_SHAPED), m_id(id) {
    SetSize(32, 32);
    SetBackgroundColour(*wxWHITE);
    SetShape(wxRegion(wxBitmap(Ring(), 1), *wxBLACK));
    Bind(wxEVT_PAINT, [this](wxPaintEvent &) {
      wxPaintDC dc(this);
      DrawPan(dc, m_id, true);
    });
  }

private:
  // The circle as a one-bit bitmap: black inside.
  static wxImage Ring() {
    wxImage ring(32, 32);
    ring.SetRGB(wxRect(0, 0, 32, 32), 255, 255, 255);
    // The centre lies between pixels 15 and 16. The corner (0, 0) has a squared distance of 480.5,
    // above 256, and stays white; (0, 15) has 240.5 and turns black.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if ((x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5) <= 16 * 16)
          ring.SetRGB(x, y, 0, 0, 0);
    return ring;
  }
  int m_id;
};
} // namespace

// Ahead of the scroll helper's own handler, which steps a pixel per line and a client per
// page: the view's steps are percentages of the client size.
class CScrollStepHandler : public wxEvtHandler {
public:
  explicit CScrollStepHandler(CZoomView &view) : m_view(view) {}
  // True means the event is used up and the scroll helper does not scroll a second time. Other
  // events, such as dragging the scroll bar's thumb, and a wheel event that WheelScroll declines
  // take the normal way.
  bool ProcessEvent(wxEvent &e) override {
    const wxEventType t = e.GetEventType();
    if (t == wxEVT_SCROLLWIN_LINEUP || t == wxEVT_SCROLLWIN_LINEDOWN ||
        t == wxEVT_SCROLLWIN_PAGEUP || t == wxEVT_SCROLLWIN_PAGEDOWN) {
      m_view.ScrollByCommand(
          t, static_cast<wxScrollWinEvent &>(e).GetOrientation());
      return true;
    }
    if (t == wxEVT_MOUSEWHEEL &&
        m_view.WheelScroll(static_cast<wxMouseEvent &>(e)))
      return true;
    return wxEvtHandler::ProcessEvent(e);
  }

private:
  CZoomView &m_view;
};

CZoomView::CZoomView(wxWindow *parent, long style)
    : wxScrolledCanvas(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       style | wxHSCROLL | wxVSCROLL),
      m_timer(this, kAutoScrollTimerId) {
  // One scroll unit is one pixel. GetDeviceScrollPosition and ScrollToDevicePosition depend on
  // this, as GetViewStart and Scroll count in units.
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
  m_steps = new CScrollStepHandler(*this);
  PushEventHandler(m_steps);
}

CZoomView::~CZoomView() {
  StopAutoScroll();
  // A window must not be destroyed with a pushed handler still on it. The argument true also
  // deletes the handler, so m_steps needs no delete of its own.
  PopEventHandler(true);
}

namespace {
// a x b / c rounded to the nearest integer.
int MulDivRound(int a, int b, int c) {
  if (c == 0)
    return 0;
  const long long p = static_cast<long long>(a) * b;
  return static_cast<int>((p >= 0 ? p + c / 2 : p - c / 2) / c);
}
} // namespace

Size CZoomView::GetPageStep() const {
  const wxSize c = GetClientSize();
  // At least one pixel, so that a tiny window or a small percentage still scrolls.
  return Size{std::max(1, MulDivRound(c.x, m_pagePercent, 100)),
              std::max(1, MulDivRound(c.y, m_pagePercent, 100))};
}

Size CZoomView::GetLineStep() const {
  const wxSize c = GetClientSize();
  return Size{std::max(1, MulDivRound(c.x, m_linePercent, 100)),
              std::max(1, MulDivRound(c.y, m_linePercent, 100))};
}

// Moves one line or page step along the given axis and tells whether the position changed. At the
// end of the range ScrollToDevicePosition clamps the target, and the answer is false.
bool CZoomView::ScrollByCommand(wxEventType type, int orient) {
  const bool page =
      type == wxEVT_SCROLLWIN_PAGEUP || type == wxEVT_SCROLLWIN_PAGEDOWN;
  const bool up =
      type == wxEVT_SCROLLWIN_PAGEUP || type == wxEVT_SCROLLWIN_LINEUP;
  const Size step = page ? GetPageStep() : GetLineStep();
  const int by = orient == wxHORIZONTAL ? step.cx : step.cy;
  const Point before = GetDeviceScrollPosition();
  Point to = before;
  (orient == wxHORIZONTAL ? to.x : to.y) += up ? -by : by;
  ScrollToDevicePosition(to);
  Refresh(false);
  return !(GetDeviceScrollPosition() == before);
}

// Returns true when the wheel event is used up, even if nothing moves. With Shift or Ctrl it
// returns false before anything else, which leaves such turns to other handlers.
bool CZoomView::WheelScroll(const wxMouseEvent &e) {
  if (e.ShiftDown() || e.ControlDown())
    return false;
  if (m_autoScroll) {
    StopAutoScroll(); // the wheel ends autoscroll
    return true;
  }
  if (!WheelAllowed())
    return true;
  const bool v = HasBar(wxVERTICAL), h = HasBar(wxHORIZONTAL);
  if (!v && !h)
    return true;
  // The wheel's own axis is used if it has a bar, otherwise the other one: a vertical wheel
  // scrolls sideways when the content is only too wide.
  const bool vertical =
      e.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL ? v : !h;
  // wx counts a rotation upward positive; the view moves up then.
  const int delta = e.GetWheelDelta() > 0 ? e.GetWheelDelta() : 120;
  const int rotation = e.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL
                           ? -e.GetWheelRotation()
                           : e.GetWheelRotation();
  const Size page = GetPageStep(), line = GetLineStep();
  const int pageLen = vertical ? page.cy : page.cx;
  int by;
  if (e.IsPageScroll()) {
    by = rotation < 0 ? -pageLen : rotation > 0 ? pageLen : 0;
  } else {
    // One notch of 120 upward with three lines per action gives -120 x 3 / 120 = -3 line steps.
    // The distance is then limited to one page either way.
    const int n = MulDivRound(rotation, std::max(e.GetLinesPerAction(), 1), delta);
    by = std::clamp(n * (vertical ? line.cy : line.cx), -pageLen, pageLen);
  }
  Point to = GetDeviceScrollPosition();
  (vertical ? to.y : to.x) += by;
  ScrollToDevicePosition(to);
  Refresh(false);
  return true;
}

void CZoomView::SetScrollSizes(int width, int height, int pagePercent,
                               int linePercent) {
  m_total = Size{std::max(width, 0), std::max(height, 0)};
  m_pagePercent = pagePercent;
  m_linePercent = linePercent;
  UpdateBars();
}

void CZoomView::UpdateBars() {
  // Rounded up so that a partly covered last pixel can still be reached: 333 at 50 percent gives
  // 167.
  const int w = CeilDiv(static_cast<long long>(m_total.cx) * m_zoom, 100);
  const int h = CeilDiv(static_cast<long long>(m_total.cy) * m_zoom, 100);
  if (GetVirtualSize() != wxSize(w, h))
    SetVirtualSize(w, h);
}

// Keeps the logical point at the anchor in place while the zoom changes. The point is read with
// the old zoom, and the bars are updated before scrolling, because the scroll target is clamped to
// the virtual size. With a centre anchor, a client width of 400 and a scroll position of 100, the
// point is 300 at 100 percent; at 200 percent it is at 600, so the view scrolls to 400. Returns
// the previous zoom; a value that is equal after clamping changes nothing.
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
  // The narrower direction decides, less one percent so that rounding up does not bring the bars
  // back. A window 800 wide with content 1000 wide gives 80, then 79.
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
  // The anchor decides which point of the window is meant: the middle, the bottom edge, or the top
  // left corner otherwise. ScrollToPosition subtracts the same offsets again, so the two must
  // change together.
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

// Keeps the view inside the content. Where the content is smaller than the window the upper limit
// would be negative; it is raised to 0, which also keeps clamp's bounds in order.
void CZoomView::ScrollToDevicePosition(Point device) {
  const wxSize virt = GetVirtualSize(), client = GetClientSize();
  const int x = std::clamp(device.x, 0, std::max(virt.x - client.x, 0));
  const int y = std::clamp(device.y, 0, std::max(virt.y - client.y, 0));
  Scroll(x, y);
}

// Rounds up while DeviceToLogicalX rounds down, so from 100 percent upward a logical value
// survives the way there and back: 3 at 150 percent is pixel 5, and 500 / 150 is 3 again. Below
// 100 percent several logical values share one pixel.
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
  // Set before StartAutoScroll, which picks the anchor picture by them; they also hold the pan to
  // the axes that can scroll.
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
  // A square around the click in which a release still counts as a click. At a metric of 5 it
  // reaches 5 pixels to each side and is 11 wide; max covers systems that report no usable value.
  m_dragRect = wxRect(client.x - std::max(dx, 1), client.y - std::max(dy, 1),
                      2 * std::max(dx, 1) + 1, 2 * std::max(dy, 1) + 1);
  const int anchor = m_allowH && m_allowV ? kAnchorBoth
                     : m_allowV           ? kAnchorVertical
                                          : kAnchorHorizontal;
  m_shownCursor = anchor;
  SetCursor(PanCursorOf(anchor));
  m_anchorWindow = new CAnchorWindow(this, anchor);
  m_anchorWindow->Move(ClientToScreen(client) - wxPoint(kAnchorHalf, kAnchorHalf));
  m_anchorWindow->Show();
  // With the capture, clicks outside the window also arrive here and can end the mode.
  if (!HasCapture())
    CaptureMouse();
  m_timer.Start(kAutoScrollMs);
}

void CZoomView::DestroyAnchor() {
  if (m_anchorWindow)
    m_anchorWindow->Destroy();
  m_anchorWindow = nullptr;
  m_shownCursor = 0;
}

// Compares the point with the anchor's square and looks up the cursor by row dy + 1 and column dx
// + 1: above and to the right is row 0, column 2, kPanUpRight. An axis that may not scroll stays
// 0. The middle entry is 0 and means that the anchor's own cursor is shown.
int CZoomView::PanCursorAt(wxPoint p) const {
  const wxRect anchor(m_anchorCentre.x - kAnchorHalf,
                      m_anchorCentre.y - kAnchorHalf, 2 * kAnchorHalf,
                      2 * kAnchorHalf);
  int dx = 0, dy = 0;
  if (m_allowV)
    dy = p.y < anchor.GetTop() ? -1 : p.y > anchor.GetBottom() ? 1 : 0;
  if (m_allowH)
    dx = p.x < anchor.GetLeft() ? -1 : p.x > anchor.GetRight() ? 1 : 0;
  static const int kIds[3][3] = {{kPanUpLeft, kPanUp, kPanUpRight},
                                 {kPanLeft, 0, kPanRight},
                                 {kPanDownLeft, kPanDown, kPanDownRight}};
  if (const int id = kIds[dy + 1][dx + 1])
    return id;
  return m_allowH && m_allowV ? kAnchorBoth
         : m_allowV           ? kAnchorVertical
                              : kAnchorHorizontal;
}

// The common way out of autoscroll; outside the mode it does nothing, so the destructor can call
// it in any state.
void CZoomView::StopAutoScroll() {
  if (!m_autoScroll)
    return;
  m_autoScroll = false;
  m_timer.Stop();
  if (HasCapture())
    ReleaseMouse();
  DestroyAnchor();
  SetCursor(wxNullCursor);
}

// The event that ends autoscroll is not skipped, so the same click does not also act on the
// content. Wheel turns with Shift or Ctrl, which WheelScroll declines, end the mode here.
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

// Does the work of StopAutoScroll without ReleaseMouse, since the capture is already gone.
void CZoomView::OnCaptureLost(wxMouseCaptureLostEvent &e) {
  if (m_autoScroll) {
    m_autoScroll = false;
    m_timer.Stop();
    DestroyAnchor();
    SetCursor(wxNullCursor);
    return;
  }
  e.Skip();
}

// The pointer is polled instead of waiting for mouse moves, so panning goes on while the mouse is
// held still. The test drops a tick that arrives after the mode has ended.
void CZoomView::OnTimer(wxTimerEvent &) {
  if (!m_autoScroll)
    return;
  AutoScrollStep(ScreenToClient(wxGetMousePosition()));
}

// One tick of the pan, faster the further the pointer is from the anchor's square. With the anchor
// at x = 100 the square spans 84 to 115; a pointer at 155 is 40 pixels out and moves the view 4
// pixels per tick.
void CZoomView::AutoScrollStep(wxPoint p) {
  if (const int id = PanCursorAt(p); id != m_shownCursor) {
    m_shownCursor = id;
    SetCursor(PanCursorOf(id));
  }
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
  // Whole number division: less than 10 pixels outside the square gives no movement, though the
  // cursor already shows the direction.
  ScrollToDevicePosition(Point{s.x + dx / 10, s.y + dy / 10});
}

} // namespace qel
