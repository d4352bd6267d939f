#pragma once
// What the project tree and the label tree need of a tree control: items with a text, an
// image and a data pointer, one-level sorting by text, expanding and selecting. The window
// layer puts a wxTreeCtrl behind it; CMemoryTree keeps the items in memory, so the trees'
// logic runs and is tested without a display.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qel {

// 0 is no item; as a parent it is the invisible root.
using TreeHandle = std::uintptr_t;

class CTreeControl {
 public:
  virtual ~CTreeControl() = default;

  // Appends the item as the last child of parent; 0 when it could not be inserted.
  virtual TreeHandle InsertItem(TreeHandle parent, const std::u16string& text, int image, void* data) = 0;
  // Removes the item with all its children.
  virtual void DeleteItem(TreeHandle item) = 0;
  virtual void DeleteAllItems() = 0;

  virtual TreeHandle FirstChild(TreeHandle parent) const = 0;
  virtual TreeHandle NextSibling(TreeHandle item) const = 0;
  virtual TreeHandle Parent(TreeHandle item) const = 0;
  bool HasChildren(TreeHandle item) const { return FirstChild(item) != 0; }

  virtual std::u16string GetText(TreeHandle item) const = 0;
  virtual void SetText(TreeHandle item, const std::u16string& text) = 0;
  virtual int GetImage(TreeHandle item) const = 0;
  virtual void SetImage(TreeHandle item, int image) = 0;
  virtual void* GetData(TreeHandle item) const = 0;
  virtual void SetBold(TreeHandle item, bool bold) = 0;

  // The children of parent by text, ignoring case; equal texts keep no fixed order.
  virtual void SortChildren(TreeHandle parent) = 0;
  virtual void Expand(TreeHandle item) = 0;
  virtual bool IsExpanded(TreeHandle item) const = 0;

  // The selected item, 0 for none. Select also scrolls it into view.
  virtual TreeHandle GetSelection() const = 0;
  virtual void Select(TreeHandle item) = 0;

  virtual void SetRedraw(bool on) = 0;
  virtual void Invalidate() = 0;
};

// Case-insensitive order of item texts, as the sort of CTreeControl uses it.
bool TreeTextLess(const std::u16string& a, const std::u16string& b);

// The item operations, declared once for both tree controls: the memory tree below and the
// window layer's.
#define QEL_TREE_CONTROL_ITEM_OPERATIONS                                                          \
  TreeHandle InsertItem(TreeHandle parent, const std::u16string& text, int image, void* data) override; \
  void DeleteItem(TreeHandle item) override;                                                      \
  void DeleteAllItems() override;                                                                 \
  TreeHandle FirstChild(TreeHandle parent) const override;                                        \
  TreeHandle NextSibling(TreeHandle item) const override;                                         \
  TreeHandle Parent(TreeHandle item) const override;                                              \
  std::u16string GetText(TreeHandle item) const override;                                         \
  void SetText(TreeHandle item, const std::u16string& text) override;                             \
  int GetImage(TreeHandle item) const override;                                                   \
  void SetImage(TreeHandle item, int image) override;                                             \
  void* GetData(TreeHandle item) const override;                                                  \
  void SetBold(TreeHandle item, bool bold) override;                                              \
  void SortChildren(TreeHandle parent) override;                                                  \
  void Expand(TreeHandle item) override;                                                          \
  bool IsExpanded(TreeHandle item) const override;

// A tree control in memory.
class CMemoryTree : public CTreeControl {
 public:
  CMemoryTree();
  ~CMemoryTree() override;

  QEL_TREE_CONTROL_ITEM_OPERATIONS
  TreeHandle GetSelection() const override { return m_selection; }
  void Select(TreeHandle item) override { m_selection = item; }
  void SetRedraw(bool) override {}
  void Invalidate() override {}

  bool IsBold(TreeHandle item) const;
  size_t Count() const;
  // The items as indented lines "text [image]", children below their parent, for tests.
  std::u16string Dump() const;

 private:
  struct Node;
  Node* Find(TreeHandle item) const;
  std::unique_ptr<Node> m_root;
  TreeHandle m_selection = 0;
};

}  // namespace qel
