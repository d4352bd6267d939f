#pragma once
// CDlgCodestructureRy: the code-structure dialog of Ry fields ("Codestrukturen"): up to
// three device variables placed at fixed positions inside a code of fixed length, the code
// string rebuilt from the label's variable texts while the user types. The editing itself
// is CCodeStructureRyEditing.
#include <wx/dialog.h>

#include <array>
#include <functional>

#include "devres/codestructures/CodeStructureRyEditing.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

namespace qel {

class CDlgCodestructureRy : public wxDialog {
 public:
  CDlgCodestructureRy(wxWindow* parent, CCsManager* manager, CCedListFieldData* contents,
                      const CCodeFieldData& field);

  bool GetResult(CCodeStructure* out) const { return m_edit.GetResult(out); }
  CCodeStructureRyEditing& Editing() { return m_edit; }

  void NewStructure();
  void RenameStructure();
  // The variable of a line chosen ("..."), preset with its ZDF number.
  void ChooseVariable(int line);

  // Picks a variable of the combination's field database; the default asks in a list.
  using VariableChooser = std::function<bool(std::int32_t preselect, std::int32_t& chosen)>;
  void SetVariableChooser(VariableChooser chooser) { m_chooser = std::move(chooser); }

  struct LineControls {
    wxCheckBox* on = nullptr;
    wxTextCtrl *zdf = nullptr, *start = nullptr, *decades = nullptr, *content = nullptr;
    wxButton* choose = nullptr;
  };
  const LineControls& Line(int i) const { return m_lines[i]; }
  wxChoice* StructureChoice() const { return m_structures; }
  wxChoice* TypeChoice() const { return m_type; }
  wxTextCtrl* CodeLength() const { return m_length; }
  wxTextCtrl* CodeString() const { return m_code; }

 private:
  // typing: the control whose text the user is changing, left as it is.
  void ShowControls(const wxWindow* typing = nullptr);
  void FillStructures(std::int32_t number);
  bool DefaultChooser(std::int32_t preselect, std::int32_t& chosen);

  CCodeStructureRyEditing m_edit;
  VariableChooser m_chooser;
  bool m_showing = false;
  wxChoice *m_structures = nullptr, *m_type = nullptr;
  std::array<LineControls, 3> m_lines;
  wxTextCtrl *m_length = nullptr, *m_code = nullptr;
};

}  // namespace qel
