/*
 * Holds a tree of items in memory, with text, picture, data pointer and selection, and no window.
 * A handle is the address of its node, and 0 stands for the hidden root. Nodes are owned by their
 * parent's children list through unique_ptr, so growing or sorting that list leaves handles valid,
 * and only deletion ends them.
 */
#include "app/TreeControl.h"

#include <algorithm>
#include <cwctype>

namespace qel {

// Compares lower-cased UTF-16 units one by one, so "b" comes before "C" (98 < 99), where the plain
// codes would put "C" (67) first.
bool TreeTextLess(const std::u16string& a, const std::u16string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char16_t x, char16_t y) {
    return std::towlower(static_cast<wint_t>(x)) < std::towlower(static_cast<wint_t>(y));
  });
}

struct CMemoryTree::Node {
  Node* parent = nullptr;
  std::u16string text;
  int image = 0;
  // The caller's pointer, kept and returned as it is; the tree neither reads nor frees what it
  // points to.
  void* data = nullptr;
  bool bold = false, expanded = false;
  std::vector<std::unique_ptr<Node>> children;
};

CMemoryTree::CMemoryTree() : m_root(std::make_unique<Node>()) {}
CMemoryTree::~CMemoryTree() = default;

// Does not check the handle, so one from a deleted item must not be passed in.
CMemoryTree::Node* CMemoryTree::Find(TreeHandle item) const {
  return item ? reinterpret_cast<Node*>(item) : m_root.get();
}

TreeHandle CMemoryTree::InsertItem(TreeHandle parent, const std::u16string& text, int image, void* data) {
  Node* p = Find(parent);
  auto node = std::make_unique<Node>();
  node->parent = p;
  node->text = text;
  node->image = image;
  node->data = data;
  p->children.push_back(std::move(node));
  return reinterpret_cast<TreeHandle>(p->children.back().get());
}

// Climbs from the selection towards the root and clears it if the path meets n. This has to
// precede the erase, which frees n and everything below it.
void CMemoryTree::DeleteItem(TreeHandle item) {
  if (!item) return;
  Node* n = Find(item);
  // The selection goes when it lay in the removed subtree.
  for (Node* s = m_selection ? Find(m_selection) : nullptr; s; s = s->parent)
    if (s == n) m_selection = 0;
  auto& siblings = n->parent->children;
  siblings.erase(std::find_if(siblings.begin(), siblings.end(), [n](const auto& c) { return c.get() == n; }));
}

void CMemoryTree::DeleteAllItems() {
  m_root->children.clear();
  m_selection = 0;
}

TreeHandle CMemoryTree::FirstChild(TreeHandle parent) const {
  Node* p = Find(parent);
  return p->children.empty() ? 0 : reinterpret_cast<TreeHandle>(p->children.front().get());
}

// Searches the parent's list for the item, so a walk over many siblings takes quadratic time.
TreeHandle CMemoryTree::NextSibling(TreeHandle item) const {
  if (!item) return 0;
  Node* n = Find(item);
  auto& siblings = n->parent->children;
  auto it = std::find_if(siblings.begin(), siblings.end(), [n](const auto& c) { return c.get() == n; });
  ++it;
  return it == siblings.end() ? 0 : reinterpret_cast<TreeHandle>(it->get());
}

TreeHandle CMemoryTree::Parent(TreeHandle item) const {
  if (!item) return 0;
  Node* p = Find(item)->parent;
  // A top-level item reports 0, so the hidden root's address is not handed out.
  return p == m_root.get() ? 0 : reinterpret_cast<TreeHandle>(p);
}

std::u16string CMemoryTree::GetText(TreeHandle item) const { return item ? Find(item)->text : u""; }
void CMemoryTree::SetText(TreeHandle item, const std::u16string& text) {
  if (item) Find(item)->text = text;
}
int CMemoryTree::GetImage(TreeHandle item) const { return item ? Find(item)->image : -1; }
void CMemoryTree::SetImage(TreeHandle item, int image) {
  if (item) Find(item)->image = image;
}
void* CMemoryTree::GetData(TreeHandle item) const { return item ? Find(item)->data : nullptr; }
void CMemoryTree::SetBold(TreeHandle item, bool bold) {
  if (item) Find(item)->bold = bold;
}
bool CMemoryTree::IsBold(TreeHandle item) const { return item && Find(item)->bold; }

// The sort is stable: children whose texts compare equal keep their order from one pass to the
// next.
void CMemoryTree::SortChildren(TreeHandle parent) {
  auto& c = Find(parent)->children;
  std::stable_sort(c.begin(), c.end(), [](const auto& a, const auto& b) { return TreeTextLess(a->text, b->text); });
}

void CMemoryTree::Expand(TreeHandle item) {
  if (item) Find(item)->expanded = true;
}
bool CMemoryTree::IsExpanded(TreeHandle item) const { return item && Find(item)->expanded; }

// Counts children as each node is taken from the stack, so the hidden root is not included.
size_t CMemoryTree::Count() const {
  size_t n = 0;
  std::vector<const Node*> todo{m_root.get()};
  while (!todo.empty()) {
    const Node* p = todo.back();
    todo.pop_back();
    n += p->children.size();
    for (const auto& c : p->children) todo.push_back(c.get());
  }
  return n;
}

// Writes one line per item, indented two spaces per level: a child of a top-level item with text
// "0012.A" and picture 7 gives "  0012.A [7]".
std::u16string CMemoryTree::Dump() const {
  std::u16string out;
  auto walk = [&](auto& self, const Node* p, int depth) -> void {
    for (const auto& c : p->children) {
      out.append(static_cast<size_t>(depth) * 2, u' ');
      out += c->text + u" [";
      for (char ch : std::to_string(c->image)) out += static_cast<char16_t>(ch);
      out += u"]\n";
      self(self, c.get(), depth + 1);
    }
  };
  walk(walk, m_root.get(), 0);
  return out;
}

}  // namespace qel
