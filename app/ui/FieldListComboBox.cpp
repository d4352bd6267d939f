/*
 * Fills a read-only combo box from a label and maps its items back to layout fields. An item
 * carries its field pointer as client data, so two fields with the same variable name stay
 * distinct. The pointers are borrowed: Fill or Empty has to run before the label's fields are
 * deleted.
 */
#include "app/ui/FieldListComboBox.h"

#include <vector>

#include "codes/fielddb/LayoutFieldVar.h"
#include "foundation/ui/WxText.h"
#include "label/Label.h"
#include "label/LayoutField.h"

namespace qel {

CFieldListComboBox::CFieldListComboBox(wxWindow* parent, int id)
    : wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxSize(200, -1), 0, nullptr, wxCB_READONLY) {}

void CFieldListComboBox::AddField(CLayoutField* field) {
  if (!field) {
    Append("<" + QelText(1152) + ">", static_cast<void*>(nullptr));
    return;
  }
  const CLayoutFieldVar* var = field->GetVariable();
  Append(var ? ToWx(var->GetName()) : wxString(), static_cast<void*>(field));
}

bool CFieldListComboBox::SelectField(CLayoutField* field) {
  // A null or unlisted field leaves wxNOT_FOUND, which clears the selection.
  int found = wxNOT_FOUND;
  for (unsigned i = 0; i < GetCount(); ++i)
    if (field && GetClientData(i) == field) found = static_cast<int>(i);
  SetSelection(found);
  return GetCount() > 0;
}

void CFieldListComboBox::Fill(CLabel* label) {
  Clear();
  m_label = label;
  if (!label) return;
  AddField(nullptr);
  std::vector<CLayoutField*> fields;
  label->GetFieldList(fields, false, false);
  for (CLayoutField* f : fields) AddField(f);
}

void CFieldListComboBox::Empty() {
  Clear();
  m_label = nullptr;
}

// An index of -1 gives null, as does the no-selection entry at index 0.
CLayoutField* CFieldListComboBox::FieldAt(int index) const {
  if (index < 0 || index >= static_cast<int>(GetCount())) return nullptr;
  return static_cast<CLayoutField*>(GetClientData(static_cast<unsigned>(index)));
}

}  // namespace qel
