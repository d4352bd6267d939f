// Copying the selected fields of a label through the clipboard and pasting them back.
#include <algorithm>

#include "foundation/Archive.h"
#include "label/Clipboard.h"
#include "label/Label.h"
#include "label/LabelArchive.h"
#include "label/LayoutFieldFactory.h"
#include "label/VariableRollback.h"

namespace qel {

namespace {

bool KeepsDataInField(const CLayoutField& field) {
  const CLayoutFieldVar* v = field.GetVariable();
  return v && v->GetDataInField() != 0;
}

}  // namespace

Rect CLabel::ClipRectToLabel(const Rect& micrometres) const {
  const Rect label{0, 0, m_attrs.LABEL_X, m_attrs.LABEL_Y};
  if (IsRectEmpty(label)) return {};
  const Rect r = NormalizedRect(micrometres);
  const Rect inside = IntersectRects(r, label);
  if (!IsRectEmpty(inside)) return inside;
  // Wholly outside: the size it had, at most the label's and at least a dot, at the nearest
  // place inside. Sixty-four bits: the corners may come from anywhere.
  const std::int64_t minimum = std::max<std::int64_t>(DotsToMicrometres(1), 1);
  const auto fit = [minimum](std::int64_t from, std::int64_t to, std::int64_t limit, std::int32_t& lo,
                             std::int32_t& hi) {
    const std::int64_t size = std::min(std::max(to - from, minimum), limit);
    const std::int64_t at = std::clamp<std::int64_t>(from, 0, limit - size);
    lo = static_cast<std::int32_t>(at);
    hi = static_cast<std::int32_t>(at + size);
  };
  Rect out;
  fit(r.left, r.right, label.right, out.left, out.right);
  fit(r.top, r.bottom, label.bottom, out.top, out.bottom);
  return out;
}

void CLabel::ClipFieldsToLabel() {
  for (auto& f : m_fields) {
    if (f->IsHidden()) continue;
    const Rect clipped = ClipRectToLabel(f->GetFieldAttrs()->rect);
    if (clipped != f->GetFieldAttrs()->rect) f->SetRect(clipped);
  }
}

bool CLabel::CopySelection(CArchive& ar) {
  if (ar.IsLoading()) return PasteSelection(ar);
  WriteSelection(ar);
  return ar.IsOk();
}

void CLabel::WriteSelection(CArchive& ar) {
  std::vector<CLayoutField*> selected = SelectedFields();
  std::reverse(selected.begin(), selected.end());
  ar.WriteInt32(static_cast<std::int32_t>(selected.size()));
  for (CLayoutField* f : selected) {
    ar.WriteInt32(f->GetVariable() ? f->GetVariable()->GetVariableId() : 0);
    const Rect r = f->GetRect();
    for (std::int32_t v : {r.left, r.top, r.right, r.bottom}) ar.WriteInt32(v);
    f->GetFieldAttrs()->Serialize(ar);
    // The program's own form, not the labels' archive versions: the two labels may have been
    // read from files of different versions, and the reader must take what was written.
    if (KeepsDataInField(*f)) f->SerializeData(kLabelArchiveVersion, ar);
  }
}

bool CLabel::PasteSelection(CArchive& ar) {
  std::int32_t count = 0;
  if (!ar.ReadInt32(count)) return false;
  // The record may come from another process: every field takes at least its fixed part.
  if (count < 0 || static_cast<std::size_t>(count) > ar.GetRemaining() / kLabelArchiveMinFieldBytes) return false;

  std::vector<std::unique_ptr<CLayoutField>> read;
  CVariableRollback rollback;
  const auto refuse = [&rollback] {
    rollback.Restore();
    return false;
  };
  bool complete = true;
  for (std::int32_t i = 0; i < count; ++i) {
    VariableId id = 0;
    Rect r;
    if (!ar.ReadInt32(id) || !ar.ReadInt32(r.left) || !ar.ReadInt32(r.top) || !ar.ReadInt32(r.right) ||
        !ar.ReadInt32(r.bottom))
      return refuse();
    std::unique_ptr<CLayoutField> field =
        FindVariable(id) ? CLayoutFieldFactory::CreateField(this, id, ClipRectToLabel(r)) : nullptr;
    if (!field) {
      // Its attributes and data cannot be told from the next record's.
      complete = false;
      break;
    }
    CLayoutFieldAttrs attrs;
    if (!attrs.Serialize(ar)) return refuse();
    field->ApplyAttrs(&attrs);
    rollback.Keep(field->GetVariable());
    if (KeepsDataInField(*field) && !field->SerializeData(kLabelArchiveVersion, ar)) return refuse();
    read.push_back(std::move(field));
  }
  if (read.empty()) return complete;

  SelectAll(false);
  for (auto& field : read) {
    CLayoutField* f = field.get();
    if (f->GetTracker()) f->GetTracker()->SetListener(this);
    f->UpdateContent();
    PlaceField(0, std::move(field));
    SelectField(f, true);
  }
  KeepTtiFieldsLowest();
  m_fieldListChanged = true;
  // Not undoable, but a change all the same: closing must not lose it unasked.
  if (m_document) m_document->SetModified(true);
  RenderFields(false);
  NotifySelectionChanged();
  if (GetLabelHost()) GetLabelHost()->UpdateAllLabelViews();
  else if (m_document) m_document->UpdateAllViews();
  return complete;
}

bool CLabel::CopySelectionToClipboard(CClipboard& clipboard) {
  if (!GetFirstSelectedField()) return false;
  CArchive ar;
  WriteSelection(ar);
  return ar.IsOk() && clipboard.SetData(kLabelFieldsClipboardFormat, ar.TakeBuffer());
}

bool CLabel::PasteFromClipboard(CClipboard& clipboard) {
  std::vector<std::uint8_t> bytes;
  if (!clipboard.GetData(kLabelFieldsClipboardFormat, bytes)) return false;
  CArchive ar(bytes);
  return PasteSelection(ar);
}

}  // namespace qel
