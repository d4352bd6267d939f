#pragma once
// CPropertiesPane: the properties of one object (a field, the label) in a property grid,
// with a small tool bar for the sort order and the unit of lengths. What the items are and
// what a change does is the group's (app/PropertyGroup.h); the pane draws them and passes
// the user's input back.
#include <wx/panel.h>
#include <wx/string.h>

#include <memory>

#include "foundation/ui/WxText.h"

namespace qel {
class CGridItem;
class CLabel;
class CLayoutField;
}  // namespace qel

class CHalvornResource;
class wxPropertyGrid;
class wxPropertyGridEvent;
class wxPGProperty;
class wxToolBar;

namespace qel {


// Commands of the pane's tool bar, mapped to ids of our own.
enum PropertiesPaneTool : int {
  kToolSortCategories = 32931, kToolSortAlphabetic = 32932, kToolUnitMillimetres = 32947, kToolUnitDots = 32948
};

class CPropertiesPane : public wxPanel {
 public:
  explicit CPropertiesPane(wxWindow* parent);
  ~CPropertiesPane() override;

  void ShowFieldProperties(CLayoutField* field, CLabel* label);
  // The resource's group, or the group of that kind of the project tree when none.
  void ShowResourceProperties(CHalvornResource* resource, std::int32_t kind);
  // The group reads its object again and every item shows its member.
  void RefreshProperties();
  // Nothing shown: the objects of a project going away.
  void ShowNothing() { Clear(); }
  // The label goes: a group of it or of its fields goes with it; a resource's group forgets
  // that the label was open.
  void LabelGone(CLabel* label);
  // The unit of all lengths: 0 millimetres, 1 dots; stored with the application defaults.
  void SetUnit(int unit);

  CGridItem* Group() const { return m_group.get(); }
  wxPropertyGrid* Grid() const { return m_grid; }
  // The grid's property of the group's item at index, or none.
  wxPGProperty* PropertyAt(int index) const;
  wxToolBar* Tools() const { return m_tools; }

 private:
  void Clear();
  void BuildGrid();
  // The names' column as wide as the widest name, leaving the values at least a third.
  void FitNameColumn();
  // Values, read-only states and expansion from the group's items.
  void ShowValues();
  // One item's value, choices, read-only and hidden state.
  void ShowValue(int index);
  // A new group in place of the old one.
  void Replace(std::unique_ptr<CGridItem> group);
  void OnChanged(wxPropertyGridEvent& event);
  void OnEditorText(wxCommandEvent& event);
  void OnTool(wxCommandEvent& event);
  void OnCollapse(wxPropertyGridEvent& event);

  wxToolBar* m_tools = nullptr;
  wxPropertyGrid* m_grid = nullptr;
  std::unique_ptr<CGridItem> m_group;
  CLayoutField* m_shownField = nullptr;
  CLabel* m_shownLabel = nullptr;
  CHalvornResource* m_shownResource = nullptr;
  std::int32_t m_shownKind = 0;
  bool m_fieldMode = false;
  bool m_enabled = true;
};

}  // namespace qel
