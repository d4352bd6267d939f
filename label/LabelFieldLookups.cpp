// The label's lookups over its field list, so that an edit of one field costs the same on a
// label of ten fields as on one of a thousand: each field's place in the list, the fields of
// a variable, the selected fields and the fields by where they lie. Each lookup only names
// candidates; the answer is checked against the list itself and given in list order.
#include <algorithm>

#include "label/Label.h"

namespace qel {

namespace {

bool IsBoundTo(const CLayoutField& f, VariableId id) { return f.GetVariable() && f.GetVariable()->GetVariableId() == id; }

}  // namespace

int CLabel::GetFieldIndex(const CLayoutField* field) const {
  if (!field) return -1;
  // The pointer is compared, never followed: it may name a field deleted long ago.
  const auto held = [this, field](std::size_t at) { return at < m_fields.size() && m_fields[at].get() == field; };
  auto it = m_positions.find(field);
  if (it != m_positions.end() && it->second < m_positionsFrom && held(it->second)) return static_cast<int>(it->second);
  if (m_positionsFrom < m_fields.size()) {
    for (std::size_t i = m_positionsFrom; i < m_fields.size(); ++i) m_positions[m_fields[i].get()] = i;
    m_positionsFrom = m_fields.size();
    it = m_positions.find(field);
  }
  return it != m_positions.end() && held(it->second) ? static_cast<int>(it->second) : -1;
}

void CLabel::PlaceField(std::size_t at, std::unique_ptr<CLayoutField> field) {
  CLayoutField* f = field.get();
  at = std::min(at, m_fields.size());
  m_fields.insert(m_fields.begin() + static_cast<std::ptrdiff_t>(at), std::move(field));
  m_positionsFrom = std::min(m_positionsFrom, at);
  if (f->GetVariable()) m_byVariable[f->GetVariable()->GetVariableId()].push_back(f);
  if (f->IsSelected()) m_selected.insert(f);
  if (m_gridValid) m_grid.Enter(f, f->GetRectDots());
}

std::unique_ptr<CLayoutField> CLabel::TakeFieldAt(std::size_t at) {
  std::unique_ptr<CLayoutField> f = std::move(m_fields[at]);
  m_fields.erase(m_fields.begin() + static_cast<std::ptrdiff_t>(at));
  m_positionsFrom = std::min(m_positionsFrom, at);
  ForgetField(f.get());
  return f;
}

void CLabel::ForgetField(const CLayoutField* field) {
  m_positions.erase(field);
  m_selected.erase(field);
  m_grid.Remove(field);
  if (!field->GetVariable()) return;
  auto it = m_byVariable.find(field->GetVariable()->GetVariableId());
  if (it != m_byVariable.end()) std::erase(it->second, field);
}

void CLabel::SortByPosition(std::vector<CLayoutField*>& fields) const {
  std::vector<std::size_t> at;
  at.reserve(fields.size());
  for (const CLayoutField* f : fields)
    if (const int i = GetFieldIndex(f); i >= 0) at.push_back(static_cast<std::size_t>(i));
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  fields.clear();
  for (std::size_t i : at) fields.push_back(m_fields[i].get());
}

void CLabel::AppendFieldsOfVariable(std::vector<CLayoutField*>& list, VariableId id) const {
  auto it = m_byVariable.find(id);
  if (it == m_byVariable.end() || it->second.empty()) return;
  std::vector<CLayoutField*> found;
  for (const CLayoutField* f : it->second)
    if (const int i = GetFieldIndex(f); i >= 0) found.push_back(m_fields[static_cast<std::size_t>(i)].get());
  SortByPosition(found);
  // What is no longer in the list leaves the lookup.
  it->second.assign(found.begin(), found.end());
  for (CLayoutField* f : found)
    if (!f->IsHidden() && IsBoundTo(*f, id)) list.push_back(f);
}

std::vector<CLayoutField*> CLabel::SelectedFields() const {
  std::vector<CLayoutField*> list;
  for (const CLayoutField* f : m_selected)
    if (const int i = GetFieldIndex(f); i >= 0 && m_fields[static_cast<std::size_t>(i)]->IsSelected())
      list.push_back(m_fields[static_cast<std::size_t>(i)].get());
  SortByPosition(list);
  if (list.size() != m_selected.size()) m_selected = std::unordered_set<const CLayoutField*>(list.begin(), list.end());
  return list;
}

void CLabel::OnFieldSelectionChanged(CLayoutField& field) {
  if (field.IsSelected()) m_selected.insert(&field);
}

void CLabel::OnFieldRectChanged(CLayoutField& field) {
  if (!m_gridValid) return;
  // Many fields moved at once (a new resolution, a turned label): built again whole.
  if (m_moved.size() > m_fields.size()) {
    m_gridValid = false;
    m_moved.clear();
    return;
  }
  m_moved.push_back(&field);
}

void CLabel::RebuildGrid() const {
  m_grid.Reset(GetLabelSizeDots());
  for (const auto& f : m_fields) m_grid.Enter(f.get(), f->GetRectDots());
  m_moved.clear();
  m_gridDpm = m_attrs.DPM;
  m_gridLabelX = m_attrs.LABEL_X;
  m_gridLabelY = m_attrs.LABEL_Y;
  m_gridValid = true;
}

std::vector<CLayoutField*> CLabel::GetFieldsOverlapping(const Rect& dots) const {
  // Every dot rectangle changes with the resolution and the label's size.
  if (!m_gridValid || m_gridDpm != m_attrs.DPM || m_gridLabelX != m_attrs.LABEL_X || m_gridLabelY != m_attrs.LABEL_Y) {
    RebuildGrid();
  } else {
    for (CLayoutField* f : m_moved)
      if (GetFieldIndex(f) >= 0) m_grid.Enter(f, f->GetRectDots());
    m_moved.clear();
  }
  std::vector<CLayoutField*> hits;
  m_grid.Query(dots, hits);
  SortByPosition(hits);
  std::erase_if(hits, [&dots](const CLayoutField* f) {
    return f->IsHidden() || IsRectEmpty(IntersectRects(f->GetRectDots(), dots));
  });
  return hits;
}

}  // namespace qel
