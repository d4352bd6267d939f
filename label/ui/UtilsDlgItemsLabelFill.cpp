// The fillers of CUtilsDlgItems over the label's font pages and variables.
#include <wx/ctrlsub.h>
#include <wx/treectrl.h>

#include <functional>

#include "codes/fielddb/LayoutFieldVar.h"
#include "codes/fielddb/VarFieldGroup.h"
#include "foundation/UtilsDlgItems.h"
#include "foundation/ui/DlgItemsFillSupport.h"
#include "foundation/ui/WxText.h"
#include "label/FontpageNames.h"
#include "label/Label.h"

namespace qel {

using namespace dlgitems;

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

}  // namespace qel
