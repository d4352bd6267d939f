#pragma once
// The font conversion dialog answered as a user converting DejaVu Sans 10 pt for the first
// page alone does.
#include <wx/checkbox.h>
#include <wx/defs.h>

#include "devres/ui/DlgFontConvert.h"

namespace uitest {

inline int ConvertDejaVuSans(qel::CDlgFontConvert* d) {
  qel::ChosenFont c;
  c.font.faceName = u"DejaVu Sans";
  c.font.weight = 400;
  c.font.height = -13;
  c.sizeTenths = 100;
  d->SetChosenFont(c);
  for (int i = 1; i < 5; ++i) d->PageBox(i)->SetValue(false);
  return d->Confirm() ? wxID_OK : wxID_CANCEL;
}

}  // namespace uitest
