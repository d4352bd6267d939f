#pragma once
// CDlgDeviceOptions: the base of the two device property dialogs ("Geräteeigenschaften").
// Each works on a copy of the device; the caller takes the copy's values after OK.
#include <wx/dialog.h>

#include "foundation/ui/WxText.h"
#include "foundation/ui/Translate.h"

namespace qel {

class CDlgDeviceOptions : public wxDialog {
 public:
  explicit CDlgDeviceOptions(wxWindow* parent)
      : wxDialog(parent, wxID_ANY, _("Geräteeigenschaften")) {}
};

// The folder part of a path, ending with its separator; empty without one.
std::u16string FolderOfPath(const std::u16string& path);

}  // namespace qel
