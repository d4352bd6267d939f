// The fillers of CUtilsDlgItems that work on wx controls.
#include <wx/ctrlsub.h>
#include <wx/treectrl.h>

#include "foundation/UtilsDlgItems.h"
#include "foundation/VersionInfo.h"
#include "foundation/ui/DlgItemsFillSupport.h"
#include "foundation/ui/WxText.h"

namespace qel {

using namespace dlgitems;

std::int64_t CUtilsDlgItems::ItemNumber(const wxItemContainer* combo, int index) {
  if (!combo || index < 0 || static_cast<unsigned>(index) >= combo->GetCount() || !combo->HasClientUntypedData())
    return -1;
  return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(combo->GetClientData(static_cast<unsigned>(index))));
}

std::int64_t CUtilsDlgItems::SelectedNumber(const wxItemContainer* combo) {
  return combo ? ItemNumber(combo, combo->GetSelection()) : -1;
}

std::int64_t CUtilsDlgItems::TreeItemNumber(const wxTreeCtrl* tree, const wxTreeItemId& item) {
  if (!tree || !item.IsOk()) return 0;
  const auto* data = dynamic_cast<const CItemNumber*>(tree->GetItemData(item));
  return data ? data->number : 0;
}

bool CUtilsDlgItems::FillDotsPerMeterCombo(wxItemContainer* combo, std::int32_t dotsPerMetre) {
  if (!combo) return false;
  combo->Clear();
  const auto entries = DotsPerMeterEntries();
  Append(combo, entries);
  // Selected by its text, as the list shows it; an unknown resolution shows 8 dots.
  std::u16string text = u"8 Dots / mm";
  for (const auto& e : entries)
    if (e.data == dotsPerMetre) text = e.text;
  const int index = combo->FindString(ToWx(text), true);
  if (index == wxNOT_FOUND) return false;
  combo->SetSelection(index);
  return true;
}

bool CUtilsDlgItems::FillLabelNumberCombo(wxItemContainer* combo, DeviceType deviceType, std::int32_t number) {
  if (!combo) return false;
  Append(combo, LabelNumberEntries(deviceType));
  SelectFirstThenNumber(combo, number);
  return true;
}

void CUtilsDlgItems::FillApplicationCombo(wxItemContainer* combo, std::int32_t code) {
  if (!combo) return;
  Append(combo, ApplicationEntries());
  SelectFirstThenNumber(combo, (code >> 4) & 0x0F);
}

void CUtilsDlgItems::FillRegistrationFunctionCombo(wxItemContainer* combo, std::int32_t code) {
  if (!combo) return;
  Append(combo, RegistrationFunctionEntries());
  SelectFirstThenNumber(combo, code & 0x0F);
}

std::int32_t CUtilsDlgItems::GetRegistrationCode(const wxItemContainer* applicationCombo,
                                                  const wxItemContainer* functionCombo) {
  if (!applicationCombo || !functionCombo) return 0;
  return MakeRegistrationCode(SelectedNumber(applicationCombo), SelectedNumber(functionCombo));
}

std::int32_t CUtilsDlgItems::FillLanguageList(wxItemContainer* listBox, const std::vector<LanguageLibrary>& libraries,
                                              const std::u16string& current) {
  if (!listBox) return -1;
  listBox->Clear();
  for (std::size_t i = 0; i < libraries.size(); ++i)
    listBox->Append(ToWx(libraries[i].name), reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
  const std::int32_t selected = SelectLanguageEntry(libraries, current, UserDefaultLanguage());
  if (selected >= 0) listBox->SetSelection(selected);
  return selected;
}

}  // namespace qel
