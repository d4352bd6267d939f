#pragma once
// CDlgUserHint: a hint with OK and an optional check box ("do not show again"). The result
// word: 1 closed without an answer, else 2 for OK plus 4 when the box is ticked.
#include <wx/dialog.h>

#include <string>

class wxCheckBox;

namespace qel {

class CDlgUserHint : public wxDialog {
 public:
  // An empty checkText shows no check box.
  CDlgUserHint(wxWindow* parent, const std::u16string& hint, const std::u16string& checkText);

  void SetInitialCheck(bool checked);
  int GetResult() const { return m_result; }
  wxCheckBox* GetCheckBox() const { return m_check; }

 private:
  wxCheckBox* m_check = nullptr;
  int m_result = 1;
};

}  // namespace qel
