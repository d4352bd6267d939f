#pragma once
// CLabelTree: the fields of the label in the active view as a two-level tree — a bold root
// for the label, one item per visible field named and pictured after its device variable.
// Selecting an item selects that field alone in the label; the label's own selection comes
// back through SelectField without calling the label again.
#include "app/TreeControl.h"

namespace qel {

class CLabel;
class CLayoutField;

// Picture of the strip (label page 0, the field groups 1..9) for a variable's group.
int FieldGroupImage(int group);

class CLabelTree {
 public:
  explicit CLabelTree(CTreeControl& tree) : m_tree(tree) {}

  void SetListener(CLabel* label) { m_listener = label; }
  CLabel* GetListener() const { return m_listener; }
  // The root's child of the field, else the root, becomes the selected item.
  void SelectField(const CLayoutField* field);
  // The root first (titled after label, when given), then the field's item when it has a
  // variable.
  void AddField(CLayoutField* field, const CLabel* label);
  void Clear();
  TreeHandle FindChildByData(TreeHandle parent, const void* data) const;
  TreeHandle Root() const { return m_root; }

  // The tree's selection moved to item.
  void OnSelectionChanged(TreeHandle item);
  bool IsNotifying() const { return m_notify; }
  void SetNotify(bool on) { m_notify = on; }

  // The sequence the label view runs when it becomes active: root, every visible field in
  // list order, listener, the label's first selected field.
  void Fill(CLabel* label);
  // True when the tree lists exactly the label's visible fields that have a variable, in
  // list order: a field made or deleted since the last fill makes it false.
  bool ListsFieldsOf(const CLabel& label) const;

 private:
  CTreeControl& m_tree;
  CLabel* m_listener = nullptr;
  TreeHandle m_root = 0;
  bool m_notify = true;
};

}  // namespace qel
