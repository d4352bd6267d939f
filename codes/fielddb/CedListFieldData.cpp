#include "codes/fielddb/CedListFieldData.h"

CCedListFieldData& CCedListFieldData::Copy(const CCedListFieldData& other) {
  if (&other == this) return *this;
  std::vector<std::unique_ptr<TYCedItem>> items;
  items.reserve(other.m_items.size());
  for (const auto& item : other.m_items) items.push_back(std::make_unique<TYCedItem>(*item));
  m_items = std::move(items);
  return *this;
}

bool CCedListFieldData::Add(std::unique_ptr<TYCedItem> item) {
  if (!item) return false;
  m_items.push_back(std::move(item));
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
