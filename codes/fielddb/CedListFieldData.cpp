#include "codes/fielddb/CedListFieldData.h"

CCedListFieldData& CCedListFieldData::Copy(const CCedListFieldData& other) {
  if (&other == this) return *this;
  RemoveAll();
  for (const auto& item : other.m_items) m_items.push_back(std::make_unique<TYCedItem>(*item));
  return *this;
}

bool CCedListFieldData::Add(TYCedItem* item) {
  if (!item) return false;
  for (const auto& held : m_items)
    if (held.get() == item) return false;
  m_items.emplace_back(item);
  return true;
}

bool CCedListFieldData::RemoveAll() {
  m_items.clear();
  return true;
}

TYCedItem* CCedListFieldData::Find(std::int32_t id) const {
  for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
    if ((*it)->id == id) return it->get();
  return nullptr;
}

bool CCedListFieldData::GetItem(std::int32_t id, std::u16string* text, std::int32_t* kind) const {
  const TYCedItem* item = Find(id);
  if (!item) return false;
  if (text) *text = item->text;
  if (kind) *kind = item->kind;
  return true;
}
