#include "label/QelTracker.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/DefaultAttributes.h"
#include "foundation/UtilsGeneral.h"
#include "label/LabelView.h"

namespace qel {

namespace {

// Per handle: which edges give its corner, whether it sits in the middle of an axis, how far
// it is shifted inward by its size, and the handle it becomes when the rectangle turns over.
struct HandleRow {
  bool right, bottom;  // x edge right (else left), y edge bottom (else top)
  bool centreX, centreY;
  int shiftX, shiftY;
  int invertedX, invertedY;
};
constexpr HandleRow kHandles[8] = {
    {false, false, false, false, 0, 0, 1, 3},   {true, false, false, false, -1, 0, 0, 2},
    {true, true, false, false, -1, -1, 3, 1},   {false, true, false, false, 0, -1, 2, 0},
    {false, false, true, false, 0, 0, 4, 6},    {true, false, false, true, -1, 0, 7, 5},
    {false, true, true, false, 0, -1, 6, 4},    {false, false, false, true, 0, 0, 5, 7},
};

bool Contains(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

Rect Grown(Rect r, int by) { return Rect{r.left - by, r.top - by, r.right + by, r.bottom + by}; }

// Shifts (keep) or cuts rect into bounds; true when anything applied.
bool ClampInto(Rect& r, const Rect& bounds, bool keep) {
  const std::int32_t w = r.Width(), h = r.Height();
  bool changed = false;
  if (r.bottom > bounds.bottom) {
    r.bottom = bounds.bottom;
    if (keep) r.top = bounds.bottom - h;
    changed = true;
  }
  if (r.top < bounds.top) {
    r.top = bounds.top;
    if (keep) r.bottom = bounds.top + h;
    changed = true;
  }
  if (r.left < bounds.left) {
    r.left = bounds.left;
    if (keep) r.right = bounds.left + w;
    changed = true;
  }
  if (r.right > bounds.right) {
    r.right = bounds.right;
    if (keep) r.left = bounds.right - w;
    changed = true;
  }
  return changed;
}

}  // namespace

void CQelTracker::MovedEdges(int hit, bool& left, bool& top, bool& right, bool& bottom) {
  left = top = right = bottom = false;
  switch (hit) {
    case 0: left = top = true; break;
    case 1: right = top = true; break;
    case 2: right = bottom = true; break;
    case 3: left = bottom = true; break;
    case 4: top = true; break;
    case 5: right = true; break;
    case 6: bottom = true; break;
    case 7: left = true; break;
    default: left = top = right = bottom = true; break;
  }
}

void CQelTracker::SetTrackRect(const Rect& dots) {
  if (IsRectEmpty(NormalizedRect(dots))) {
    m_rect = Rect{};
    return;
  }
  m_rect = m_view ? m_view->LabelToClientRect(NormalizedRect(dots)) : NormalizedRect(dots);
}

void CQelTracker::ApplyTrackRect() {
  m_start = NormalizedRect(m_rect);
  m_moved = false;
  if (m_listener) m_listener->ResetDrawnRects();
}

int CQelTracker::NormalizeHit(int hit) const {
  if (hit < 0 || hit > 7) return hit;
  if (m_rect.Width() < 0) hit = kHandles[hit].invertedX;
  if (m_rect.Height() < 0) hit = kHandles[hit].invertedY;
  return hit;
}

int CQelTracker::GetHandleSize(const Rect* rect) const {
  const Rect r = rect ? *rect : m_rect;
  const int smaller = std::min(std::abs(r.Width()), std::abs(r.Height()));
  return 2 * kHandleSize > smaller ? smaller / 2 : kHandleSize;
}

int CQelTracker::GetHandleMask() const {
  int mask = 0x0F;
  if (std::abs(m_rect.Width()) - 3 * kHandleSize >= 5) mask |= 0x50;
  if (std::abs(m_rect.Height()) - 3 * kHandleSize >= 5) mask |= 0xA0;
  return mask;
}

Rect CQelTracker::GetTrueRect() const { return Grown(NormalizedRect(m_rect), 1); }

Rect CQelTracker::GetHandleRect(int hit) const {
  const Rect r = Grown(NormalizedRect(m_rect), 1);
  hit = NormalizeHit(hit);
  if (hit < 0 || hit > 7) return Rect{};
  const HandleRow& row = kHandles[hit];
  const int s = GetHandleSize(nullptr);
  const int x = (row.right ? r.right : r.left) + s * row.shiftX + (row.centreX ? (r.Width() - s) / 2 : 0);
  const int y = (row.bottom ? r.bottom : r.top) + s * row.shiftY + (row.centreY ? (r.Height() - s) / 2 : 0);
  return Rect{x, y, x + s, y + s};
}

void CQelTracker::Draw(CDrawContext* dc) const {
  if (dc && !IsRectEmpty(NormalizedRect(m_rect))) dc->DrawTracker(m_rect);
}

int CQelTracker::HitTest(int x, int y) const {
  if (IsRectEmpty(NormalizedRect(m_rect)) || !Contains(GetTrueRect(), x, y)) return kHitNothing;
  const int mask = GetHandleMask();
  for (int hit = 0; hit < 8; ++hit)
    if ((mask & (1 << hit)) && Contains(GetHandleRect(hit), x, y)) return hit;
  return Contains(GetTrueRect(), x, y) ? kHitInside : kHitNothing;
}

bool CQelTracker::SetCursor(CLabelView* view, int hit) const {
  if (!view || hit == kHitNothing) return false;
  return view->SetTrackerCursor(NormalizeHit(hit));
}

void CQelTracker::EnforceMinSize(int hit, Rect& rect) const {
  if (hit == kHitInside || hit < 0) return;
  bool left, top, right, bottom;
  MovedEdges(hit, left, top, right, bottom);
  // Along one axis the moved edge keeps the minimum from the other; turned over only when
  // inverting is allowed.
  const auto keep = [this](std::int32_t& low, std::int32_t& high, bool lowMoved, int minimum) {
    const int length = high - low;
    if ((m_allowInvert ? std::abs(length) : length) >= minimum) return;
    const int sign = m_allowInvert && length < 0 ? -1 : 1;
    if (lowMoved) low = high - sign * minimum;
    else high = low + sign * minimum;
  };
  if (left || right) keep(rect.left, rect.right, left, m_minSize.cx);
  if (top || bottom) keep(rect.top, rect.bottom, top, m_minSize.cy);
}

void CQelTracker::AdjustRect(int hit, Rect& rect) {
  EnforceMinSize(hit, rect);
  const Rect n = NormalizedRect(rect);
  if (std::abs(n.Width() - m_start.Width()) > kMoveTolerance || std::abs(n.Height() - m_start.Height()) > kMoveTolerance ||
      std::abs(n.top - m_start.top) > kMoveTolerance || std::abs(n.left - m_start.left) > kMoveTolerance)
    m_moved = true;
  // A move is kept inside before the others follow it; a resize is cut after.
  if (m_keepSize) {
    ClampToLabel(hit, rect);
    if (m_listener) m_listener->TrackFields(this, hit, &rect);
  } else {
    if (m_listener) m_listener->TrackFields(this, hit, &rect);
    ClampToLabel(hit, rect);
  }
}

bool CQelTracker::ClampToLabel(int hit, Rect& rect) {
  if (!m_listener) return false;
  const bool invertX = rect.Width() < 0, invertY = rect.Height() < 0;
  auto toClient = [this](const Rect& dots) { return m_view ? m_view->LabelToClientRect(dots) : dots; };
  Rect bounds = toClient(m_listener->GetLabelRectDots());
  const bool keep = m_keepSize || hit == kHitInside;
  if (keep) {
    // The selection moves as a whole: this rectangle may go only as far as the selection can.
    const Rect selDots = m_listener->GetSelectionRect();
    if (!IsRectEmpty(selDots) && !IsRectEmpty(m_start)) {
      const Rect sel = toClient(selDots);
      bounds = Rect{m_start.left - (sel.left - bounds.left), m_start.top - (sel.top - bounds.top),
                    m_start.right + (bounds.right - sel.right), m_start.bottom + (bounds.bottom - sel.bottom)};
    }
  }
  Rect r = NormalizedRect(rect);
  ClampInto(r, bounds, keep);
  if (QelGetDefaults().AlignToGrid) SnapToGrid(hit, r, bounds);
  if (invertX) std::swap(r.left, r.right);
  if (invertY) std::swap(r.top, r.bottom);
  const bool unchanged = r == rect;
  rect = r;
  return unchanged;
}

bool CQelTracker::ClampRect(Rect& rect, const Rect& bounds) const { return ClampInto(rect, bounds, m_keepSize); }

void CQelTracker::SnapToGrid(int hit, Rect& rect, const Rect& bounds) const {
  const std::int32_t grid = m_listener ? m_listener->MicrometresToDots(QelGetDefaults().GridWidth) : 0;
  // Without a view client pixels are label dots.
  Rect q = m_view ? m_view->ClientToLabelRect(rect) : rect;
  const Rect b = m_view ? m_view->ClientToLabelRect(bounds) : bounds;
  CUtilsGeneral::SnapRectToGrid(q, grid, b.left, b.top, b.right, b.bottom);
  if (m_view) q = m_view->LabelToClientRect(q);
  bool left, top, right, bottom;
  MovedEdges(hit, left, top, right, bottom);
  if (left) rect.left = q.left;
  if (top) rect.top = q.top;
  if (right) rect.right = q.right;
  if (bottom) rect.bottom = q.bottom;
}

void CQelTracker::BeginTrack(int hit, int x, int y, bool allowInvert) {
  m_tracking = true;
  m_leftPress = false;
  m_allowInvert = allowInvert;
  m_trackHit = hit;
  m_saved = m_rect;
  m_press = Point{x, y};
  m_noted = Size{m_rect.Width(), m_rect.Height()};
  // The grab offset from the edges the handle moves (the top-left corner for a move).
  const int h = hit == kHitInside ? 0 : hit;
  bool left, top, right, bottom;
  MovedEdges(h, left, top, right, bottom);
  const int refX = left ? m_rect.left : right ? m_rect.right : m_rect.left + std::abs(m_rect.Width()) / 2;
  const int refY = top ? m_rect.top : bottom ? m_rect.bottom : m_rect.top + std::abs(m_rect.Height()) / 2;
  m_grab = Point{x - refX, y - refY};
}

bool CQelTracker::Track(int x, int y, bool allowInvert) {
  if (m_tracking) return false;
  const int hit = HitTest(x, y);
  if (hit == kHitNothing) return false;
  BeginTrack(NormalizeHit(hit), x, y, allowInvert);
  return true;
}

bool CQelTracker::TrackRubberBand(int x, int y, bool allowInvert) {
  if (m_tracking) return false;
  m_rect = Rect{x, y, x, y};
  m_start = m_rect;
  m_moved = false;
  BeginTrack(2, x, y, allowInvert);
  return true;
}

bool CQelTracker::TrackStep(int x, int y) {
  if (!m_tracking) return false;
  // A hand's tremble at the press is no drag yet.
  if (!m_leftPress && std::abs(x - m_press.x) <= kMoveTolerance && std::abs(y - m_press.y) <= kMoveTolerance)
    return false;
  m_leftPress = true;
  const Rect old = m_rect;
  const int hit = m_trackHit == kHitInside ? 0 : m_trackHit;
  bool left, top, right, bottom;
  MovedEdges(hit, left, top, right, bottom);
  if (left) m_rect.left = x - m_grab.x;
  if (right) m_rect.right = x - m_grab.x;
  if (top) m_rect.top = y - m_grab.y;
  if (bottom) m_rect.bottom = y - m_grab.y;
  if (m_trackHit == kHitInside) {
    m_rect.right = m_rect.left + m_noted.cx;
    m_rect.bottom = m_rect.top + m_noted.cy;
  }
  AdjustRect(m_trackHit, m_rect);
  return !(old == m_rect);
}

bool CQelTracker::EndTrack(bool cancel) {
  if (!m_tracking) return false;
  m_tracking = false;
  if (cancel || !m_leftPress) m_rect = m_saved;
  return !(m_rect == m_saved);
}

}  // namespace qel
