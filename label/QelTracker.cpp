#include "label/QelTracker.h"

#include <algorithm>

#include "foundation/UtilsCalcs.h"
#include "label/LabelView.h"
#include "label/LayoutFieldOwner.h"

namespace qel {

namespace {

// The centre of handle `hit` of r.
Point HandleCentre(const Rect& r, int hit) {
  const std::int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  switch (hit) {
    case CUtilsCalcs::kHandleTopLeft: return {r.left, r.top};
    case CUtilsCalcs::kHandleTopRight: return {r.right, r.top};
    case CUtilsCalcs::kHandleBottomRight: return {r.right, r.bottom};
    case CUtilsCalcs::kHandleBottomLeft: return {r.left, r.bottom};
    case CUtilsCalcs::kHandleTop: return {cx, r.top};
    case CUtilsCalcs::kHandleRight: return {r.right, cy};
    case CUtilsCalcs::kHandleBottom: return {cx, r.bottom};
    default: return {r.left, cy};
  }
}

}  // namespace

void CQelTracker::SetTrackRect(const Rect& dots) {
  if (IsRectEmpty(dots)) {
    m_rect = Rect{};
    return;
  }
  m_rect = m_view ? m_view->LabelToClientRect(dots) : dots;
}

void CQelTracker::ClampToLabel(int hit, Rect& rect) const {
  if (!m_label) return;
  const Rect area = m_view ? m_view->LabelToClientRect(m_label->GetLabelRectDots()) : m_label->GetLabelRectDots();
  if (hit == kHitInside) {
    rect = CUtilsCalcs::MoveRectInside(rect, area);
  } else {
    rect.left = std::max(rect.left, area.left);
    rect.top = std::max(rect.top, area.top);
    rect.right = std::min(rect.right, area.right);
    rect.bottom = std::min(rect.bottom, area.bottom);
  }
}

void CQelTracker::Draw(CDrawContext* dc) const {
  if (dc && !IsRectEmpty(m_rect)) dc->DrawTracker(m_rect);
}

int CQelTracker::HitTest(int x, int y) const {
  const Rect r = NormalizedRect(m_rect);
  if (IsRectEmpty(r)) return kHitNothing;
  const int half = kHandleSize / 2;
  for (int hit = CUtilsCalcs::kHandleTopLeft; hit <= CUtilsCalcs::kHandleLeft; ++hit) {
    const Point c = HandleCentre(r, hit);
    if (x >= c.x - half && x <= c.x + half && y >= c.y - half && y <= c.y + half) return hit;
  }
  if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return kHitInside;
  return kHitNothing;
}

bool CQelTracker::SetCursor(CLabelView* view, int hit) const {
  if (!view || hit == kHitNothing) return false;
  return view->SetTrackerCursor(hit);
}

}  // namespace qel
