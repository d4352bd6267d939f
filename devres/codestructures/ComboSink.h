#pragma once
// A plain list of texts with item data and one selection, filled where a window would fill
// a combo box. The dialogs hand their combo boxes in through it.
#include <cstdint>
#include <string_view>

class CComboSink {
 public:
  virtual ~CComboSink() = default;
  virtual void Clear() = 0;
  // Appends an item; items are numbered from 0 in the order they are added.
  virtual void Add(std::u16string_view text, std::int32_t data) = 0;
  virtual void Select(int index) = 0;

 protected:
  CComboSink() = default;
};
