#pragma once
// Columns of a report list as wide as their title and their widest text, so that nothing a
// list shows is cut.
#include <wx/listctrl.h>

namespace qel {

// Columns from `first` on; none narrower than `least` pixels.
void FitListColumns(wxListCtrl* list, int first = 0, int least = 0);

}  // namespace qel
