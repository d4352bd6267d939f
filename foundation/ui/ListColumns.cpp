#include "foundation/ui/ListColumns.h"

namespace qel {

void FitListColumns(wxListCtrl* list, int first, int least) {
  if (!list) return;
  for (int c = first; c < list->GetColumnCount(); ++c) {
    // The larger of the title's and the widest text's width.
    list->SetColumnWidth(c, wxLIST_AUTOSIZE_USEHEADER);
    if (list->GetColumnWidth(c) < least) list->SetColumnWidth(c, least);
  }
}

}  // namespace qel
