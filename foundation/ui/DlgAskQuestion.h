#pragma once
// CDlgAskQuestion: a question with "Ja", "Nein", "Abbrechen" and up to two check boxes. The
// result word: 1 closed without an answer; "Ja" 2, "Nein" 0; plus 4 and 8 for the ticked
// boxes.
#include <wx/dialog.h>

#include <string>

class wxButton;
class wxCheckBox;
class wxStaticText;

namespace qel {

class CDlgAskQuestion : public wxDialog {
 public:
  // standardChecks: the boxes "Und nicht mehr fragen!" and "Automatisch ID ändern".
  CDlgAskQuestion(wxWindow* parent, bool standardChecks);

  // Set before ShowModal; an empty text hides its box.
  void SetQuestion(const std::u16string& text);
  void SetCheck(int index, const std::u16string& text, bool checked);
  int GetResult() const { return m_result; }

  wxStaticText* GetQuestionText() const { return m_question; }
  wxButton* GetYesButton() const { return m_yes; }
  wxButton* GetNoButton() const { return m_no; }
  wxCheckBox* GetCheckBox(int index) const { return m_checks[index]; }

 private:
  void Answer(bool yes);

  wxStaticText* m_question = nullptr;
  wxCheckBox* m_checks[2] = {nullptr, nullptr};
  wxButton* m_yes = nullptr;
  wxButton* m_no = nullptr;
  int m_result = 1;
};

}  // namespace qel
