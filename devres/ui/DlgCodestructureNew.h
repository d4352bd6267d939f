#pragma once
// CDlgCodestructureNew: the name and origin of a new project structure of a code field, or
// the new name of an existing one (rename mode). It only asks; the editor makes, numbers and
// stores the structure. The code type chosen for an empty structure is remembered.
#include <wx/dialog.h>

#include <cstdint>
#include <string>

#include "devres/codestructures/CodeStructureEditing.h"

class wxChoice;
class wxRadioButton;
class wxTextCtrl;
class CCsManager;

namespace qel {

class CDlgCodestructureNew : public wxDialog {
 public:
  CDlgCodestructureNew(wxWindow* parent, CCsManager* manager, std::int32_t codeField, std::int32_t current,
                       bool rename = false);

  // Rename mode: only the name can be changed.
  int RunRename();
  // After OK: the name, the choice, the source number and the code type.
  const CsNewStructureAnswer& GetAnswer() const { return m_answer; }

  // As the OK button: false (message 1031 in new mode) keeps the dialog open.
  bool Confirm();

  wxTextCtrl* NameEdit() const { return m_name; }
  wxRadioButton* StandardButton() const { return m_copyStandard; }
  wxRadioButton* CopyButton() const { return m_copyThis; }
  wxRadioButton* EmptyButton() const { return m_empty; }
  wxChoice* StructureChoice() const { return m_structures; }
  wxChoice* TypeChoice() const { return m_types; }

 private:
  void Init();
  void UpdateLists();

  CCsManager* m_manager;
  std::int32_t m_codeField, m_current;
  bool m_rename;
  CsNewStructureAnswer m_answer;
  wxTextCtrl* m_name = nullptr;
  wxRadioButton *m_copyStandard = nullptr, *m_copyThis = nullptr, *m_empty = nullptr;
  wxChoice *m_structures = nullptr, *m_types = nullptr;
};

// The dialog in new mode for the code field's structure `current`; false when cancelled.
bool AskNewCodeStructure(wxWindow* parent, CCsManager* manager, std::int32_t codeField, std::int32_t current,
                         CsNewStructureAnswer& answer);
// The dialog in rename mode; on OK the items of the structure in `structures` take the new
// name. False when cancelled.
bool AskCodeStructureName(wxWindow* parent, CCsManager* manager, std::int32_t codeField, std::int32_t number,
                          wxChoice* structures, std::u16string& name);

}  // namespace qel
