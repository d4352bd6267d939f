#pragma once
// The edit controls the dialogs put in place of plain ones: a path edit, an edit that says
// when its input is complete, a numeric edit and a combo box that completes typed text.
#include <wx/combobox.h>
#include <wx/event.h>
#include <wx/textcompleter.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <string>

#include "foundation/EditRules.h"

namespace qel {

// Sent to the parent (synchronously) by a CEnterEdit when Enter is pressed in it or it loses
// the focus; the event's id is the control's, its object the control.
wxDECLARE_EVENT(QEL_EVT_EDIT_COMPLETE, wxCommandEvent);

// Fills the numeric edits' separator and sign from the user's locale; call once at start.
void InitNumericLocaleFromSystem();

// The file system's names that continue a typed path: the entries of its folder whose names
// start with its last part, folders with their slash. Hidden entries only once a dot is typed;
// a folder of many entries gives its first ones (the toolkit asks again with every key).
class CPathCompleter : public wxTextCompleterSimple {
 public:
  void GetCompletions(const wxString& prefix, wxArrayString& res) override;
};

// A file or folder path, shown shortened to the width while the control has no focus.
// Enter and Escape do nothing in it (the dialog neither closes nor presses its default).
class CFilenameEdit : public wxTextCtrl {
 public:
  CFilenameEdit(wxWindow* parent, wxWindowID id, long style = 0);
  virtual void SetPath(const std::u16string& path, bool removeTrailingSlash = false);
  virtual void UpdatePathText();
  // The path set, or typed by the user once the control lost the focus.
  const std::u16string& GetPath() const { return m_path; }

 private:
  void OnSetFocus(wxFocusEvent& event);
  void OnKillFocus(wxFocusEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnSize(wxSizeEvent& event);

  std::u16string m_path;
  bool m_showingFull = false;
};

// Reports QEL_EVT_EDIT_COMPLETE on Enter (not inserted) and on focus loss; Enter and Escape
// stay in the control instead of reaching the dialog.
class CEnterEdit : public wxTextCtrl {
 public:
  CEnterEdit(wxWindow* parent, wxWindowID id, const wxString& value = wxString(), long style = 0);

 private:
  void Complete();
  void OnCharHook(wxKeyEvent& event);
  void OnKillFocus(wxFocusEvent& event);
};

// Takes only a number in the user's locale: digits, one separator with at most the allowed
// decimals, a leading sign when negatives are allowed. Refused keys beep.
class CNumericEdit : public wxTextCtrl {
 public:
  CNumericEdit(wxWindow* parent, wxWindowID id, const wxString& value = wxString(), long style = 0);
  void SetAllowNegative(bool allow) { m_allowNegative = allow; }
  void SetDecimals(std::uint16_t decimals) { m_decimals = decimals; }
  bool GetAllowNegative() const { return m_allowNegative; }
  std::uint16_t GetDecimals() const { return m_decimals; }
  // The numeric prefix of the clipboard's text; empty without text.
  std::u16string GetClipboardNumber() const;
  // Pastes number as the paste command would (exposed for callers that own the clipboard text).
  void PasteNumber(const std::u16string& number);

 private:
  NumericEditState State() const;
  void OnKeyDown(wxKeyEvent& event);
  void OnChar(wxKeyEvent& event);
  void OnPaste(wxClipboardTextEvent& event);

  bool m_allowNegative = true;
  std::uint16_t m_decimals = 6;
};

// A drop-down combo box whose typed text is completed from its list (the completed part
// selected); on leaving it the best matching entry is chosen. Enter moves the focus on.
class CComboCompletion : public wxComboBox {
 public:
  CComboCompletion(wxWindow* parent, wxWindowID id, long style = 0);
  // The selected index; 0 when nothing is selected but the list has entries.
  virtual int GetSelectedIndex() const;

 private:
  void OnCharHook(wxKeyEvent& event);
  void OnText(wxCommandEvent& event);
  void OnKillFocus(wxFocusEvent& event);
  std::vector<std::u16string> Entries() const;

  bool m_complete = true;
  bool m_inCompletion = false;
};

}  // namespace qel
