#pragma once
// What the label model asks of the label view and its drawing surface. The view is a window,
// far above this layer; it implements these interfaces, and tests record what is drawn.
#include <cstdint>

#include "foundation/Geometry.h"

namespace qel {

// A pen as the fields use it: style, width in pixels and colour value (0x00BBGGRR).
struct QelPen {
  enum Style : int { kSolid = 0, kDashDotDot = 4 };
  Style style = kSolid;
  int width = 1;
  std::uint32_t colour = 0;

  friend bool operator==(const QelPen&, const QelPen&) = default;
};

// 1-bit dots as the label hands them to a view: rows of `stride` bytes, top row first, the
// highest bit the leftmost dot, a set bit a printed dot.
struct MonoBitmapView {
  int width = 0, height = 0, stride = 0;
  const std::uint8_t* bits = nullptr;
};

// The drawing surface of a view (a device context).
class CDrawContext {
 public:
  virtual ~CDrawContext() = default;
  // The outline of rect with pen and no fill.
  virtual void FrameRect(const Rect& rect, const QelPen& pen) = 0;
  // A rectangle tracker: the rectangle and its eight handles.
  virtual void DrawTracker(const Rect& rect) = 0;
  // The rectangle filled with the colour (0x00BBGGRR), no outline.
  virtual void FillRect(const Rect& rect, std::uint32_t colour) = 0;
  // The dots of `area` (label dots from the origin) XORed onto the surface: a printed dot
  // turns white into black.
  virtual void XorBitmap(const MonoBitmapView& bitmap, const Rect& area) = 0;
  // A rubber band of the given border, erasing the previous one (empty: none).
  virtual void DrawDragRect(const Rect& rect, Size border, const Rect& previous) = 0;

 protected:
  CDrawContext() = default;
};

// The zooming label view.
class CLabelView {
 public:
  virtual ~CLabelView() = default;
  // Label dots to client pixels at the view's zoom and scroll position.
  virtual Rect LabelToClientRect(const Rect& dots) const = 0;
  virtual Rect ClientToLabelRect(const Rect& client) const = 0;
  // A distance in device pixels as logical units of a client context the view prepared.
  virtual Point DeviceToLogical(Point offset) const = 0;
  // A client drawing context, or none; given back with ReleaseDrawContext.
  virtual CDrawContext* GetDrawContext() = 0;
  virtual void ReleaseDrawContext(CDrawContext* context) = 0;
  // Shows the cursor of a tracker hit code; true when it set one.
  virtual bool SetTrackerCursor(int hit) = 0;

 protected:
  CLabelView() = default;
};

}  // namespace qel
