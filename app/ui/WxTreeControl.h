#pragma once
// The trees' CTreeControl on a wxTreeCtrl with a hidden root. Selections and deletions
// made by the code raise no selection event of the user's.
#include <wx/imaglist.h>
#include <wx/treectrl.h>

#include "app/TreeControl.h"

namespace qel {

// Sorts children by text ignoring case, as TreeTextLess.
class CQelTreeCtrl : public wxTreeCtrl {
 public:
  CQelTreeCtrl(wxWindow* parent, int id);
  int OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b) override;
  // True while the code itself changes the selection or removes items.
  bool IsChanging() const { return m_changing > 0; }

 private:
  friend class CWxTreeControl;
  int m_changing = 0;
};

class CWxTreeControl : public CTreeControl {
 public:
  explicit CWxTreeControl(CQelTreeCtrl* tree);

  QEL_TREE_CONTROL_ITEM_OPERATIONS
  TreeHandle GetSelection() const override;
  void Select(TreeHandle item) override;
  void SetRedraw(bool on) override;
  void Invalidate() override;

  static TreeHandle Handle(const wxTreeItemId& id) { return reinterpret_cast<TreeHandle>(id.GetID()); }
  wxTreeItemId Id(TreeHandle item) const;

 private:
  CQelTreeCtrl* m_tree;
  wxTreeItemId m_root;
  int m_frozen = 0;
};

// A strip of 16 x 16 pictures of our own drawing: the project tree's twelve, or the label
// tree's ten.
wxImageList* CreateSolutionTreeImages();
wxImageList* CreateLabelTreeImages();

}  // namespace qel
