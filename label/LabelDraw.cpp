// The label's composed bitmap: every field drawn by the engine and combined in list order,
// the whole label or only the part an edit changed, and the label drawn onto a view.
#include "label/Label.h"

namespace qel {

namespace {

constexpr QelPen kGridPen{QelPen::kSolid, 1, 0xC3C3C3};
constexpr std::uint32_t kWhite = 0xFFFFFF;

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
  for (CLayoutField* f : GetFieldsOverlapping(clip)) {
    f->UpdateContent();
    if (f->RenderDeviceField() != 0) continue;
    ComposeFieldInside(*f, clip);
  }
}

bool CLabel::DrawGrid(CDrawContext* dc) {
  const Size size = GetLabelSizeDots();
  // The marks on the edges reach a dot beyond the label.
  return DrawGridInside(dc, Rect{-1, -1, size.cx + 1, size.cy + 1});
}

bool CLabel::DrawGridInside(CDrawContext* dc, const Rect& area) {
  if (!dc) return false;
  const std::vector<Point> marks = GetGridMarks();
  if (marks.empty()) return false;
  // A mark cut by the area is drawn as far as it lies inside: a frame of a 1-pixel pen
  // covers a rectangle of at most 2 x 2 dots whole.
  for (const Point& m : marks) {
    const Rect mark = IntersectRects(Rect{m.x - 1, m.y - 1, m.x + 1, m.y + 1}, area);
    if (!IsRectEmpty(mark)) dc->FrameRect(mark, kGridPen);
  }
  return true;
}

void CLabel::Draw(CDrawContext* dc, bool plain, const Rect* dots) {
  if (!dc) return;
  const Size size = GetLabelSizeDots();
  const Rect label{0, 0, size.cx, size.cy};
  const Rect area = dots ? IntersectRects(*dots, label) : label;
  if (IsRectEmpty(area)) return;
  dc->FillRect(area, kWhite);
  if (!plain && (dots ? DrawGridInside(dc, area) : DrawGrid(dc))) {
    // The grid shows only between the fields.
    for (const CLayoutField* f : GetFieldsOverlapping(area)) dc->FillRect(IntersectRects(f->GetRectDots(), area), kWhite);
  }
  if (m_engineLabel && !m_composed.bits.empty())
    dc->XorBitmap(MonoBitmapView{m_composed.width, m_composed.height, m_composed.stride, m_composed.bits.data()},
                  area);
  std::vector<Rect> zev, strip;
  GetTtiFieldRects(zev, strip);
  if (plain) return;
  // Every decoration, drawn last, covers what it covered before outside the area too.
  for (auto& f : m_fields) f->DrawDecoration(dc, zev, strip);
}

}  // namespace qel
