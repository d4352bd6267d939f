// The label's editing operations: each adds commands under one group, and RedoCommands or
// UndoCommands carries a group out, renders what it changed and tells document and host.
#include <cmath>

#include "codes/fielddb/CmdVariableSetData.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "engine/code/CodeMgr.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/UtilsCalcs.h"
#include "foundation/UtilsGeneral.h"
#include "label/FieldCommands.h"
#include "label/Label.h"
#include "label/LabelCommands.h"

namespace qel {

namespace {

CLabelHost* g_host = nullptr;

CLabelShell* LabelShell() { return g_host ? g_host->GetShell() : nullptr; }

// Ry text adjustment by the field's rotation before a turn.
struct RyAdjust {
  std::int32_t rotation, h, v;
};
constexpr RyAdjust kRyAdjust[] = {{1, 4, 1}, {2, 1, 1}, {4, 4, 4}};
constexpr RyAdjust kRyAdjustOther{0, 1, 4};

// The edge an alignment mode works on.
std::int32_t Edge(const Rect& r, int mode) {
  switch (mode) {
    case CLabel::kAlignTop: return r.top;
    case CLabel::kAlignBottom: return r.bottom;
    case CLabel::kAlignRight: return r.right;
    case CLabel::kAlignLeft: return r.left;
    default: return 0;
  }
}

Point AlongAxis(int mode, std::int32_t d) {
  return mode == CLabel::kAlignTop || mode == CLabel::kAlignBottom ? Point{0, d} : Point{d, 0};
}

}  // namespace

void SetLabelHost(CLabelHost* host) { g_host = host; }
CLabelHost* GetLabelHost() { return g_host; }

void CLabel::GetUndoRedoState(bool* canRedo, bool* canUndo) const {
  if (canRedo) *canRedo = m_commands.CanRedo();
  if (canUndo) *canUndo = m_commands.CanUndo();
}

void CLabel::NotifySelectionChanged() {
  if (CLabelShell* shell = LabelShell()) shell->ShowField(this, GetFirstSelectedField());
  if (m_document) m_document->UpdateAllViews();
}

bool CLabel::AddFieldOffset(CommandGroup group, CLayoutField* field, Point dots) {
  if (dots == Point{}) return false;
  const Size um = SizeDotsToMicrometres(Size{dots.x, dots.y});
  return SetFieldRect(group, field, OffsetRect(field->GetFieldAttrs()->rect, Point{um.cx, um.cy}));
}

bool CLabel::SetFieldRect(CommandGroup group, CLayoutField* field, const Rect& micrometres) {
  AddCommand(std::make_unique<CCmdFieldSetRect>(GroupOrNew(group), field, micrometres));
  return true;
}

bool CLabel::SetFieldAttrs(CommandGroup group, CLayoutField* field, const CLayoutFieldAttrs& attrs) {
  AddCommand(std::make_unique<CCmdFieldSetAttrs>(GroupOrNew(group), field, &attrs));
  return true;
}

bool CLabel::SetLayoutAttrs(CommandGroup group, const CLayoutAttrs& attrs) {
  AddCommand(std::make_unique<CCmdLayoutSetAttrs>(GroupOrNew(group), this, attrs));
  return true;
}

bool CLabel::RotateField(CommandGroup group, CLayoutField* field) {
  const CommandGroup g = GroupOrNew(group);
  AddCommand(std::make_unique<CCmdFieldRotate>(g, field));
  return SetRyAlignmentForRotation(g, field);
}

bool CLabel::SetRyAlignmentForRotation(CommandGroup group, CLayoutField* field) {
  if (m_attrs.DEVICE_TYPE != kDeviceRy || !field || !field->GetFieldAttrs()) return false;
  const std::int32_t rotation = field->GetFieldAttrs()->ROTATION;
  RyAdjust adjust = kRyAdjustOther;
  for (const RyAdjust& a : kRyAdjust)
    if (a.rotation == rotation) adjust = a;
  CLayoutFieldAttrs attrs;  // every other attribute stays as the field has it
  attrs.ADJUST_H = adjust.h;
  attrs.ADJUST_V = adjust.v;
  return SetFieldAttrs(group, field, attrs);
}

bool CLabel::SetSelectedFieldsAttrs(const CLayoutFieldAttrs& attrs) {
  const CommandGroup g = NewCommandGroup();
  bool any = false;
  for (CLayoutField* f : SelectedFields()) any = SetFieldAttrs(g, f, attrs);
  return any;
}

bool CLabel::SetSelectedFieldsRect(const Rect& micrometres) {
  const CommandGroup g = NewCommandGroup();
  bool any = false;
  for (CLayoutField* f : SelectedFields()) any = SetFieldRect(g, f, micrometres);
  return any;
}

bool CLabel::ChangeSelectedFieldsLayer(int layerMode) {
  const CommandGroup g = NewCommandGroup();
  bool any = false;
  for (CLayoutField* f : SelectedFields()) {
    AddCommand(std::make_unique<CCmdLayoutChangeLayerPos>(g, this, f, layerMode));
    any = true;
  }
  return any;
}

bool CLabel::DeleteSelectedFields() {
  const CommandGroup g = NewCommandGroup();
  bool any = false;
  for (CLayoutField* f : SelectedFields()) {
    AddCommand(std::make_unique<CCmdLayoutDeleteField>(g, this, f));
    any = true;
  }
  return any;
}

bool CLabel::RotateSelectedFields() {
  const CommandGroup g = NewCommandGroup();
  const std::vector<CLayoutField*> selected = SelectedFields();
  for (CLayoutField* f : selected) RotateField(g, f);
  return !selected.empty();
}

bool CLabel::CreateField(VariableId id, const Rect& micrometres) {
  AddCommand(std::make_unique<CCmdLayoutCreateField>(NewCommandGroup(), this, id, micrometres));
  return true;
}

void CLabel::MoveSelectedFields(std::int32_t dx, std::int32_t dy) {
  const CommandGroup g = NewCommandGroup();
  // Converted once, so that every field moves by the same micrometres.
  const Size um = SizeDotsToMicrometres(Size{dx, dy});
  for (CLayoutField* f : SelectedFields()) SetFieldRect(g, f, OffsetRect(f->GetFieldAttrs()->rect, Point{um.cx, um.cy}));
}

void CLabel::ResizeSelectedFields(int hit, Point p1, Point p2) {
  const CommandGroup g = NewCommandGroup();
  for (CLayoutField* f : SelectedFields()) SetFieldRect(g, f, f->GetResizedRect(hit, p1, p2));
}

bool CLabel::AlignSelectedFields(int mode) {
  const Rect s = GetSelectionRect();
  const CommandGroup g = NewCommandGroup();
  bool any = false;
  for (CLayoutField* f : SelectedFields()) {
    const Rect r = f->GetRectDots();
    Point by{};
    switch (mode) {
      case kAlignTop: case kAlignBottom: case kAlignRight: case kAlignLeft:
        by = AlongAxis(mode, Edge(s, mode) - Edge(r, mode));
        break;
      default: break;
    }
    any |= AddFieldOffset(g, f, by);
  }
  return any;
}

bool CLabel::AlignSelectedFieldsToGuides(int mode) {
  const bool vertical = mode == kAlignTop || mode == kAlignBottom;
  if (!vertical && mode != kAlignRight && mode != kAlignLeft) return false;
  // The label's edges count as guide lines too.
  const Size dots = GetLabelSizeDots();
  std::vector<std::int32_t> guides{0};
  const std::vector<std::int32_t>& lines = vertical ? m_horizontalGuides : m_verticalGuides;
  guides.insert(guides.end(), lines.begin(), lines.end());
  guides.push_back(vertical ? dots.cy : dots.cx);
  const bool towardsOrigin = mode == kAlignTop || mode == kAlignLeft;
  const CommandGroup g = NewCommandGroup();
  bool any = false;
  for (CLayoutField* f : SelectedFields()) {
    const std::int32_t edge = Edge(f->GetRectDots(), mode);
    std::int32_t target;
    if (towardsOrigin) {
      auto it = std::find_if(guides.rbegin(), guides.rend(), [edge](std::int32_t x) { return x < edge; });
      target = it == guides.rend() ? 0 : *it;
    } else {
      auto it = std::find_if(guides.begin(), guides.end(), [edge](std::int32_t x) { return x > edge; });
      target = it == guides.end() ? guides.back() : *it;
    }
    any |= AddFieldOffset(g, f, AlongAxis(mode, target - edge));
  }
  return any;
}

namespace {

// A snap that leaves no height or width keeps the field's size instead and moves it by the
// shortest of the four corner vectors, so that the nearest corner lands on the grid. The
// vectors are taken once, from the unsnapped rectangle.
Rect SnapByNearestCorner(const Rect& r, const Rect& snapped) {
  const Point from[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  const Point to[4] = {{snapped.left, snapped.top}, {snapped.right, snapped.top},
                       {snapped.right, snapped.bottom}, {snapped.left, snapped.bottom}};
  double length[4];
  for (int i = 0; i < 4; ++i) length[i] = std::hypot(double(to[i].x - from[i].x), double(to[i].y - from[i].y));
  const double shortest = CUtilsCalcs::Minimum(length[0], length[1], length[2], length[3]);
  int corner = 0;
  while (length[corner] != shortest) ++corner;
  return OffsetRect(r, to[corner] - from[corner]);
}

}  // namespace

bool CLabel::SnapSelectedFieldsToGrid() {
  const CDefaultAttributes& d = QelGetDefaults();
  const CommandGroup g = NewCommandGroup();
  const Rect label{0, 0, m_attrs.LABEL_X, m_attrs.LABEL_Y};
  bool any = false;
  for (CLayoutField* f : SelectedFields()) {
    const Rect r = NormalizedRect(f->GetFieldAttrs()->rect);
    Rect s = r;
    if (d.AlignToGrid && d.GridWidth > 0) {
      CUtilsGeneral::SnapRectToGrid(s, d.GridWidth, 0, 0, m_attrs.LABEL_X, m_attrs.LABEL_Y);
      if (s.Width() == 0 || s.Height() == 0) {
        s = SnapByNearestCorner(r, s);
        // A field that had no extent itself gets its minimum size, at least a dot.
        const Size min = f->GetMinSize();
        const std::int32_t dot = std::max(DotsToMicrometres(1), 1);
        if (s.Width() == 0) s.right = s.left + std::max(min.cx, dot);
        if (s.Height() == 0) s.bottom = s.top + std::max(min.cy, dot);
        s = CUtilsCalcs::MoveRectInside(s, label);
      }
    }
    any = SetFieldRect(g, f, s);
  }
  return any;
}

Rect CLabel::AutoSizedRect(const CLayoutField& f) const {
  const Rect a = GetLabelRectDots();
  Rect r = f.GetDeviceRect();
  // Without an engine field there is no drawn extent to fit to.
  if (IsRectEmpty(r)) return {};
  const Size m = f.GetMinSizeDots();
  if (r.Width() < m.cx) {
    r.left = r.right - m.cx;
    if (r.left < a.left) r.right += a.left - r.left;
  }
  if (r.Height() < m.cy) {
    r.bottom = r.top + m.cy;
    if (r.bottom > a.bottom) r.top -= r.bottom - a.bottom;
  }
  return RectDotsToMicrometres(IntersectRects(r, a));
}

bool CLabel::AutoSizeSelectedFields() {
  const CommandGroup g = NewCommandGroup();
  bool any = false;
  for (CLayoutField* f : SelectedFields()) {
    const Rect r = AutoSizedRect(*f);
    if (!IsRectEmpty(r)) any = SetFieldRect(g, f, r);
  }
  return any;
}

bool CLabel::CanAutoSizeSelectedFields() const {
  for (const CLayoutField* f : SelectedFields()) {
    const Rect r = AutoSizedRect(*f);
    if (!IsRectEmpty(r) && r != f->GetFieldAttrs()->rect) return true;
  }
  return false;
}

bool CLabel::CanChangeSelectedFieldsLayer(int layerMode) const {
  const bool down = layerMode == CCmdLayoutChangeLayerPos::kToBottom || layerMode == CCmdLayoutChangeLayerPos::kDown;
  const auto counts = [](const CLayoutField* f) {
    const CLayoutFieldVar* v = f->GetVariable();
    const VariableId id = v ? v->GetVariableId() : 0;
    return !f->IsHidden() && id != kVariableZevLogo && id != kVariableUvStrip;
  };
  // Bottom layer first: moving down needs an unselected field before a selected one.
  bool unselectedSeen = false, selectedSeen = false;
  for (const auto& f : m_fields) {
    if (!counts(f.get())) continue;
    if (f->IsSelected()) {
      if (down && unselectedSeen) return true;
      selectedSeen = true;
    } else {
      if (!down && selectedSeen) return true;
      unselectedSeen = true;
    }
  }
  return false;
}

bool CLabel::DistributeSelectedFields(int orientation) {
  if ((orientation != 1 && orientation != 2) || GetFieldCount(true) <= 2) return false;
  const bool across = orientation == 1;
  const Rect s = GetSelectionRect();
  const std::int32_t length = across ? s.Width() : s.Height();
  std::vector<CLayoutField*> ordered;
  std::int32_t sum = 0;
  for (CLayoutField* f : SelectedFields()) {
    InsertSortedByPosition(ordered, f, orientation);
    sum += across ? f->GetRectDots().Width() : f->GetRectDots().Height();
  }
  const int n = static_cast<int>(ordered.size());
  const std::int32_t gap = n > 1 ? (length - sum) / (n - 1) : 0;
  if (gap < 1) return false;
  const CommandGroup g = NewCommandGroup();
  std::int32_t p = across ? s.left : s.top;
  bool any = false;
  for (CLayoutField* f : ordered) {
    const Rect r = f->GetRectDots();
    any |= AddFieldOffset(g, f, across ? Point{p - r.left, 0} : Point{0, p - r.top});
    p += (across ? r.Width() : r.Height()) + gap;
  }
  return any;
}

bool CLabel::ChangeLayoutAttrs(const CLayoutAttrs& attrs) {
  const CommandGroup g = NewCommandGroup();
  const Rect area{0, 0, attrs.LABEL_X, attrs.LABEL_Y};
  bool moved = false;
  for (const auto& f : m_fields) {
    if (f->IsHidden()) continue;
    const Rect r = f->GetFieldAttrs()->rect;
    const Rect inside = CUtilsCalcs::MoveRectInside(r, area);
    if (inside == r) continue;
    moved = SetFieldRect(g, f.get(), inside);
  }
  SetLayoutAttrs(g, attrs);
  return moved;
}

bool CLabel::RotateLabel() {
  const CLayoutAttrs& old = m_attrs;
  const MicrometreCoord a = old.LABEL_X;
  CLayoutAttrs turned = old;
  turned.LABEL_X = old.LABEL_Y;
  turned.LABEL_Y = old.LABEL_X;
  turned.SIZE_X = old.SIZE_Y;
  turned.SIZE_Y = old.SIZE_X;
  turned.POS_X = old.POS_Y;
  turned.POS_Y = old.SIZE_X - old.POS_X - old.LABEL_X;
  const CommandGroup g = NewCommandGroup();
  SetLayoutAttrs(g, turned);
  for (const auto& f : m_fields) {
    const Rect r = f->GetFieldAttrs()->rect;
    SetFieldRect(g, f.get(), Rect{r.top, a - r.right, r.bottom, a - r.left});
    RotateField(g, f.get());
  }
  return true;
}

bool CLabel::SetFieldProperties(CLayoutField* field, const Rect* micrometres, const CLayoutFieldAttrs* attrs,
                                std::unique_ptr<CGofLayFieldData> data, std::uint32_t number) {
  if (!field || !field->GetVariable() || !field->GetFieldAttrs()) return false;
  const CommandGroup g = NewCommandGroup();
  const CLayoutFieldAttrs& current = *field->GetFieldAttrs();
  bool any = false;
  if (micrometres) any = SetFieldRect(g, field, *micrometres);
  if (data) {
    CLayoutFieldVar* var = field->GetVariable();
    auto* code = dynamic_cast<CGofLayFieldCodeData*>(data.get());
    // A field that becomes Code 128 starts with its check character: without it no reader
    // takes the symbol. Unticked later, it stays off.
    using CodeValue = CGofLayFieldCodeData::Value;
    const auto* before = dynamic_cast<const CGofLayFieldCodeData*>(field->GetData());
    if (code && code->GetValue(CodeValue::CODE_ID) == kCodeCode128 &&
        (!before || before->GetValue(CodeValue::CODE_ID) != kCodeCode128))
      code->SetValue(CodeValue::CODE_FLAGS, code->GetValue(CodeValue::CODE_FLAGS) | kCodeFlagCheckDigit);
    // A barcode's code structure is kept with its variable even where the data is the
    // field's own: without this a picked structure would be lost.
    if (var->GetDataInField() && code && var->GetCodeStructureNumber() != number)
      AddCommand(std::make_unique<CCmdVariableSetData>(g, var, std::make_unique<CGofLayFieldCodeData>(*code), number));
    if (var->GetDataInField())
      AddCommand(std::make_unique<CCmdFieldSetData>(g, field, std::move(data)));
    else
      AddCommand(std::make_unique<CCmdVariableSetData>(g, field->GetVariable(), std::move(data), number));
    any = true;
  }
  if (attrs) {
    CLayoutFieldAttrs changed = *attrs;
    if (changed.rect != current.rect) {
      Rect r = NormalizedRect(changed.rect);
      const Size min = field->GetMinSize();
      if (r.Height() < min.cy) r.bottom = r.top + min.cy;
      if (r.Width() < min.cx) r.right = r.left + min.cx;
      any = SetFieldRect(g, field, CUtilsCalcs::MoveRectInside(r, Rect{0, 0, m_attrs.LABEL_X, m_attrs.LABEL_Y}));
    }
    bool differs = false;
    for (int i = 0; i < kFieldAttrCount; ++i) {
      if (*changed.AttrAt(i) == *current.AttrAt(i)) *changed.AttrAt(i) = ATTR_MIXED;
      differs |= *changed.AttrAt(i) != ATTR_MIXED;
    }
    if (differs) any = SetFieldAttrs(g, field, changed);
  }
  if (any) RedoCommands();
  return any;
}

bool CLabel::ChangeFieldVariable(CLayoutField* field) {
  CLabelShell* shell = LabelShell();
  if (!field || !shell) return false;
  const VariableId chosen = shell->ChooseFieldVariable(this, field);
  if (chosen == 0 || (field->GetVariable() && field->GetVariable()->GetVariableId() == chosen)) return false;
  AddCommand(std::make_unique<CCmdLayoutChangeVar>(NewCommandGroup(), this, field, chosen));
  RedoCommands();
  return true;
}

bool CLabel::FieldsChangedBy(const std::vector<CCommand*>& group, std::vector<CLayoutField*>& fields) const {
  for (CCommand* c : group) {
    CLayoutField* f = nullptr;
    switch (c->GetType()) {
      case kCmdDoNothing: continue;
      case kCmdFieldRotate: case kCmdFieldSetRect: case kCmdFieldSetAttrs: case kCmdFieldSetData:
        f = dynamic_cast<CLayoutField*>(c->GetTarget());
        if (!f || GetFieldIndex(f) < 0) return false;
        break;
      case kCmdLayoutDeleteField: f = static_cast<CCmdLayoutDeleteField*>(c)->field; break;
      case kCmdLayoutCreateField:
      case kCmdLayoutChangeLayerPos:
        f = c->GetType() == kCmdLayoutCreateField ? static_cast<CCmdLayoutCreateField*>(c)->field
                                                  : static_cast<CCmdLayoutChangeLayerPos*>(c)->field;
        // An insertion puts the ZEV fields back at the bottom, wherever they lay.
        AppendFieldsOfVariable(fields, kVariableZevLogo);
        AppendFieldsOfVariable(fields, kVariableUvStrip);
        break;
      // The label's attributes, a variable's content or a field's variable: all may change.
      default: return false;
    }
    if (f && c->GetTarget() != this && c->GetTarget() != f) return false;
    if (f) fields.push_back(f);
  }
  return true;
}

void CLabel::RunCommands(bool forward) {
  if (forward ? !m_commands.CanRedo() : !m_commands.CanUndo()) return;
  CLabelHost* host = GetLabelHost();
  CLabelShell* shell = LabelShell();
  if (shell) shell->SetWaitCursor(true);
  if (forward) {
    if (m_document) m_document->SetModified(true);
    if (host) host->SetProjectModified();
  }
  const CLayoutAttrs before = m_attrs;
  const std::vector<CCommand*> group = forward ? m_commands.GetNextGroup() : m_commands.GetLastGroup();
  // The dots the group changes: its fields' rectangles before and after.
  std::vector<CLayoutField*> touched;
  bool local = FieldsChangedBy(group, touched);
  Rect changed{};
  for (CLayoutField* f : touched)
    if (GetFieldIndex(f) >= 0) changed = UnionRects(changed, f->GetRectDots());
  if (forward) m_commands.Redo();
  else m_commands.Undo();
  touched.clear();
  local = local && FieldsChangedBy(group, touched) && !m_commands.VariablesChanged();
  for (CLayoutField* f : touched)
    if (GetFieldIndex(f) >= 0) {
      changed = UnionRects(changed, f->GetRectDots());
      OnFieldRectChanged(*f);  // whatever way the group changed it
    }
  if (!forward) {
    if (m_document && !m_commands.CanUndo()) m_document->SetModified(false);
    if (host) host->SetProjectModified();
  }
  // Also a label without an engine side: the size it was refused for may be undone.
  if (NeedsNewDeviceLayout(before)) CreateDeviceLayout();
  else if (local && m_engineLabel) RenderRect(changed);
  else RenderFields(true);
  if (m_document) m_document->InvalidateViews(&m_changedRect);
  if (shell) {
    shell->SelectLabelInTree(nullptr, true);
    shell->RefreshPropertiesAndText();
  }
  NotifySelectionChanged();
  if (shell) shell->SetWaitCursor(false);
}

}  // namespace qel
