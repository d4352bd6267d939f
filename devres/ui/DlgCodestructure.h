#pragma once
// CDlgCodestructure: the code-structure editor of one code field ("Codestrukturen"). The
// user chooses the field's structure, makes and renames project structures and edits their
// lines in place; the code is built continuously and its state shown. The editing itself is
// CCodeStructureEditing; this window shows it and passes the user's input on.
#include <wx/dialog.h>

#include "devres/ui/CedListCtrl.h"
#include "devres/codestructures/CodeStructureEditing.h"

class wxButton;
class wxChoice;
class wxRadioButton;
class wxStaticText;

namespace qel {

class CDlgCodestructure : public wxDialog, public CCedListOwner {
 public:
  CDlgCodestructure(wxWindow* parent, CCsManager* manager, CCedListFieldData* contents,
                    const CCodeFieldData& field);

  bool GetResult(CCodeStructure* out) const { return m_edit.GetResult(out); }
  CCodeStructureEditing& Editing() { return m_edit; }

  // The list's owner.
  int GetCellEditInfo(int row, int column, std::vector<std::u16string>& names, int& selected,
                      int& maxLength) override;
  void OnCellChanged(int row, int column, std::u16string_view text) override;
  void AppendLine() override;
  bool IsAllowedCellText(std::u16string_view text) override;
  void OnCellTextChanged(int item, int subItem, std::u16string_view text) override;

  // The commands of the buttons.
  void NewStructure();
  void RenameStructure();
  void DeleteLine();
  void MoveLineUp();
  void MoveLineDown();
  void StructureChosen();
  void TypeChosen();
  // As the OK button: false keeps the dialog open.
  bool Confirm();

  // The controls, for tests.
  wxChoice* StructureChoice() const { return m_structures; }
  wxChoice* TypeChoice() const { return m_type; }
  wxChoice* LinearChoice() const { return m_linear; }
  wxRadioButton* FirstPartButton() const { return m_part1; }
  wxRadioButton* SecondPartButton() const { return m_part2; }
  CCedListCtrl* Lines() const { return m_list; }
  wxStaticText* Status() const { return m_status; }
  wxStaticText* AiDescription() const { return m_aiText; }
  wxStaticText* AiFormat() const { return m_aiFormat; }
  wxButton* NewButton() const { return m_new; }
  wxButton* RenameButton() const { return m_rename; }
  wxButton* AppendButton() const { return m_append; }
  wxButton* DeleteButton() const { return m_delete; }
  wxButton* UpButton() const { return m_up; }
  wxButton* DownButton() const { return m_down; }

 private:
  void ShowView();
  void FillStructures(std::int32_t number);

  CCodeStructureEditing m_edit;
  wxChoice *m_structures = nullptr, *m_type = nullptr, *m_linear = nullptr;
  wxRadioButton *m_part1 = nullptr, *m_part2 = nullptr;
  CCedListCtrl* m_list = nullptr;
  wxStaticText *m_status = nullptr, *m_aiText = nullptr, *m_aiFormat = nullptr;
  wxButton *m_new = nullptr, *m_rename = nullptr, *m_append = nullptr, *m_delete = nullptr, *m_up = nullptr,
           *m_down = nullptr;
};

}  // namespace qel
