// The label's composed bitmap: every field drawn by the engine and combined in list order,
// the whole label or only the part an edit changed, and the label drawn onto a view.
#include "label/Label.h"

namespace qel {

namespace {

constexpr QelPen kGridPen{QelPen::kSolid, 1, 0xC3C3C3};
constexpr std::uint32_t kWhite = 0xFFFFFF;

bool Overlaps(const Rect& a, const Rect& b) { return !IsRectEmpty(IntersectRects(a, b)); }

}  // namespace

void CLabel::ComposeField(CLayoutField& field) {
  ComposeFieldInside(field, Rect{0, 0, m_composed.width, m_composed.height});
}

void CLabel::ComposeFieldInside(CLayoutField& field, const Rect& clip) {
  const Rect r = IntersectRects(field.GetRectDots(), clip);
  if (IsRectEmpty(r)) return;
  // The engine's rows of the rectangle into the field bitmap; engine rows are padded to 16
  // dots as ours are.
  const std::uint8_t* bits = LayGetBitmap(m_engineLabel);
  const int engineStride = LayGetStride(m_engineLabel);
  const int rowBytes = std::min(engineStride, m_fieldBitmap.stride);
  const int bottom = std::min(r.bottom, m_fieldBitmap.height);
  for (int y = r.top; y < bottom; ++y)
    std::copy_n(bits + static_cast<std::size_t>(y) * engineStride, rowBytes,
                m_fieldBitmap.bits.begin() + static_cast<std::size_t>(y) * m_fieldBitmap.stride);
  // Qo labels merge overlapping fields; on the others an upper field blanks its rectangle.
  if (GetDevicePlatform(m_attrs.DEVICE_TYPE) != 1) m_composed.ClearRect(r);
  m_composed.OrRect(m_fieldBitmap, r);
}

void CLabel::RenderRect(const Rect& dots) {
  if (!m_engineLabel || m_composed.bits.empty()) return;
  const Rect clip = IntersectRects(dots, Rect{0, 0, m_composed.width, m_composed.height});
  m_changedRect = clip;
  if (IsRectEmpty(clip)) return;
  // Inside the clip every dot is built again from the same fields in the same order as a
  // whole render builds it; outside it nothing changed.
  m_composed.ClearRect(clip);
  for (auto& f : m_fields) {
    if (f->IsHidden() || !Overlaps(f->GetRectDots(), clip)) continue;
    f->UpdateContent();
    if (f->RenderDeviceField() != 0) continue;
    ComposeFieldInside(*f, clip);
  }
}

bool CLabel::DrawGrid(CDrawContext* dc) {
  if (!dc) return false;
  const std::vector<Point> marks = GetGridMarks();
  if (marks.empty()) return false;
  for (const Point& m : marks) dc->FrameRect(Rect{m.x - 1, m.y - 1, m.x + 1, m.y + 1}, kGridPen);
  return true;
}

void CLabel::Draw(CDrawContext* dc, bool plain) {
  if (!dc) return;
  const Size size = GetLabelSizeDots();
  const Rect area{0, 0, size.cx, size.cy};
  dc->FillRect(area, kWhite);
  if (!plain && DrawGrid(dc)) {
    // The grid shows only between the fields.
    for (const auto& f : m_fields)
      if (!f->IsHidden()) dc->FillRect(f->GetRectDots(), kWhite);
  }
  if (m_engineLabel && !m_composed.bits.empty())
    dc->XorBitmap(MonoBitmapView{m_composed.width, m_composed.height, m_composed.stride, m_composed.bits.data()},
                  area);
  std::vector<Rect> zev, strip;
  GetTtiFieldRects(zev, strip);
  if (plain) return;
  for (auto& f : m_fields) f->DrawDecoration(dc, zev, strip);
}

}  // namespace qel
