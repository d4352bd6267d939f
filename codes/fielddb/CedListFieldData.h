#pragma once
// The content list: the texts that a label's variables hold, by VariableId, as they travel
// into the code-structure editors and the code-structure builder and back to the variables.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Where an item's text comes from.
enum CedItemKind : std::int32_t {
  kCedItemFromDatabase = 0,   // listed from the variable database
  kCedItemEdited = 1,         // changed in a code-structure editor
  kCedItemFromStructure = 2,  // listed from a code structure
};

struct TYCedItem {
  std::int32_t id = 0;  // VariableId
  std::u16string text;
  std::int32_t kind = kCedItemFromDatabase;
};

class CCedListFieldData {
 public:
  CCedListFieldData() = default;
  CCedListFieldData(const CCedListFieldData& other) { Copy(other); }
  CCedListFieldData& operator=(const CCedListFieldData& other) { return Copy(other); }
  virtual ~CCedListFieldData() { RemoveAll(); }

  // New items with the other's ids, texts and kinds, in order, in place of this list's.
  virtual CCedListFieldData& Copy(const CCedListFieldData& other);
  // The list takes the item; false for none.
  virtual bool Add(std::unique_ptr<TYCedItem> item);
  // Deletes every item; true.
  virtual bool RemoveAll();
  // The last item with that id, or none.
  virtual TYCedItem* Find(std::int32_t id) const;
  // False when no item has the id; else the last such item's text and kind into the outputs
  // that are given.
  virtual bool GetItem(std::int32_t id, std::u16string* text = nullptr, std::int32_t* kind = nullptr) const;

  std::size_t GetCount() const { return m_items.size(); }
  // Borrowed; none past the end.
  TYCedItem* GetAt(std::size_t index) const { return index < m_items.size() ? m_items[index].get() : nullptr; }

 private:
  std::vector<std::unique_ptr<TYCedItem>> m_items;
};
