#pragma once
// CLabelTreePane: the label pane's window, the fields of the active label in a wxTreeCtrl
// (app/LabelTree.h holds what the tree shows and does).
#include <wx/panel.h>

#include <memory>

#include "app/LabelTree.h"
#include "app/ui/WxTreeControl.h"

namespace qel {

class CLabelTreePane : public wxPanel {
 public:
  explicit CLabelTreePane(wxWindow* parent);
  ~CLabelTreePane() override;

  void SelectField(const CLayoutField* field);
  // The tree is enabled, or disabled when both a field and a label are given.
  void AddField(CLayoutField* field, const CLabel* label);
  // Empty and disabled; keepOff leaves redraw and notification off until EndUpdate.
  void Clear(bool keepOff);
  void EndUpdate();
  void SetListener(CLabel* label) { m_labelTree->SetListener(label); }
  // The label view's whole sequence for a label (none: empty and disabled).
  void FillFromLabel(CLabel* label);

  CLabelTree& Tree() { return *m_labelTree; }
  CQelTreeCtrl* TreeCtrl() const { return m_tree; }

 private:
  CQelTreeCtrl* m_tree = nullptr;
  std::unique_ptr<wxImageList> m_images;
  std::unique_ptr<CWxTreeControl> m_control;
  std::unique_ptr<CLabelTree> m_labelTree;
  bool m_frozen = false;
};

}  // namespace qel
