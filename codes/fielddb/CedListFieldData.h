#pragma once
// The content list: pairs of a device variable's number and its text, which carry the
// texts a label's variables hold into the code-structure builder and editors and carry
// edited or listed values back to the variables. The list owns its items.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TYCedItem {
  std::int32_t id = 0;  // VariableId
  std::u16string text;
  // 0 listed from the variable database, 1 changed in a code-structure editor, 2 listed
  // from a code structure.
  std::int32_t kind = 0;
};

class CCedListFieldData {
 public:
  CCedListFieldData() = default;
  CCedListFieldData(const CCedListFieldData&) = delete;
  CCedListFieldData& operator=(const CCedListFieldData&) = delete;
  virtual ~CCedListFieldData() { RemoveAll(); }

  // Replaces the items by new ones with the other's ids, texts and kinds, in order.
  virtual CCedListFieldData& Copy(const CCedListFieldData& other);
  // Takes ownership; false (the caller keeps the item) for none or an item already held.
  virtual bool Add(TYCedItem* item);
  // Deletes every item; true.
  virtual bool RemoveAll();
  // The last item with that id, or none.
  virtual TYCedItem* Find(std::int32_t id) const;
  // False when no item has the id; else copies its text and kind to the outputs given.
  virtual bool GetItem(std::int32_t id, std::u16string* text = nullptr, std::int32_t* kind = nullptr) const;

 private:
  std::vector<std::unique_ptr<TYCedItem>> m_items;
};
