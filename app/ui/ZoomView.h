#pragma once
// CZoomView: a scrolled window over a document of fixed logical size, shown at
// a zoom of 10 to 1000 percent, with middle-button autoscroll. The mapping is
// integer and exact both ways: client pixel p shows logical unit floor((p +
// scroll) x 100 / zoom), and logical unit l starts at pixel ceil(l x zoom /
// 100) - scroll.
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include "foundation/Geometry.h"

namespace qel {

class CZoomView : public wxScrolledCanvas {
public:
  static constexpr int kMinZoom = 10, kMaxZoom = 1000;
  // Anchors of zoom and scroll operations.
  enum Anchor : int {
    kAnchorDefault = 0,
    kAnchorTopLeft = 1,
    kAnchorBottom = 2,
    kAnchorCentre = 3
  };

  CZoomView(wxWindow *parent, long style);
  ~CZoomView() override;

  // The document in logical units; page and line steps in percent of the client
  // size.
  void SetScrollSizes(int width, int height, int pagePercent, int linePercent);
  Size GetTotalLogicalSize() const { return m_total; }
  // Clamped to 10..1000; the logical point at the anchor stays in place. The
  // previous zoom.
  int SetZoom(int percent, int anchor = kAnchorDefault);
  int GetZoom() const { return m_zoom; }
  // The whole document into the client area, as if no bars were shown.
  void ZoomToFit();
  Point GetScrollPosition(int anchor = kAnchorDefault) const;
  void ScrollToPosition(Point logical, int anchor = kAnchorDefault);
  Point GetDeviceScrollPosition() const;
  void ScrollToDevicePosition(Point device);

  int LogicalToDeviceX(int x) const;
  int LogicalToDeviceY(int y) const;
  int DeviceToLogicalX(int x) const;
  int DeviceToLogicalY(int y) const;

  bool IsAutoScrolling() const { return m_autoScroll; }
  // The pan cursors: the anchor (both axes, vertical only, horizontal only) and
  // the eight directions.
  enum PanCursor : int {
    kPanUpLeft = 30998, kPanUp = 30999, kPanUpRight = 31000, kPanLeft = 31001,
    kPanRight = 31003, kPanDownLeft = 31004, kPanDown = 31005,
    kPanDownRight = 31006, kAnchorHorizontal = 31009, kAnchorVertical = 31010,
    kAnchorBoth = 31011
  };
  // The cursor autoscroll shows with the pointer at the client point.
  int PanCursorAt(wxPoint client) const;
  // The round window at the anchor while autoscroll runs; none otherwise.
  wxWindow *AnchorWindow() const { return m_anchorWindow; }
  // One autoscroll tick with the pointer at the client point (the timer's
  // work).
  void AutoScrollStep(wxPoint client);

  // The steps of the scroll bars in pixels: percentages of the client size.
  Size GetPageStep() const;
  Size GetLineStep() const;
  // A page or line command of a scroll bar (wxEVT_SCROLLWIN_PAGEUP ...); true when it
  // scrolled.
  bool ScrollByCommand(wxEventType type, int orient);
  // The wheel: lines of the line step per notch, at most a page; false when the event is not
  // the view's (SHIFT or CONTROL held).
  bool WheelScroll(const wxMouseEvent &e);

protected:
  // Called after the zoom changed through SetZoom.
  virtual void OnZoomChanged() {}
  // False while the view wants the wheel left alone (a press being handled).
  virtual bool WheelAllowed() const { return true; }

private:
  void UpdateBars();
  void StartAutoScroll(wxPoint client);
  void StopAutoScroll();
  void DestroyAnchor();
  void OnMiddleDown(wxMouseEvent &e);
  void OnAnyMouse(wxMouseEvent &e);
  void OnAutoKey(wxKeyEvent &e);
  void OnCaptureLost(wxMouseCaptureLostEvent &e);
  void OnTimer(wxTimerEvent &e);
  bool HasBar(int orient) const;

  Size m_total;
  int m_zoom = 100;
  int m_pagePercent = 0, m_linePercent = 0;
  int m_anchorMode = kAnchorTopLeft;
  // Middle-button autoscroll: a state on the mouse capture, driven by a 50 ms
  // timer.
  wxTimer m_timer;
  bool m_autoScroll = false;
  wxPoint m_anchorCentre;
  wxRect m_dragRect;
  bool m_allowH = false, m_allowV = false;
  wxWindow *m_anchorWindow = nullptr;
  int m_shownCursor = 0;
  // Takes the bars' line and page commands and the wheel before the scroll helper.
  class CScrollStepHandler *m_steps = nullptr;
};

} // namespace qel
