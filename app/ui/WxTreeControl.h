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

  TreeHandle InsertItem(TreeHandle parent, const std::u16string& text, int image, void* data) override;
  void DeleteItem(TreeHandle item) override;
  void DeleteAllItems() override;
  TreeHandle FirstChild(TreeHandle parent) const override;
  TreeHandle NextSibling(TreeHandle item) const override;
  TreeHandle Parent(TreeHandle item) const override;
  std::u16string GetText(TreeHandle item) const override;
  void SetText(TreeHandle item, const std::u16string& text) override;
  int GetImage(TreeHandle item) const override;
  void SetImage(TreeHandle item, int image) override;
  void* GetData(TreeHandle item) const override;
  void SetBold(TreeHandle item, bool bold) override;
  void SortChildren(TreeHandle parent) override;
  void Expand(TreeHandle item) override;
  bool IsExpanded(TreeHandle item) const override;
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
