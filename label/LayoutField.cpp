#include "label/LayoutField.h"

#include <algorithm>

#include "codes/fielddb/GofLayFieldDataFactory.h"
#include "devfield/text/DeviceText.h"
#include "foundation/AppMode.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/UtilsCalcs.h"
#include "label/FieldCommands.h"
#include "label/LayoutFieldOwner.h"

namespace qel {

namespace {

// The smallest digits a weight or price may be printed in.
constexpr std::int32_t kLegalDigitHeight = 2300;  // micrometres
// Width of the bands along the layout edges in which a field draws a warning.
constexpr MicrometreCoord kEdgeBand = 2000;

std::int16_t Dot16(std::int32_t v) { return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767)); }

// The attributes in the order they reach the engine, with their setters.
struct AttrSetter {
  std::int32_t CLayoutFieldAttrs::*attr;
  GofError (*set)(LayField*, int);
};
constexpr AttrSetter kAttrSetters[] = {
    {&CLayoutFieldAttrs::INSET, LayFieldSetInset},       {&CLayoutFieldAttrs::ROTATION, LayFieldSetRotation},
    {&CLayoutFieldAttrs::FILL, LayFieldSetFill},         {&CLayoutFieldAttrs::FRAME, LayFieldSetFrame},
    {&CLayoutFieldAttrs::ADJUST_H, LayFieldSetAdjustH},  {&CLayoutFieldAttrs::ADJUST_V, LayFieldSetAdjustV},
    {&CLayoutFieldAttrs::FONT, LayFieldSetFont},         {&CLayoutFieldAttrs::SIZE, LayFieldSetSize},
    {&CLayoutFieldAttrs::PATTERN, LayFieldSetPattern},   {&CLayoutFieldAttrs::AUTOLINE, LayFieldSetAutoLine},
    {&CLayoutFieldAttrs::STIL0, LayFieldSetStil0},       {&CLayoutFieldAttrs::STIL1, LayFieldSetStil1},
    {&CLayoutFieldAttrs::STIL2, LayFieldSetStil2},       {&CLayoutFieldAttrs::STIL3, LayFieldSetStil3},
    {&CLayoutFieldAttrs::STIL4, LayFieldSetStil4},       {&CLayoutFieldAttrs::STIL5, LayFieldSetStil5},
    {&CLayoutFieldAttrs::CLEAR, LayFieldSetClear},       {&CLayoutFieldAttrs::FCLEAR, LayFieldSetFClear},
    {&CLayoutFieldAttrs::CLIP, LayFieldSetClip},         {&CLayoutFieldAttrs::TCLIP, LayFieldSetTClip},
    {&CLayoutFieldAttrs::BOLD, LayFieldSetBold},         {&CLayoutFieldAttrs::UEBERL, LayFieldSetStil4},
    {&CLayoutFieldAttrs::UNTERL, LayFieldSetStil5},      {&CLayoutFieldAttrs::LEADING, LayFieldSetLeading},
};

// One 90-degree turn counter-clockwise; Ry terminals know no upside-down field.
std::int32_t NextRotation(std::int32_t rotation, bool ry) {
  switch (rotation) {
    case 1: return 8;
    case 8: return ry ? 2 : 4;
    case 4: return 2;
    case 2: return 1;
    default: return rotation;
  }
}

bool Meets(const Rect& a, const Rect& b) { return !IsRectEmpty(IntersectRects(NormalizedRect(a), NormalizedRect(b))); }

bool InIds(VariableId id, std::initializer_list<std::pair<VariableId, VariableId>> ranges) {
  for (const auto& [from, to] : ranges)
    if (id >= from && id <= to) return true;
  return false;
}

}  // namespace

CLayoutField::CLayoutField(CLayoutFieldOwner* owner, const Rect& micrometres, VariableId id)
    : m_attrs(std::make_unique<CLayoutFieldAttrs>()),
      m_owner(owner),
      m_tracker(std::make_unique<CQelTracker>(nullptr, false)) {
  SetRect(micrometres);
  SetSelected(false);
  SetHidden(false);
  m_variable = owner ? owner->FindVariable(id) : nullptr;
  if (m_variable && m_variable->GetDataInField()) m_ownData = CGofLayFieldDataFactory::CreateFieldData(m_variable);
}

CLayoutField::~CLayoutField() {
  m_ownData.reset();
  m_variable = nullptr;
  DestroyDeviceField();
  m_owner = nullptr;
}

void CLayoutField::DestroyDeviceField() {
  if (m_device) LayFieldDelete(m_device);
  m_device = nullptr;
}

DeviceType CLayoutField::OwnerDeviceType() const { return m_owner ? m_owner->GetLayoutAttrs().DEVICE_TYPE : 0; }

void CLayoutField::SetStartAttrs(const FieldStartAttrs& start) {
  for (const FieldStartAttr& a : start.values) *m_attrs->AttrAt(a.index) = a.value;
  const bool text = start.kind == kLayText || start.kind == kLaySimpleText;
  if (text && m_variable) {
    // A standard value of 0 names no font (the shipped field databases know none): the
    // field keeps the family's start font rather than one the engine cannot draw.
    if (m_variable->GetStandardValue() != 0) m_attrs->FONT = static_cast<std::int32_t>(m_variable->GetStandardValue());
    if (m_variable->GetAlignment() == 1) m_attrs->ADJUST_H = kFieldAdjustRight;
  }
  const DeviceType type = OwnerDeviceType();
  const std::vector<FieldAttrIndex>* removed =
      type == kDeviceRy ? &start.notOnRy : type == kDeviceFe2 ? &start.notOnFe2 : nullptr;
  if (removed)
    for (FieldAttrIndex i : *removed) *m_attrs->AttrAt(i) = ATTR_MIXED;
}

void CLayoutField::InitKind(LayFieldKind kind) {
  if (const FieldStartAttrs* start = FindFieldStartAttrs(kind)) SetStartAttrs(*start);
  CreateDeviceFieldIfLaidOut();
}

void CLayoutField::CreateDeviceFieldIfLaidOut() {
  if (m_owner && m_owner->GetDeviceLayout()) CreateDeviceField();
}

GofError CLayoutField::CreateDeviceFieldOfKind(LayFieldKind kind) {
  if (!m_owner) return kGofOk;
  DestroyDeviceField();
  const Rect r = GetRectDots();
  LayFieldRequest request{m_owner->GetDeviceLayout(), kind, 0, 0,
                          GofRect{Dot16(r.left), Dot16(r.top), Dot16(r.right), Dot16(r.bottom)}, 0, 0};
  LayField* field = nullptr;
  const GofError err = LayFieldCreate(&request, &field) & 0xFFFF;
  if (err != kGofOk) return err;
  if (!field) return kGofBadHandle;
  m_device = field;
  UpdateContent();
  ApplyAttrs(nullptr);
  return kGofOk;
}

void CLayoutField::GetAttrsAndCaps(CLayoutFieldCaps& caps, CLayoutFieldAttrs& attrs) const {
  if (m_device) {
    caps.Reset();
    LayFieldGetCaps(m_device, &caps.Engine());
  }
  attrs.Assign(*m_attrs);
}

CGofLayFieldData* CLayoutField::GetData() const {
  if (!m_variable) return nullptr;
  return m_variable->GetDataInField() ? m_ownData.get() : m_variable->GetDefaultData();
}

void CLayoutField::SetSelected(bool selected) {
  if (selected)
    m_flags |= kFlagSelected;
  else
    m_flags &= ~kFlagSelected;
  if (m_tracker) m_tracker->SetTrackRect(selected ? GetRectDots() : Rect{});
  if (m_owner) m_owner->OnFieldSelectionChanged(*this);
}

void CLayoutField::SetHidden(bool hidden) {
  if (hidden) {
    m_flags |= kFlagHidden;
    SetSelected(false);
  } else {
    m_flags &= ~kFlagHidden;
    if (m_owner) m_owner->OnFieldSelectionChanged(*this);
  }
}

void CLayoutField::SetRect(const Rect& micrometres) {
  m_attrs->rect = NormalizedRect(micrometres);
  if (m_owner) m_owner->OnFieldRectChanged(*this);
  if (m_device) {
    const Rect r = GetRectDots();
    LayFieldSetRect(m_device, Dot16(r.left), Dot16(r.top), Dot16(r.right), Dot16(r.bottom));
  }
}

Rect CLayoutField::GetRect() const {
  if (!m_attrs) return Rect{};
  if (!m_owner) return m_attrs->rect;
  const CLayoutAttrs& a = m_owner->GetLayoutAttrs();
  return IntersectRects(m_attrs->rect, Rect{0, 0, a.LABEL_X, a.LABEL_Y});
}

Rect CLayoutField::GetRectDots() const {
  if (!m_owner) return Rect{};
  const CLayoutAttrs& a = m_owner->GetLayoutAttrs();
  if (m_dots.dpm != a.DPM || m_dots.labelX != a.LABEL_X || m_dots.labelY != a.LABEL_Y ||
      m_dots.micrometres != m_attrs->rect) {
    m_dots = DotsRect{m_attrs->rect, a.DPM, a.LABEL_X, a.LABEL_Y,
                      IntersectRects(NormalizedRect(m_owner->RectMicrometresToDots(m_attrs->rect)),
                                     m_owner->GetLabelRectDots())};
  }
  return m_dots.dots;
}

Size CLayoutField::GetMinSize() const {
  if (!m_variable) return Size{};
  const CDefaultAttributes& d = QelGetDefaults();
  return {std::max<std::int32_t>(static_cast<std::int32_t>(m_variable->GetMinWidth()), d.MinFieldWidth),
          std::max<std::int32_t>(static_cast<std::int32_t>(m_variable->GetMinHeight()), d.MinFieldHeight)};
}

Size CLayoutField::GetMinSizeDots() const {
  if (!m_owner || !m_variable) return Size{};
  const CDefaultAttributes& d = QelGetDefaults();
  auto dots = [this](std::int64_t um) { return m_owner->MicrometresToDots(static_cast<MicrometreCoord>(um)); };
  return {std::max(dots(m_variable->GetMinWidth()), dots(d.MinFieldWidth)),
          std::max(dots(m_variable->GetMinHeight()), dots(d.MinFieldHeight))};
}

Rect CLayoutField::GetDeviceRect() const {
  if (!m_device) return Rect{};
  if (m_owner) m_owner->SelectDeviceCodePage();
  LayFieldInvalidate(m_device);
  GofRect g{};
  LayFieldGetRect(m_device, &g.x0, &g.y0, &g.x1, &g.y1);
  return NormalizedRect(Rect{g.x0, g.y0, g.x1, g.y1});
}

Rect CLayoutField::GetResizedRect(int hit, Point p1, Point p2) const {
  if (!m_owner) return Rect{};
  const Rect r = GetRectDots();
  // A code that is no handle leaves the field as it is, in the unit of every other answer.
  if (hit < CUtilsCalcs::kHandleTopLeft || hit > CUtilsCalcs::kHandleLeft) return m_attrs->rect;
  Point a;
  switch (hit) {
    case CUtilsCalcs::kHandleTopLeft: case CUtilsCalcs::kHandleTop: case CUtilsCalcs::kHandleLeft:
      a = r.BottomRight(); break;
    case CUtilsCalcs::kHandleTopRight: a = {r.left, r.bottom}; break;
    case CUtilsCalcs::kHandleBottomLeft: a = {r.right, r.top}; break;
    default: a = r.TopLeft(); break;
  }
  CUtilsCalcs::SetScaling(a.x, a.y, a.x + p1.x, a.y + p1.y, a.x + p2.x, a.y + p2.y);
  const ScalingState& s = CUtilsCalcs::GetScaling();
  const Point tl = s.Map(r.TopLeft()), br = s.Map(r.BottomRight());
  Rect n = m_owner->RectDotsToMicrometres(NormalizedRect(Rect{tl.x, tl.y, br.x, br.y}));
  const Size min = GetMinSize();
  const Rect& cur = m_attrs->rect;
  if (n.Width() < min.cx) {
    if (n.left > cur.left) n.left = n.right - min.cx;
    else if (n.right < cur.right) n.right = n.left + min.cx;
  }
  if (n.Height() < min.cy) {
    if (n.top > cur.top) n.top = n.bottom - min.cy;
    else if (n.bottom < cur.bottom) n.bottom = n.top + min.cy;
  }
  return n;
}

bool CLayoutField::IsLargerOrEqual(const Rect& dots) const {
  const Rect r = GetRectDots();
  return static_cast<std::int64_t>(r.Width()) * r.Height() >= static_cast<std::int64_t>(dots.Width()) * dots.Height();
}

std::int32_t CLayoutField::GetFontHeight(int font) const { return m_owner ? m_owner->GetFontHeight(font) : -1; }

bool CLayoutField::HasTooSmallFont() const {
  return m_owner && m_variable && m_variable->IsWeightOrPriceVariable() &&
         GetFontHeight(m_attrs->FONT) < kLegalDigitHeight;
}

void CLayoutField::ApplyAttrs(const CLayoutFieldAttrs* attrs) {
  // The field keeps its attributes without an engine side too; CreateDeviceFieldOfKind
  // hands them over when that side is made.
  const CLayoutFieldAttrs& given = attrs ? *attrs : *m_attrs;
  for (const AttrSetter& s : kAttrSetters) {
    const std::int32_t value = given.*s.attr;
    if (value == ATTR_MIXED || (*m_attrs).*s.attr == ATTR_MIXED) continue;
    if (m_device) s.set(m_device, value);
    (*m_attrs).*s.attr = value;
  }
}

std::int32_t CLayoutField::RenderDeviceField() {
  if (IsHidden() || !m_device) return -1;
  if (m_owner) m_owner->SelectDeviceCodePage();
  LayFieldInvalidate(m_device);
  m_lastDraw = static_cast<std::uint16_t>(LayFieldDraw(m_device) & 0xFFFF);
  return m_lastDraw;
}

bool CLayoutField::IsNearLayoutEdge(CDrawContext*, Size layout, const Rect& dots) const {
  const std::int32_t d = m_owner ? m_owner->MicrometresToDots(kEdgeBand) : 0;
  const Rect bands[] = {{0, 0, d, layout.cy}, {0, 0, layout.cx, d}, {layout.cx - d, 0, layout.cx, layout.cy},
                        {0, layout.cy - d, layout.cx, layout.cy}};
  for (const Rect& b : bands)
    if (Meets(dots, b)) return true;
  return false;
}

void CLayoutField::DrawDecoration(CDrawContext* dc, const std::vector<Rect>& zevRects,
                                  const std::vector<Rect>& stripRects) {
  if (IsPreviewRun() || !dc || !m_owner || !m_variable || IsHidden()) return;
  const Point p = m_owner->GetPosDots();
  const Size s = m_owner->GetSizeDots();
  const Rect r = GetRectDots();
  const Rect moved = OffsetRect(r, p);
  bool frame = QelGetDefaults().ShowFrame;
  bool warn = false;
  for (const Rect& strip : stripRects) {
    if (warn) break;
    const Rect band = OffsetRect(strip, p);
    warn = Meets(moved, Rect{band.left, 0, band.right, s.cy});
  }
  for (const Rect& zev : zevRects) {
    if (warn) break;
    const Rect band = OffsetRect(zev, p);
    warn = Meets(moved, Rect{0, band.top, s.cx, band.bottom}) || Meets(moved, Rect{band.left, 0, band.right, s.cy});
  }
  const VariableId id = m_variable->GetVariableId();
  if (id == kVariableZevLogo || id == kVariableUvStrip) {
    frame = true;
    warn = false;
  }
  if (!warn) warn = IsNearLayoutEdge(dc, s, moved);
  if (frame) dc->FrameRect(r, kFieldFramePen);
  if (warn)
    dc->FrameRect(r, kFieldWarningPen);
  else if (m_lastDraw != 0)
    dc->FrameRect(r, kFieldErrorPen);
}

bool CLayoutField::HitTest(int x, int y) const {
  if (IsHidden()) return false;
  const Rect r = GetRectDots();
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool CLayoutField::IsInsideRect(const Rect& dots) const {
  if (IsHidden()) return false;
  const Rect r = GetRectDots();
  return IntersectRects(r, NormalizedRect(dots)) == r;
}

const char* CLayoutField::TakeContentText(const std::u16string& text) {
  WideToMultiByteAlloc(text.c_str(), &m_contentText, kCodePageUtf8);
  return m_contentText.c_str();
}

void CLayoutField::SetContent(const CLayoutFieldAttrs& attrs, const std::u16string& text, std::uint16_t number,
                              const LayCodeData* code, const LayTime* time) {
  WideToMultiByteAlloc(text.c_str(), &m_previewText, kCodePageUtf8);
  if (m_device) LayFieldSetData(m_device, m_previewText.c_str(), number, code ? code : &m_noCode, time ? time : &m_noTime);
  CLayoutFieldAttrs kept;
  kept.Assign(*m_attrs);
  ApplyAttrs(&attrs);
  if (m_owner) {
    m_owner->RenderFields(false);
    m_owner->InvalidateViews();
  }
  ApplyAttrs(&kept);
}

void CLayoutField::Refresh() {
  UpdateContent();
  ApplyAttrs(nullptr);
  if (m_owner) {
    m_owner->RenderFields(false);
    m_owner->InvalidateViews();
  }
}

void CLayoutField::DrawTracker(CDrawContext* dc, CLabelView* view) {
  if (!IsSelected() || !m_tracker) return;
  const Rect dots = GetRectDots();
  m_tracker->m_rect = dots;
  m_tracker->Draw(dc);
  m_tracker->m_rect = view ? view->LabelToClientRect(dots) : dots;
}

void CLayoutField::OnTrack(const CQelTracker* dragged, int hit, const Rect* trackRect) {
  if (!dragged || !trackRect || !IsSelected() || !m_tracker || !m_owner || dragged == m_tracker.get()) return;
  CLabelView* view = dragged->GetOwner();
  if (!view) return;
  CDrawContext* dc = view->GetDrawContext();
  if (!dc) return;
  Rect r = GetRectDots();
  Point p1, p2;
  CUtilsCalcs::GetResizePoints(hit, dragged->GetRect(), *trackRect, &p1, &p2);
  if (hit >= CUtilsCalcs::kHandleTopLeft && hit <= CUtilsCalcs::kHandleLeft) {
    r = m_owner->RectMicrometresToDots(GetResizedRect(hit, p1, p2));
  } else if (!(p2 == Point{})) {
    r = OffsetRect(r, view->DeviceToLogical(p2));
  }
  r = view->LabelToClientRect(NormalizedRect(r));
  m_tracker->SetKeepSize(hit == CQelTracker::kHitInside);
  m_tracker->ClampToLabel(hit, r);
  dc->DrawDragRect(r, Size{1, 1}, m_drawnRect);
  m_drawnRect = r;
  view->ReleaseDrawContext(dc);
}

int CLayoutField::TrackerHitTest(int x, int y) const {
  if (!IsSelected() || !m_tracker) return CQelTracker::kHitNothing;
  return m_tracker->HitTest(x, y);
}

bool CLayoutField::SetTrackerCursor(CLabelView* view, int hit) const {
  if (!IsSelected() || !m_tracker) return false;
  return m_tracker->SetCursor(view, hit);
}

void CLayoutField::ResetTracker(CLabelView* view) {
  if (!m_tracker || !m_owner) return;
  m_tracker->SetOwner(view);
  m_tracker->m_drawn = Rect{};
  if (IsSelected()) {
    m_tracker->SetTrackRect(GetRectDots());
    m_tracker->ApplyTrackRect();
  }
}

bool CLayoutField::IsTextVariable(VariableId id) const {
  return InIds(id, {{5, 5}, {7, 7}, {22, 24}, {61, 70}, {86, 90}, {112, 113}, {123, 127}, {131, 131}, {904, 904}});
}

bool CLayoutField::IsSimpleTextVariable(VariableId id) const {
  return InIds(id, {{1, 4},   {6, 6},   {8, 14},  {16, 17},  {19, 21}, {25, 30},  {36, 46},   {48, 50},
                    {57, 58}, {60, 60}, {71, 72}, {75, 75},  {77, 77}, {93, 93},  {96, 102},  {115, 122},
                    {911, 911}});
}

void CLayoutField::Rotate(int steps) {
  if (m_attrs->ROTATION == ATTR_MIXED) return;
  if (steps < 1 || steps > 3) return;
  const bool ry = OwnerDeviceType() == kDeviceRy;
  for (int i = 0; i < steps; ++i) m_attrs->ROTATION = NextRotation(m_attrs->ROTATION, ry);
  if (m_device) LayFieldSetRotation(m_device, m_attrs->ROTATION);
}

void CLayoutField::UndoFieldData(CCommand* command) {
  auto* c = static_cast<CCmdFieldSetData*>(command);
  if (!c->oldData || c->oldData->GetType() != GetKind()) return;
  if (m_ownData) {
    c->newData = std::move(m_ownData);
    m_ownData = std::move(c->oldData);
    UpdateContent();
  }
  c->SetDone(false);
}

void CLayoutField::RedoFieldData(CCommand* command) {
  auto* c = static_cast<CCmdFieldSetData*>(command);
  if (!c->newData || c->newData->GetType() != GetKind()) return;
  if (m_ownData) {
    c->oldData = std::move(m_ownData);
    m_ownData = std::move(c->newData);
    UpdateContent();
  }
  c->SetDone(true);
}

void CLayoutField::Undo(CCommand* command) {
  if (!command || !command->IsDone() || command->GetType() > kCmdFieldSetData) return;
  switch (command->GetType()) {
    case kCmdFieldRotate: {
      m_attrs->ROTATION = static_cast<CCmdFieldRotate*>(command)->oldRotation;
      if (m_device) LayFieldSetRotation(m_device, m_attrs->ROTATION);
      break;
    }
    case kCmdFieldSetRect: SetRect(static_cast<CCmdFieldSetRect*>(command)->oldRect); break;
    case kCmdFieldSetAttrs: ApplyAttrs(&static_cast<CCmdFieldSetAttrs*>(command)->oldAttrs); break;
    case kCmdFieldSetData: UndoFieldData(command); return;
    case kCmdDoNothing: break;
    default: return;  // aimed at a label
  }
  command->SetDone(false);
}

void CLayoutField::Redo(CCommand* command) {
  if (!command || command->IsDone() || command->GetType() > kCmdFieldSetData) return;
  switch (command->GetType()) {
    case kCmdFieldRotate: {
      auto* c = static_cast<CCmdFieldRotate*>(command);
      c->oldRotation = m_attrs->ROTATION;
      Rotate(c->steps);
      break;
    }
    case kCmdFieldSetRect: {
      auto* c = static_cast<CCmdFieldSetRect*>(command);
      if (m_variable && m_variable->GetVariableId() == kVariableUvStrip && m_owner) {
        c->newRect.top = 0;
        c->newRect.bottom = m_owner->GetLayoutAttrs().SIZE_Y;
      }
      c->oldRect = m_attrs->rect;
      SetRect(c->newRect);
      break;
    }
    case kCmdFieldSetAttrs: {
      auto* c = static_cast<CCmdFieldSetAttrs*>(command);
      c->oldAttrs.Assign(*m_attrs);
      ApplyAttrs(&c->newAttrs);
      break;
    }
    case kCmdFieldSetData: RedoFieldData(command); return;
    case kCmdDoNothing: break;
    default: return;  // aimed at a label
  }
  command->SetDone(true);
}

}  // namespace qel
