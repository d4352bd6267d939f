#include "label/Label.h"

#include "codes/fielddb/CedListFieldData.h"
#include "codes/fielddb/FieldDbFiles.h"
#include "foundation/AppMode.h"
#include "foundation/DefaultAttributes.h"
#include "label/DeviceLayoutRegistry.h"
#include "label/LabelCommands.h"

namespace qel {

namespace {

// The article text, which a label read from a device stretches to the reported length.
constexpr VariableId kVariableArticleText = 73;

}  // namespace

void LabelBitmap::Resize(int w, int h) {
  width = std::max(w, 0);
  height = std::max(h, 0);
  stride = (width + 15) / 16 * 2;
  bits.assign(static_cast<std::size_t>(stride) * height, 0);
}

namespace {

// Applies op(byte, mask) to the bytes of each row of the rectangle, the masks covering only
// its dots; r lies inside the bitmap.
template <class Op>
void ForRectBytes(const Rect& r, int stride, Op op) {
  if (IsRectEmpty(r)) return;
  const int first = r.left / 8, last = (r.right - 1) / 8;
  const auto firstMask = static_cast<std::uint8_t>(0xFF >> (r.left % 8));
  const auto lastMask = static_cast<std::uint8_t>(0xFF << (7 - (r.right - 1) % 8));
  for (int y = r.top; y < r.bottom; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * stride;
    for (int b = first; b <= last; ++b) {
      std::uint8_t mask = 0xFF;
      if (b == first) mask &= firstMask;
      if (b == last) mask &= lastMask;
      op(row + b, mask);
    }
  }
}

}  // namespace

void LabelBitmap::ClearRect(const Rect& r) {
  ForRectBytes(IntersectRects(r, Rect{0, 0, width, height}), stride,
               [&](std::size_t at, std::uint8_t mask) { bits[at] &= static_cast<std::uint8_t>(~mask); });
}

void LabelBitmap::OrRect(const LabelBitmap& from, const Rect& r) {
  // Both bitmaps have rows of the same length when they have the same width.
  if (from.stride != stride) {
    const Rect c = IntersectRects(r, Rect{0, 0, std::min(width, from.width), std::min(height, from.height)});
    for (int y = c.top; y < c.bottom; ++y)
      for (int x = c.left; x < c.right; ++x)
        if (from.Dot(x, y)) bits[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    return;
  }
  ForRectBytes(IntersectRects(r, Rect{0, 0, std::min(width, from.width), std::min(height, from.height)}), stride,
               [&](std::size_t at, std::uint8_t mask) { bits[at] |= from.bits[at] & mask; });
}

CLabel::CLabel(DeviceType type, CLabelEnvironment* environment) : m_environment(environment) {
  m_attrs.DEVICE_TYPE = type;
  // Without a combination of its own the label belongs to the current one.
  if (!m_environment && GetLabelHost()) {
    m_environment = GetLabelHost()->GetCurrentEnvironment();
    if (m_environment) {
      m_environment->AddChild(this);
      m_registered = true;
    }
  }
  // Without a combination the label has no variables until it is given some.
  if (type != kDeviceRy && m_environment && m_environment->GetFieldDatabase()) CreateOwnFieldDatabase();
}

CLabel::CLabel(const CLayoutAttrs& attrs, CLabelEnvironment* environment) : CLabel(attrs.DEVICE_TYPE, environment) {
  m_attrs = attrs;
  CreateDeviceLayout();
}

namespace {
DeviceType CurrentDeviceType() {
  CLabelEnvironment* env = GetLabelHost() ? GetLabelHost()->GetCurrentEnvironment() : nullptr;
  return env ? env->GetDeviceType() : 0;
}
}  // namespace

CLabel::CLabel(const CLayoutAttrs* attrs, CLabelDocument* document)
    : CLabel(attrs ? attrs->DEVICE_TYPE : CurrentDeviceType(), nullptr) {
  m_document = document;
  if (!attrs) return;
  m_attrs = *attrs;
  CreateDeviceLayout();
}

CLabel::~CLabel() {
  if (CLabelShell* shell = GetLabelHost() ? GetLabelHost()->GetShell() : nullptr) shell->LabelGone(this);
  // Commands first (one may own a field taken out of the list), then the fields, which give
  // their engine fields back before the engine label goes.
  m_commands.Clear();
  m_fields.clear();
  if (m_registered && m_environment) m_environment->RemoveChild(this);
  if (m_engineLabel) LayDelete(m_engineLabel);
  CDeviceLayoutRegistry::Gone(this);
}

void CLabel::Undo(CCommand* command) { UndoLabelCommand(*this, command); }
void CLabel::Redo(CCommand* command) { RedoLabelCommand(*this, command); }

CDbLayoutFields* CLabel::GetFieldDatabase() const {
  if (m_ownDatabase) return m_ownDatabase.get();
  return m_environment ? m_environment->GetFieldDatabase() : nullptr;
}

CLayoutFieldVar* CLabel::FindVariable(VariableId id) const {
  CDbLayoutFields* db = GetFieldDatabase();
  return db ? db->FindVariable(id, m_attrs.DEVICE_TYPE) : nullptr;
}

std::int32_t CLabel::GetFontHeight(int font) const {
  int count = 0;
  const std::uint8_t* table = m_environment ? m_environment->GetSizeTable(&count) : nullptr;
  if (!table || font < 1 || font > count) return -1;
  const std::uint8_t* r = table + (font - 1) * 28;
  return DotsToMicrometres(static_cast<std::int16_t>(r[0] | r[1] << 8));
}

CCodeStructureSource* CLabel::GetCodeStructureManager() const {
  return m_environment ? m_environment->GetCodeStructureManager() : nullptr;
}

int CLabel::FillContentList(CCedListFieldData* list) const {
  if (!list) return 0;
  list->RemoveAll();
  CDbLayoutFields* db = GetFieldDatabase();
  return db ? db->FillContentList(list, m_attrs.DEVICE_TYPE) : 0;
}

int CLabel::ApplyTexts(const CCedListFieldData* list) {
  CDbLayoutFields* db = GetFieldDatabase();
  return db ? db->ApplyTexts(list, this) : 0;
}

int CLabel::GetFieldCount(bool visibleOnly) const {
  if (!visibleOnly) return static_cast<int>(m_fields.size());
  int n = 0;
  for (const auto& f : m_fields) n += !visibleOnly || !f->IsHidden();
  return n;
}

CLayoutField* CLabel::GetFieldAt(int index) const {
  return index >= 0 && index < static_cast<int>(m_fields.size()) ? m_fields[index].get() : nullptr;
}

bool CLabel::InsertField(int index, std::unique_ptr<CLayoutField>& field) {
  if (!field || IsRectEmpty(field->GetRectDots())) return false;
  const int count = static_cast<int>(m_fields.size());
  const int at = index > count - 1 || index < 0 ? count : index;
  CLayoutField* inserted = field.get();
  PlaceField(static_cast<std::size_t>(at), std::move(field));
  KeepTtiFieldsLowest();
  m_fieldListChanged = true;
  if (inserted->GetTracker()) inserted->GetTracker()->SetListener(this);
  return true;
}

void CLabel::KeepTtiFieldsLowest() {
  // The ZEV logo and below it the UV-filter strip stay the lowest layers.
  std::vector<CLayoutField*> zev, strip;
  AppendFieldsOfVariable(zev, kVariableZevLogo);
  AppendFieldsOfVariable(strip, kVariableUvStrip);
  for (const auto* group : {&zev, &strip})
    for (CLayoutField* f : *group) PlaceField(0, RemoveField(f));
}

std::unique_ptr<CLayoutField> CLabel::RemoveFieldAt(int index) {
  m_fieldListChanged = true;
  if (index < 0 || index >= static_cast<int>(m_fields.size())) return nullptr;
  return TakeFieldAt(static_cast<std::size_t>(index));
}

std::unique_ptr<CLayoutField> CLabel::RemoveField(CLayoutField* field) {
  const int i = GetFieldIndex(field);
  if (i < 0) return nullptr;
  return TakeFieldAt(static_cast<std::size_t>(i));
}

bool CLabel::SetFieldLayer(int from, int to) {
  const int count = static_cast<int>(m_fields.size());
  if (to < 0 || to >= count || from < 0 || from >= count) return false;
  // A move, not a new field: a field outside the label (an empty rectangle in dots) keeps its
  // place in the list, where an insertion would refuse it and lose it.
  std::unique_ptr<CLayoutField> f = TakeFieldAt(static_cast<std::size_t>(from));
  PlaceField(static_cast<std::size_t>(to), std::move(f));
  KeepTtiFieldsLowest();
  m_fieldListChanged = true;
  return true;
}

void CLabel::SelectField(CLayoutField* field, bool select) {
  if (field) field->SetSelected(select);
  m_selectionChanged = true;
}

CLayoutField* CLabel::FieldFromPoint(int x, int y) const {
  for (auto it = m_fields.rbegin(); it != m_fields.rend(); ++it)
    if ((*it)->HitTest(x, y)) return it->get();
  return nullptr;
}

void CLabel::SelectAll(bool select) {
  for (auto& f : m_fields)
    if (!f->IsHidden()) SelectField(f.get(), select);
  m_selectionChanged = true;
  NotifySelectionChanged();
}

void CLabel::SelectOnly(CLayoutField* field) {
  // Only the selected fields need to hear of it, not every field.
  for (CLayoutField* f : SelectedFields())
    if (f != field) f->SetSelected(false);
  if (GetFieldIndex(field) >= 0 && !field->IsHidden()) field->SetSelected(true);
  m_selectionChanged = true;
  NotifySelectionChanged();
}

bool CLabel::SelectFieldsInRect(const Rect& dots, int mode) {
  if (mode == 0) SelectAll(false);
  bool any = false;
  for (auto it = m_fields.rbegin(); it != m_fields.rend(); ++it) {
    if (!(*it)->IsInsideRect(dots)) continue;
    SelectField(it->get(), mode != 2);
    any = true;
  }
  m_selectionChanged = true;
  NotifySelectionChanged();
  return any;
}

Rect CLabel::GetSelectionRect() const {
  Rect r{};
  for (const CLayoutField* f : SelectedFields()) r = UnionRects(r, f->GetRectDots());
  return r;
}

bool CLabel::HasMultiSelection() const { return SelectedFields().size() > 1; }

CLayoutField* CLabel::GetFirstSelectedField() const {
  const std::vector<CLayoutField*> selected = SelectedFields();
  return selected.empty() ? nullptr : selected.front();
}

int CLabel::GetFieldList(std::vector<CLayoutField*>& list, bool selectedOnly, bool withHidden) const {
  if (selectedOnly) {
    const std::vector<CLayoutField*> selected = SelectedFields();
    list.insert(list.end(), selected.begin(), selected.end());
    return static_cast<int>(selected.size());
  }
  int n = 0;
  for (const auto& f : m_fields) {
    if (!withHidden && f->IsHidden()) continue;
    list.push_back(f.get());
    ++n;
  }
  return n;
}

int CLabel::GetFieldsOfVariable(std::vector<CLayoutField*>& list, VariableId id) const {
  AppendFieldsOfVariable(list, id);
  return GetFieldCount(true);
}

CLayoutField* CLabel::FindFieldOfVariable(VariableId id) const {
  std::vector<CLayoutField*> found;
  AppendFieldsOfVariable(found, id);
  return found.empty() ? nullptr : found.front();
}

bool CLabel::IsResourceUsed(LayFieldKind kind, std::uint32_t number) const {
  for (const auto& f : m_fields) {
    if (f->IsHidden() || f->GetKind() != kind) continue;
    switch (kind) {
      case kLayText:
      case kLaySimpleText:
        if (static_cast<std::uint32_t>(f->GetFieldAttrs()->FONT) == number) return true;
        break;
      case kLayCode:
        if (f->GetVariable() && f->GetVariable()->GetCodeStructureNumber() == number) return true;
        break;
      case kLayLogo:
        if (auto* d = dynamic_cast<const CGofLayFieldNumberData*>(f->GetData()); d && d->GetNumber() == number) return true;
        break;
      default: return false;
    }
  }
  return false;
}

void CLabel::GetSelectionAttrs(CLayoutFieldCaps& caps, CLayoutFieldAttrs& attrs) const {
  caps.Reset();
  attrs = CLayoutFieldAttrs{};
  bool first = true;
  for (const CLayoutField* f : SelectedFields()) {
    CLayoutFieldCaps fieldCaps;
    CLayoutFieldAttrs fieldAttrs;
    f->GetAttrsAndCaps(fieldCaps, fieldAttrs);
    if (first) {
      caps = fieldCaps;
      attrs = fieldAttrs;
      first = false;
      continue;
    }
    for (int i = 0; i < kFieldAttrCount; ++i)
      if (*attrs.AttrAt(i) != *fieldAttrs.AttrAt(i)) *attrs.AttrAt(i) = ATTR_MIXED;
    caps.AndWith(fieldCaps);
  }
}

void CLabel::GetTtiFieldRects(std::vector<Rect>& zev, std::vector<Rect>& strip) const {
  zev.clear();
  strip.clear();
  std::vector<CLayoutField*> fields;
  AppendFieldsOfVariable(fields, kVariableZevLogo);
  for (const CLayoutField* f : fields) zev.push_back(f->GetRectDots());
  fields.clear();
  AppendFieldsOfVariable(fields, kVariableUvStrip);
  for (const CLayoutField* f : fields) strip.push_back(f->GetRectDots());
}

void CLabel::InsertSortedByPosition(std::vector<CLayoutField*>& list, CLayoutField* field, int orientation) const {
  auto edge = [orientation](const CLayoutField* f) {
    const Rect r = f->GetRectDots();
    return orientation == 1 ? r.left : r.top;
  };
  auto at = std::find_if(list.begin(), list.end(), [&](const CLayoutField* f) { return edge(f) > edge(field); });
  list.insert(at, field);
}

bool CLabel::ExtendLabelLength(std::int32_t millimetres) {
  if (millimetres == 0) return false;
  const MicrometreCoord d = millimetres * 1000 - m_attrs.LABEL_Y;
  if (d < 0) return true;
  CLayoutField* article = FindFieldOfVariable(kVariableArticleText);
  if (!article) return false;
  m_attrs.LABEL_Y += d;
  m_attrs.SIZE_Y += d;
  Rect stretched = article->GetFieldAttrs()->rect;
  stretched.bottom += d;
  article->SetRect(stretched);
  for (auto& f : m_fields) {
    if (f.get() == article) continue;
    Rect r = f->GetFieldAttrs()->rect;
    if (r.top + d < stretched.bottom) continue;
    f->SetRect(OffsetRect(r, Point{0, d}));
  }
  return true;
}

int CLabel::ChangeDeviceType(DeviceType type) {
  if (type == m_attrs.DEVICE_TYPE) return 0;
  std::unique_ptr<CDbLayoutFields> own;
  CDbLayoutFields* db = m_environment ? m_environment->GetFieldDatabase() : nullptr;
  if (type != kDeviceRy) {
    own = std::make_unique<CDbLayoutFields>();
    if (!LoadFieldDatabase(*own, type)) return 0;
    db = own.get();
  }
  if (!db) return 0;
  m_commands.Clear();
  int removed = 0;
  for (std::size_t i = 0; i < m_fields.size();) {
    CLayoutField& f = *m_fields[i];
    CLayoutFieldVar* old = f.GetVariable();
    CLayoutFieldVar* now = old ? db->FindVariable(old->GetVariableId(), type) : nullptr;
    if (!old) {
      ++i;
    } else if (now) {
      now->Copy(*old);
      now->SetDeviceType(type);  // the settings, not the family it came from
      f.SetVariable(now);
      ++i;
    } else {
      TakeFieldAt(i);
      ++removed;
    }
  }
  if (removed) m_fieldListChanged = true;
  m_ownDatabase = std::move(own);
  m_attrs.DEVICE_TYPE = type;
  return removed;
}

std::vector<Point> CLabel::GetGridMarks() const {
  const CDefaultAttributes& d = QelGetDefaults();
  const std::int32_t step = MicrometresToDots(d.GridWidth);
  if (IsPreviewRun() || !d.ShowGrid || step <= 0) return {};
  const Size dots = GetLabelSizeDots();
  std::vector<Point> marks;
  for (std::int32_t y = 0; y <= dots.cy; y += step)
    for (std::int32_t x = 0; x <= dots.cx; x += step) marks.push_back(Point{x, y});
  return marks;
}

void CLabel::DrawTrackers(CDrawContext* dc, CLabelView* view) {
  for (auto& f : m_fields) f->DrawTracker(dc, view);
}

void CLabel::TrackFields(const CQelTracker* dragged, int hit, const Rect* trackRect) {
  for (auto& f : m_fields) f->OnTrack(dragged, hit, trackRect);
}

void CLabel::ResetDrawnRects() {
  for (auto& f : m_fields) f->ResetDrawnRect();
}

int CLabel::HitTestTrackers(int x, int y, CLayoutField** field) const {
  for (const auto& f : m_fields) {
    const int hit = f->TrackerHitTest(x, y);
    if (hit == -1) continue;
    if (field) *field = f.get();
    return hit;
  }
  return -1;
}

bool CLabel::SetTrackerCursor(CLabelView* view, int hit) const {
  for (const auto& f : m_fields)
    if (f->SetTrackerCursor(view, hit)) return true;
  return false;
}

void CLabel::ResetTrackers(CLabelView* view) {
  for (auto& f : m_fields) f->ResetTracker(view);
}

const std::vector<std::int32_t>* CLabel::GetGuideLines(int orientation) const {
  return orientation == 1 ? &m_verticalGuides : orientation == 2 ? &m_horizontalGuides : nullptr;
}

void CLabel::MoveGuideLine(int orientation, std::int32_t to, std::int32_t from) {
  std::vector<std::int32_t>* lines = orientation == 1 ? &m_verticalGuides : orientation == 2 ? &m_horizontalGuides : nullptr;
  if (!lines) return;
  std::erase(*lines, from);
  if (to == -1) return;
  lines->insert(std::upper_bound(lines->begin(), lines->end(), to), to);
}

bool CLabel::NeedsNewDeviceLayout(const CLayoutAttrs& before) const {
  if (before.IsEqual(m_attrs)) return false;
  if (m_environment && m_environment->OnLabelAttrsChanged(m_attrs)) return true;
  // A new resolution changes every field's dots.
  return before.FONTPAGE != m_attrs.FONTPAGE || before.LABEL_X != m_attrs.LABEL_X || before.LABEL_Y != m_attrs.LABEL_Y ||
         before.DPM != m_attrs.DPM;
}

void CLabel::RedoCommands() { RunCommands(true); }
void CLabel::UndoCommands() { RunCommands(false); }

Size CLabel::GetBitmapSize() const {
  const Size dots = GetLabelSizeDots();
  return {(dots.cx + 15) / 16 * 16, dots.cy};
}

DeviceLayoutParams CLabel::GetDeviceLayoutParams(LayCreateRequest& request, Size dots) const {
  int count = 0;
  const std::uint8_t* table = m_environment ? m_environment->GetSizeTable(&count) : nullptr;
  if (!table) return DeviceLayoutParams::kNoSizeTable;
  std::uint16_t zgra = 0;
  switch (m_attrs.DEVICE_TYPE) {
    case 1: case 8: case 16: case 32: case 64: case 128: zgra = 1; break;
    case 2: case 6: zgra = 4; break;
    default: return DeviceLayoutParams::kUnknownType;
  }
  request = LayCreateRequest{};
  request.rect = GofRect{0, 0, static_cast<std::int16_t>(dots.cx), static_cast<std::int16_t>(dots.cy)};
  request.unused[2] = 4416;  // the engine's bitmap device; it does not read it
  request.zgraId = zgra;
  request.zgrCount = static_cast<std::uint16_t>(count);
  request.zgr = table;
  return DeviceLayoutParams::kOk;
}

bool CLabel::CreateDeviceLayout() {
  if (m_attrs.DEVICE_TYPE == 0) return false;
  // The engine's rectangle is 16-bit: attributes read from a file may ask for more (or for
  // nothing), and the bitmaps would no longer match the engine's.
  const Size dots = GetLabelSizeDots();
  if (dots.cx <= 0 || dots.cy <= 0 || dots.cx > INT16_MAX || dots.cy > INT16_MAX) return false;
  LayCreateRequest request{};
  if (GetDeviceLayoutParams(request, dots) != DeviceLayoutParams::kOk) return false;
  DestroyDeviceLayout();
  LayLabel* label = nullptr;
  if ((LayCreate(&request, &label) & 0xFFFF) != kGofOk || !label) return false;
  m_engineLabel = label;
  CDeviceLayoutRegistry::Built(this, m_environment);
  SelectDeviceCodePage();
  for (auto& f : m_fields) {
    f->CreateDeviceField();
    // The engine field gets the rectangle converted at the current resolution.
    f->SetRect(f->GetRect());
  }
  const Size bitmap = GetBitmapSize();
  m_fieldBitmap.Resize(bitmap.cx, bitmap.cy);
  m_composed.Resize(bitmap.cx, bitmap.cy);
  RenderFields(true);
  NotifySelectionChanged();
  return true;
}

void CLabel::SelectDeviceCodePage() const {
  if (!m_engineLabel) return;
  const DevicePlatform platform = GetDevicePlatform(m_attrs.DEVICE_TYPE);
  LaySetFontPage(m_engineLabel, platform == 2 ? 1 : platform == 8 ? 3 : 0, m_attrs.GetFontpage(false));
}

void CLabel::DestroyDeviceLayout() {
  for (auto& f : m_fields) f->DestroyDeviceField();
  if (m_engineLabel) LayDelete(m_engineLabel);
  m_engineLabel = nullptr;
  CDeviceLayoutRegistry::Dropped(this);
}

void CLabel::RenderFields(bool updateContents) {
  if (!m_engineLabel || m_composed.bits.empty()) return;
  m_composed.Clear();
  m_changedRect = Rect{0, 0, m_composed.width, m_composed.height};
  // A whole render covers what the local lookups may have missed: the grid starts afresh.
  m_gridValid = false;
  for (auto& f : m_fields) {
    if (updateContents && !f->IsHidden()) f->UpdateContent();
    if (f->RenderDeviceField() != 0) continue;  // left out; the others are still drawn
    ComposeField(*f);
  }
}

}  // namespace qel
