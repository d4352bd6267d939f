#pragma once
// Short-lived editors that a report list opens over one of its cells: CInPlaceEdit for free
// text, CInPlaceList for a fixed choice. Each ends on losing the focus, Enter or Escape and
// reports to its list with an end-of-label-edit event (cancelled after Escape); the window
// then destroys itself, and with it the object.
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <string>
#include <string_view>
#include <vector>

class wxListCtrl;

namespace qel {

// What the text editor asks of the window it edits for.
class CInPlaceEditOwner {
 public:
  virtual ~CInPlaceEditOwner() = default;
  // Whether the one-character text may be typed.
  virtual bool IsAllowedCellText(std::u16string_view text) = 0;
  // Told after every accepted character, with the editor's whole text.
  virtual void OnCellTextChanged(int item, int subItem, std::u16string_view text) = 0;
};

class CInPlaceEdit : public wxTextCtrl {
 public:
  // Created as a child of the list's item window; owner may be null.
  CInPlaceEdit(wxListCtrl* list, wxWindow* parent, const wxRect& rect, long style, int item, int subItem,
               const wxString& text, int maxLength, CInPlaceEditOwner* owner);

  int GetItem() const { return m_item; }
  int GetSubItem() const { return m_subItem; }
  // A typed character as the keyboard delivers it.
  void TypeChar(wxChar c);
  // Ends the edit: reports the text (none when cancelled) once, then goes.
  void Finish(bool cancelled);

 private:
  void OnCharHook(wxKeyEvent& e);
  void OnChar(wxKeyEvent& e);
  void OnKillFocus(wxFocusEvent& e);
  void Widen();

  wxListCtrl* m_list;
  int m_item, m_subItem;
  CInPlaceEditOwner* m_owner;
  wxString m_initial;
  bool m_finished = false;
};

class CInPlaceList : public wxComboBox {
 public:
  CInPlaceList(wxListCtrl* list, wxWindow* parent, const wxRect& rect, int item, int subItem,
               const std::vector<std::u16string>& choices, int selected);

  int GetItem() const { return m_item; }
  int GetSubItem() const { return m_subItem; }
  void Finish(bool cancelled);

 private:
  void OnCharHook(wxKeyEvent& e);
  void OnKillFocus(wxFocusEvent& e);

  wxListCtrl* m_list;
  int m_item, m_subItem;
  bool m_dropped = false;
  bool m_finished = false;
};

}  // namespace qel
