/*
 * Builds the label's tree and keeps its selection in step with the label's in both directions.
 * Fill empties the tree, inserts the root and then the fields, and sets the listener only
 * afterwards; AddField can also extend the tree later. m_notify gates the way back to the label:
 * while it is false, OnSelectionChanged drops the event, so selections made by this code are not
 * reported as the user's.
 */
#include "app/LabelTree.h"

#include <vector>

#include "codes/fielddb/LayoutFieldVar.h"
#include "foundation/StringTable.h"
#include "label/Label.h"
#include "label/LayoutField.h"

namespace qel {

int FieldGroupImage(int group) { return group >= 0 && group <= 9 ? group : 5; }

void CLabelTree::SelectField(const CLayoutField* field) {
  TreeHandle item = FindChildByData(m_root, field);
  if (!item) item = m_root;
  const bool notify = m_notify;
  // Our own selection is no user's choice: the label is not told again.
  m_notify = false;
  if (item && m_tree.GetSelection() != item) m_tree.Select(item);
  m_notify = notify;
  m_tree.Invalidate();
}

void CLabelTree::AddField(CLayoutField* field, const CLabel* label) {
  m_notify = false;
  // Only an empty tree gets a root, so label matters just when the root is made; Fill therefore
  // passes it first, with a null field.
  if (!m_root && !m_tree.FirstChild(0)) {
    const std::u16string text = label ? label->GetLayoutAttrs().NAME : LoadQelString(1141);
    m_root = m_tree.InsertItem(0, text, 0, nullptr);
    m_tree.SetBold(m_root, true);
  }
  if (field && m_root) {
    if (const CLayoutFieldVar* var = field->GetVariable())
      m_tree.InsertItem(m_root, var->GetName(), FieldGroupImage(var->GetGroup()), field);
  }
  if (m_root) m_tree.Expand(m_root);
  m_notify = true;
}

void CLabelTree::Clear() {
  const bool notify = m_notify;
  m_notify = false;
  m_tree.DeleteAllItems();
  m_root = 0;
  m_notify = notify;
}

TreeHandle CLabelTree::FindChildByData(TreeHandle parent, const void* data) const {
  if (!parent || !data) return 0;
  for (TreeHandle c = m_tree.FirstChild(parent); c; c = m_tree.NextSibling(c))
    if (m_tree.GetData(c) == data) return c;
  return 0;
}

void CLabelTree::OnSelectionChanged(TreeHandle item) {
  if (!m_notify || !m_listener || !item) return;
  // The root was inserted with null data, so choosing it passes a null field.
  m_listener->SelectOnly(static_cast<CLayoutField*>(m_tree.GetData(item)));
}

void CLabelTree::Fill(CLabel* label) {
  Clear();
  m_notify = false;
  if (label) {
    AddField(nullptr, label);
    std::vector<CLayoutField*> fields;
    label->GetFieldList(fields, false, false);
    for (CLayoutField* f : fields) AddField(f, nullptr);
  }
  m_listener = label;
  m_notify = true;
  if (label) SelectField(label->GetFirstSelectedField());
}

bool CLabelTree::ListsFieldsOf(const CLabel& label) const {
  std::vector<CLayoutField*> fields;
  label.GetFieldList(fields, false, false);
  TreeHandle item = m_root ? m_tree.FirstChild(m_root) : 0;
  // Walks fields and items in step: fields A, B, C with B lacking a variable match items A, C. An
  // item left over fails the final test.
  for (const CLayoutField* f : fields) {
    if (!f->GetVariable()) continue;
    if (!item || m_tree.GetData(item) != f) return false;
    item = m_tree.NextSibling(item);
  }
  return item == 0;
}

}  // namespace qel
