#pragma once
// What the fillers of CUtilsDlgItems share: the number a tree item or list entry carries.
#include <wx/ctrlsub.h>
#include <wx/treectrl.h>

#include <cstdint>
#include <vector>

#include "foundation/UtilsDlgItems.h"
#include "foundation/ui/WxText.h"

namespace qel::dlgitems {

class CItemNumber : public wxTreeItemData {
 public:
  explicit CItemNumber(std::int64_t number) : number(number) {}
  std::int64_t number;
};

inline void Append(wxItemContainer* combo, const std::vector<DlgItemEntry>& entries) {
  for (const auto& e : entries) combo->Append(ToWx(e.text), reinterpret_cast<void*>(static_cast<std::intptr_t>(e.data)));
}

// The first entry whose number is data; -1 for none.
inline int FindNumber(const wxItemContainer* combo, std::int64_t data) {
  for (unsigned i = 0; i < combo->GetCount(); ++i)
    if (CUtilsDlgItems::ItemNumber(combo, static_cast<int>(i)) == data) return static_cast<int>(i);
  return -1;
}

inline void SelectFirstThenNumber(wxItemContainer* combo, std::int64_t data) {
  if (combo->GetCount() == 0) return;
  combo->SetSelection(0);
  if (const int i = FindNumber(combo, data); i >= 0) combo->SetSelection(i);
}


}  // namespace qel::dlgitems
