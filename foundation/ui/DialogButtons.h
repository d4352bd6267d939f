#pragma once
// The "OK" and "Abbrechen" row at the bottom right of a dialog.
#include <wx/button.h>
#include <wx/sizer.h>
#include "foundation/ui/Translate.h"

namespace qel {

// Adds the row to the dialog's top sizer; the OK button (the default) is returned.
inline wxButton* AddOkCancelRow(wxWindow* dialog, wxSizer* top) {
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(dialog, wxID_OK, "OK");
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(dialog, wxID_CANCEL, _("Abbrechen")));
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  return ok;
}

}  // namespace qel
