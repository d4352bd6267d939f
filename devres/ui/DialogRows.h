#pragma once
// Small layout helpers shared by the font and logo dialogs: labelled rows of fields, the OK
// and cancel buttons, numbers shown in fields.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/ui/DialogButtons.h"
#include "foundation/ui/WxText.h"

namespace qel::dlgrows {

inline wxString U8(const char* text) { return wxString::FromUTF8(text); }

// A label and a text field as one row of a two-column grid.
inline wxTextCtrl* AddField(wxWindow* parent, wxFlexGridSizer* grid, const char* label, long style = 0) {
  grid->Add(new wxStaticText(parent, wxID_ANY, U8(label)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  auto* edit = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, style);
  grid->Add(edit, 1, wxEXPAND);
  return edit;
}

inline wxFlexGridSizer* NewGrid() {
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  return grid;
}

inline void ShowNumber(wxTextCtrl* edit, std::int64_t number) { edit->ChangeValue(wxString::Format("%lld", static_cast<long long>(number))); }

// left runs whenever the field loses the focus.
inline void BindLeave(wxWindow* field, std::function<void()> left) {
  field->Bind(wxEVT_KILL_FOCUS, [left](wxFocusEvent& e) {
    left();
    e.Skip();
  });
}

// OK runs confirm; the dialog closes with OK when it says so.
inline void BindOk(wxDialog* dialog, std::function<bool()> confirm) {
  dialog->Bind(wxEVT_BUTTON, [dialog, confirm](wxCommandEvent&) {
    if (confirm()) dialog->EndModal(wxID_OK);
  }, wxID_OK);
}

}  // namespace qel::dlgrows
