#pragma once
// CDlgVarView: the variable overview. It lists working copies of variables (number, name,
// text), lets the user edit the texts of text variables and loads or saves the texts as the
// "User defined" section of a var-list file. A copy the dialog changed carries its
// data-in-field flag as the changed mark; the caller carries those over after OK.
#include <wx/dialog.h>

#include <functional>
#include <string>
#include <vector>

#include "codes/fielddb/LayoutFieldVar.h"
#include "foundation/ProgressControl.h"

class wxCheckBox;
class wxGauge;
class wxListCtrl;
class wxTextCtrl;

namespace qel {
class CFilenameEdit;
}

namespace qel {

class CLayoutField;

class CDlgVarView : public wxDialog {
 public:
  // copies and fields borrowed; labelFilter: a label is looked at and the label-only box
  // may be ticked. Every copy's changed mark is cleared.
  CDlgVarView(wxWindow* parent, std::vector<CLayoutFieldVar*>& copies, bool labelFilter,
              const std::vector<CLayoutField*>& fields);

  void FillList();
  // Sorts by column 0 (number), 1 (name) or 2 (text), as a left click on its header does.
  void SortBy(int column, bool ascending);
  void ClickHeader(int column);
  int SortColumn() const { return m_sortColumn; }
  bool SortAscending() const { return m_ascending; }
  // The copy shown in the list line, or none.
  CLayoutFieldVar* CopyAt(long line) const;
  long LineOf(const CLayoutFieldVar* copy) const;
  void SelectLine(long line);

  // "Öffne Variablenliste" and "Speichere Variablenliste" on the path read when the dialog
  // opened; the path edit's text becomes that path on OK.
  void LoadVarList();
  void SaveVarList();
  bool Confirm();
  const std::u16string& VarListPath() const { return m_path; }

  wxListCtrl* List() const { return m_list; }
  wxTextCtrl* TextEdit() const { return m_text; }
  wxCheckBox* LabelOnlyBox() const { return m_labelOnly; }
  CFilenameEdit* PathEdit() const { return m_pathEdit; }

 private:
  void ShowSelected();
  void OnTextChanged();
  bool Shown(const CLayoutFieldVar* copy) const;
  // The progress bar shown around work on the path of the path edit.
  void WithProgress(const std::function<void(CRangeProgressControl&)>& work);

  std::vector<CLayoutFieldVar*>& m_copies;
  bool m_labelFilter;
  const std::vector<CLayoutField*>& m_fields;
  std::vector<CLayoutFieldVar*> m_lines;  // the copy of each list line
  std::vector<const CLayoutFieldVar*> m_starred;  // names shown with "*" since the last fill
  int m_sortColumn = 0;
  bool m_ascending = true;
  std::u16string m_path;
  bool m_updating = false;
  wxListCtrl* m_list = nullptr;
  wxTextCtrl* m_text = nullptr;
  wxCheckBox* m_labelOnly = nullptr;
  CFilenameEdit* m_pathEdit = nullptr;
  wxGauge* m_gauge = nullptr;
};

}  // namespace qel
