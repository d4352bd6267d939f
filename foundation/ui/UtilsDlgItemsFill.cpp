// The fillers of CUtilsDlgItems that work on wx controls.
#include <wx/ctrlsub.h>
#include <wx/treectrl.h>

#include <functional>

#include "codes/fielddb/LayoutFieldVar.h"
#include "codes/fielddb/VarFieldGroup.h"
#include "foundation/UtilsDlgItems.h"
#include "foundation/VersionInfo.h"
#include "foundation/ui/WxText.h"
#include "label/FontpageNames.h"
#include "label/Label.h"

namespace qel {
namespace {

class CItemNumber : public wxTreeItemData {
 public:
  explicit CItemNumber(std::int64_t number) : number(number) {}
  std::int64_t number;
};

void Append(wxItemContainer* combo, const std::vector<DlgItemEntry>& entries) {
  for (const auto& e : entries) combo->Append(ToWx(e.text), reinterpret_cast<void*>(static_cast<std::intptr_t>(e.data)));
}

// The first entry whose number is data; -1 for none.
int FindNumber(const wxItemContainer* combo, std::int64_t data) {
  for (unsigned i = 0; i < combo->GetCount(); ++i)
    if (CUtilsDlgItems::ItemNumber(combo, static_cast<int>(i)) == data) return static_cast<int>(i);
  return -1;
}

void SelectFirstThenNumber(wxItemContainer* combo, std::int64_t data) {
  if (combo->GetCount() == 0) return;
  combo->SetSelection(0);
  if (const int i = FindNumber(combo, data); i >= 0) combo->SetSelection(i);
}

}  // namespace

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

bool CUtilsDlgItems::FillFontPageCombo(wxItemContainer* combo, std::int32_t page, DeviceType deviceType) {
  if (!combo) return false;
  combo->Clear();
  CFontpageNames names;
  std::vector<DlgItemEntry> entries;
  for (int i = 0; i < names.GetCount(deviceType); ++i) entries.push_back({names.GetName(i, deviceType), i});
  Append(combo, entries);
  if (const int i = FindNumber(combo, page); i >= 0) combo->SetSelection(i);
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

FieldTreePlan CUtilsDlgItems::PlanFieldTree(const std::vector<CVarFieldGroup*>& groups,
                                            const std::vector<CLayoutFieldVar*>& variables,
                                            std::int32_t selectedVariable, std::int32_t fieldKind) {
  std::vector<FieldTreeGroup> g;
  for (const CVarFieldGroup* group : groups)
    if (group) g.push_back({group->GetId(), group->GetParent(), group->GetName()});
  std::vector<FieldTreeVariable> v;
  for (const CLayoutFieldVar* variable : variables)
    if (variable)
      v.push_back({variable->GetVariableId(), variable->GetName(), variable->GetGroup(),
                   static_cast<std::int32_t>(variable->GetKind())});
  return PlanFieldTree(std::move(g), v, selectedVariable, fieldKind);
}

bool CUtilsDlgItems::FillFieldSelectionTree(wxTreeCtrl* tree, const std::vector<CLayoutFieldVar*>& variables,
                                            const std::vector<CVarFieldGroup*>& groups, std::int32_t selectedVariable,
                                            std::int32_t fieldKind) {
  if (!tree) return false;
  const FieldTreePlan plan = PlanFieldTree(groups, variables, selectedVariable, fieldKind);
  tree->DeleteAllItems();
  const wxTreeItemId root = tree->AddRoot(wxString());
  wxTreeItemId selected;
  std::vector<std::size_t> path;
  const std::function<void(const wxTreeItemId&, const std::vector<FieldTreeNode>&)> add =
      [&](const wxTreeItemId& parent, const std::vector<FieldTreeNode>& nodes) {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
          const FieldTreeNode& n = nodes[i];
          const wxTreeItemId item = tree->AppendItem(parent, ToWx(n.text), -1, -1, new CItemNumber(n.isGroup ? 0 : n.id));
          path.push_back(i);
          if (path == plan.selected) selected = item;
          add(item, n.children);
          path.pop_back();
        }
      };
  add(root, plan.roots);
  if (selected.IsOk()) {
    tree->EnsureVisible(selected);
    tree->ScrollTo(selected);
    tree->SelectItem(selected);
  }
  return plan.groupsPlaced > 0;
}

bool CUtilsDlgItems::FillLabelFieldTree(wxTreeCtrl* tree, const CLabel* label, std::int32_t selectedVariable,
                                        std::int32_t fieldKind) {
  if (!label) return false;
  std::vector<CLayoutFieldVar*> variables;
  std::vector<CVarFieldGroup*> groups;
  label->ListVariables(&variables);
  label->ListGroups(&groups);
  return FillFieldSelectionTree(tree, variables, groups, selectedVariable, fieldKind);
}

bool CUtilsDlgItems::FillLanguageList(wxItemContainer* listBox, std::vector<std::u16string>* files,
                                      const std::u16string& folder, const std::u16string& currentDll) {
  if (!listBox) return false;
  const CVersionInfo program;
  const LanguageLibraryList list = ListLanguageLibraries(folder, program.fileVersion, UserDefaultLanguage(), currentDll);
  for (const auto& library : list.libraries)
    listBox->Append(ToWx(library.name), reinterpret_cast<void*>(static_cast<std::intptr_t>(library.fileIndex)));
  if (!files) return true;
  *files = list.files;
  if (list.selected >= 0) listBox->SetSelection(list.selected);
  return true;
}

}  // namespace qel
