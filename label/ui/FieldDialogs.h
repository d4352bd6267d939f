#pragma once
// The dialogs that choose a device variable from the tree of its groups: for a new field
// ("Felderstellung", with a typed field number), for an existing field ("Feldtyp ändern",
// optionally among its own kind only) and for the view's user field button ("Benutzerfeld
// definieren").
#include <wx/dialog.h>
#include <string>
#include <cstdint>
#include <wx/treectrl.h>

#include "codes/fielddb/LayoutFieldVar.h"
#include "foundation/DeviceType.h"

class wxCheckBox;
class wxStaticText;
class CDbLayoutFields;

namespace qel {

// A field kind (LayFieldKind) as the user reads it ("Text", "Barcode" ...); empty when
// unknown.
std::u16string FieldKindText(std::int32_t kind);

class CEnterEdit;
class CLabel;
class CLayoutField;

class CDlgLayoutFieldCreation : public wxDialog {
 public:
  // With a label its variables count; without one those of the database for type.
  CDlgLayoutFieldCreation(VariableId preselect, CLabel* label, CDbLayoutFields* database, DeviceType type,
                          wxWindow* parent);

  // Walks item, its siblings and (first) their children; the item holding id is scrolled to
  // the top and selected. False when none holds it.
  virtual bool SelectVariableInTree(const wxTreeItemId& item, VariableId id);
  // The OK step (also a double click): true when a variable is selected.
  bool Confirm();

  CLayoutFieldVar* GetChosen() const { return m_chosen; }
  wxTreeCtrl* Tree() const { return m_tree; }
  CEnterEdit* NumberEdit() const { return m_number; }
  wxStaticText* TypeText() const { return m_typeText; }
  wxStaticText* LengthText() const { return m_lengthText; }
  wxStaticText* DefaultText() const { return m_defaultText; }
  // The field number typed and confirmed (Enter or leaving the edit).
  void OnNumberComplete();

 private:
  CLayoutFieldVar* Lookup(VariableId id) const;
  void OnSelectionChanged();

  CLayoutFieldVar* m_chosen = nullptr;
  CLabel* m_label;
  CDbLayoutFields* m_database;
  VariableId m_preselect;
  DeviceType m_type;
  CEnterEdit* m_number = nullptr;
  wxTreeCtrl* m_tree = nullptr;
  wxStaticText* m_typeText = nullptr;
  wxStaticText* m_lengthText = nullptr;
  wxStaticText* m_defaultText = nullptr;
};

class CDlgFieldAttr : public wxDialog {
 public:
  CDlgFieldAttr(CLabel* label, CLayoutField* field, wxWindow* parent);

  // After OK: the variable chosen; none (or the field's own) changes nothing.
  CLayoutFieldVar* GetChosen() const { return m_chosen; }
  wxTreeCtrl* Tree() const { return m_tree; }
  wxCheckBox* SameKindBox() const { return m_sameKind; }
  wxStaticText* KindText() const { return m_kindText; }
  void OnSameKindClicked();

 private:
  void OnSelectionChanged();

  CLayoutFieldVar* m_chosen = nullptr;
  CLabel* m_label;
  CLayoutField* m_field;
  wxTreeCtrl* m_tree = nullptr;
  wxCheckBox* m_sameKind = nullptr;
  wxStaticText* m_kindText = nullptr;
};

class CDlgUserButtonDefine : public wxDialog {
 public:
  CDlgUserButtonDefine(CLabel* label, VariableId id, wxWindow* parent);
  // The OK step: the selected variable's id, else the one the dialog was opened with.
  void Confirm();

  VariableId GetVariableId() const { return m_id; }
  wxTreeCtrl* Tree() const { return m_tree; }

 private:
  VariableId m_id;
  CLabel* m_label;
  wxTreeCtrl* m_tree = nullptr;
};

// The variable tree the three dialogs share.
wxTreeCtrl* NewVariableTree(wxWindow* parent);

}  // namespace qel
