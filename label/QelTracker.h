#pragma once
// CQelTracker: the rectangle tracker a layout field owns. It keeps the field's rectangle in
// client pixels of its view, finds the handle under a point and keeps a dragged rectangle in
// the label area; the view draws it and sets the cursors.
#include "foundation/Geometry.h"

namespace qel {

class CDrawContext;
class CLabelView;
class CLayoutFieldOwner;

class CQelTracker {
 public:
  // Hit codes: the eight handles of CUtilsCalcs, inside, outside.
  static constexpr int kHitNothing = -1;
  static constexpr int kHitInside = 8;
  // Side of a handle square in pixels.
  static constexpr int kHandleSize = 7;

  CQelTracker(CLabelView* view, bool keepSize) : m_view(view), m_keepSize(keepSize) {}
  virtual ~CQelTracker() = default;

  virtual void SetOwner(CLabelView* view) { m_view = view; }
  virtual CLabelView* GetOwner() const { return m_view; }
  // The label whose area ClampToLabel keeps to.
  virtual void SetLabel(const CLayoutFieldOwner* label) { m_label = label; }
  // The rectangle the drag started from.
  virtual Rect GetRect() const { return m_start; }
  // Label dots, shown through the owner view (as they stand without one); empty: none.
  virtual void SetTrackRect(const Rect& dots);
  // The tracked rectangle becomes the start of the next drag.
  virtual void ApplyTrackRect() { m_start = m_rect; }
  virtual void SetKeepSize(bool keep) { m_keepSize = keep; }
  bool GetKeepSize() const { return m_keepSize; }
  // A moved rectangle (hit 8) is moved into the label area, a resized one clipped to it.
  virtual void ClampToLabel(int hit, Rect& rect) const;
  virtual void Draw(CDrawContext* dc) const;
  // kHitNothing outside, 0-7 the handles, kHitInside inside.
  virtual int HitTest(int x, int y) const;
  virtual bool SetCursor(CLabelView* view, int hit) const;

  // The current rectangle in client pixels; the field reads and writes it directly.
  Rect m_rect;
  // The rectangle the tracker drew last; emptied when its view changes.
  Rect m_drawn;

 private:
  CLabelView* m_view;
  const CLayoutFieldOwner* m_label = nullptr;
  bool m_keepSize;
  Rect m_start;
};

}  // namespace qel
