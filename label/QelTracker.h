#pragma once
// CQelTracker: the rectangle tracker a layout field owns. It keeps the field's rectangle in
// client pixels of its view, finds the handle under a point, and runs a drag step by step:
// the view feeds it the pointer (Track / TrackRubberBand, TrackStep, EndTrack) and it keeps
// the minimum size, the move tolerance, the label area and the grid.
#include <cstdint>

#include "foundation/Geometry.h"

namespace qel {

class CDrawContext;
class CLabelView;
class CQelTracker;

// What a tracker asks of its label: the area, the selection, the grid and the followers.
class CTrackerListener {
 public:
  virtual ~CTrackerListener() = default;
  virtual Rect GetLabelRectDots() const = 0;
  // The union of the selected fields in label dots; empty: none selected.
  virtual Rect GetSelectionRect() const = 0;
  virtual std::int32_t MicrometresToDots(std::int32_t length) const = 0;
  // A tracking step of `dragged`: the other selected fields follow.
  virtual void TrackFields(const CQelTracker* dragged, int hit, const Rect* trackRect) = 0;
  virtual void ResetDrawnRects() = 0;

 protected:
  CTrackerListener() = default;
};

class CQelTracker {
 public:
  // Hit codes: 0-3 the corners, 4-7 the edge centres (top, right, bottom, left), inside.
  static constexpr int kHitNothing = -1;
  static constexpr int kHitInside = 8;
  // Side of a handle square in pixels (smaller on small rectangles, see GetHandleSize).
  static constexpr int kHandleSize = 6;
  static constexpr int kMoveTolerance = 2;
  static constexpr int kMinSize = 8;
  // The handles' fill (0x00BBGGRR); their border is black.
  static constexpr std::uint32_t kHandleColour = 0x0000FF00;

  CQelTracker(CLabelView* view, bool keepSize) : m_view(view), m_keepSize(keepSize) {}
  virtual ~CQelTracker() = default;

  virtual void SetOwner(CLabelView* view) { m_view = view; }
  virtual CLabelView* GetOwner() const { return m_view; }
  virtual void SetListener(CTrackerListener* listener) { m_listener = listener; }
  // The accepted rectangle: the start of the next drag.
  virtual Rect GetRect() const { return m_start; }
  virtual bool IsMoved() const { return m_moved; }
  // Label dots, shown through the owner view (as they stand without one); empty: none.
  virtual void SetTrackRect(const Rect& dots);
  // The tracked rectangle becomes the accepted one; the move is forgotten.
  virtual void ApplyTrackRect();
  virtual void SetKeepSize(bool keep) { m_keepSize = keep; }
  bool GetKeepSize() const { return m_keepSize; }
  void SetMinSize(Size size) { m_minSize = size; }

  // One tracking step of rect for the handle hit: minimum size, moved flag, label area and
  // grid, then the followers.
  virtual void AdjustRect(int hit, Rect& rect);
  // Keeps rect inside the label (a move keeps the whole selection inside) and snaps it to the
  // grid when the preferences ask; true when rect came out unchanged.
  virtual bool ClampToLabel(int hit, Rect& rect);
  // A moved rectangle (keep size) is shifted into bounds, a resized one cut; true on a change.
  virtual bool ClampRect(Rect& rect, const Rect& bounds) const;
  // Only the edges the handle moves take the grid; a move snaps both corners.
  virtual void SnapToGrid(int hit, Rect& rect, const Rect& bounds) const;
  virtual void EnforceMinSize(int hit, Rect& rect) const;
  // Bit i set when handle i is shown: the corners always, the centres from 23 pixels.
  virtual int GetHandleMask() const;
  // The handle side for rect (none: the tracking rectangle): halved on small rectangles.
  virtual int GetHandleSize(const Rect* rect = nullptr) const;
  // The square of handle hit, inside the frame.
  Rect GetHandleRect(int hit) const;
  // The tracking rectangle with its frame: grown by one pixel.
  Rect GetTrueRect() const;
  // The hit code for the rectangle turned inside out.
  int NormalizeHit(int hit) const;

  virtual void Draw(CDrawContext* dc) const;
  // kHitNothing outside, 0-7 the handles, kHitInside inside.
  virtual int HitTest(int x, int y) const;
  virtual bool SetCursor(CLabelView* view, int hit) const;

  // A drag from the handle under (x, y); false, tracking nothing, when none is hit.
  bool Track(int x, int y, bool allowInvert);
  // A selection rectangle from (x, y), dragged by its bottom-right corner.
  bool TrackRubberBand(int x, int y, bool allowInvert);
  // The pointer at (x, y); true when the tracking rectangle changed.
  bool TrackStep(int x, int y);
  // The end of the drag at the button's release or, cancelled (Escape, right button, lost
  // capture without a move), with the rectangle restored. True when the rectangle changed.
  bool EndTrack(bool cancel);
  bool IsTracking() const { return m_tracking; }
  int GetTrackHit() const { return m_trackHit; }

  // The tracking rectangle in client pixels; the field reads and writes it directly.
  Rect m_rect;
  // The rectangle the tracker drew last; emptied when its view changes.
  Rect m_drawn;

 private:
  void BeginTrack(int hit, int x, int y, bool allowInvert);
  // The edges a handle moves.
  static void MovedEdges(int hit, bool& left, bool& top, bool& right, bool& bottom);

  CLabelView* m_view;
  CTrackerListener* m_listener = nullptr;
  bool m_keepSize;
  bool m_moved = false;
  bool m_allowInvert = false;
  Size m_minSize{kMinSize, kMinSize};
  Rect m_start;
  // The drag in progress.
  bool m_tracking = false;
  bool m_leftPress = false;  // the pointer has left the tolerance around the press
  int m_trackHit = kHitNothing;
  Rect m_saved;
  Point m_press, m_grab;
  Size m_noted;
};

}  // namespace qel
