#pragma once
// CFieldListComboBox: the field list on the "Ansicht" toolbar. It lists the fields of the
// active label by their variables' names, after a first no-selection entry, and shows the
// selected field.
#include <wx/combobox.h>

namespace qel {

class CLabel;
class CLayoutField;

class CFieldListComboBox : public wxComboBox {
 public:
  explicit CFieldListComboBox(wxWindow* parent, int id);

  // None: the no-selection entry "<Keine Selektion>".
  void AddField(CLayoutField* field);
  CLabel* GetFieldLabel() const { return m_label; }
  void SetFieldLabel(CLabel* label) { m_label = label; }
  // Selects the item of the field (none when it is not listed); true when the list holds
  // anything, the caller's enable state.
  bool SelectField(CLayoutField* field);
  // The list of label's visible fields, in list order.
  void Fill(CLabel* label);
  void Empty();
  CLayoutField* FieldAt(int index) const;

 private:
  CLabel* m_label = nullptr;
};

}  // namespace qel
