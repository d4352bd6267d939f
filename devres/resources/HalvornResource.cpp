#include "devres/resources/HalvornResource.h"

#include <algorithm>

namespace {

// The base record in archive order.
struct BaseRecord {
  int32_t internal;
  int32_t readOnly;
  int32_t sendSelect;
  int32_t sendNumber;
  std::u16string sendName;
  std::u16string name;
  int32_t number;
};

void BaseFields(qel::CArchive& ar, BaseRecord& r) {
  ar.Io(r.internal);
  ar.Io(r.readOnly);
  ar.Io(r.sendSelect);
  ar.Io(r.sendNumber);
  ar.Io(r.sendName);
  ar.Io(r.name);
  ar.Io(r.number);
}

}  // namespace

CHalvornResource::~CHalvornResource() {
  m_users.clear();
  m_refIds.clear();
  CResourceOwner* owner = m_owner;
  m_owner = nullptr;
  if (owner) owner->RemoveResource(this);
}

bool CHalvornResource::AddUser(CHalvornResource* user) {
  if (!user || IsUsedBy(user)) return false;
  m_users.push_back(user);
  return true;
}

bool CHalvornResource::RemoveUser(CHalvornResource* user) {
  auto it = std::find(m_users.begin(), m_users.end(), user);
  if (it == m_users.end()) return false;
  m_users.erase(it);
  return true;
}

bool CHalvornResource::IsUsedBy(const CHalvornResource* user) const {
  return std::find(m_users.begin(), m_users.end(), user) != m_users.end();
}

size_t CHalvornResource::GetUsers(ResourceList& list, ResourceKind kind, bool clear) const {
  return m_owner ? m_owner->ListUsers(list, this, kind, clear) : 0;
}

size_t CHalvornResource::GetUsedResources(ResourceList& list, ResourceKind kind, bool clear) const {
  return m_owner ? m_owner->ListUsedResources(list, this, kind, clear) : 0;
}

DeviceType CHalvornResource::GetDeviceType() const { return m_owner ? m_owner->GetDeviceType() : 0; }

bool CHalvornResource::Serialize(qel::CArchive& ar) {
  BaseRecord r{m_internal, m_readOnly, m_sendSelect, m_sendNumber, m_sendName, m_name, m_number};
  if (!qel::SerializeRecord(ar, r, BaseFields)) return false;
  if (ar.IsLoading()) {
    m_internal = r.internal;
    m_readOnly = r.readOnly;
    m_sendSelect = r.sendSelect;
    m_sendNumber = r.sendNumber;
    m_sendName = std::move(r.sendName);
    m_name = std::move(r.name);
    // The whole field, as stored: a resource archived before it had a number keeps -1.
    m_number = r.number;
  }
  return true;
}

void CHalvornResource::Assign(const CHalvornResource& source) {
  if (&source == this) return;
  m_name = source.m_name;
  m_number = source.m_number;
  m_internal = source.m_internal;
  m_readOnly = source.m_readOnly;
  m_sendSelect = source.m_sendSelect;
  m_sendNumber = source.m_sendNumber;
  m_sendName = source.m_sendName;
  m_owner = nullptr;
  m_users.clear();
  m_refIds.clear();
}

void CHalvornResource::SetOwner(CResourceOwner* owner) { m_owner = owner; }

int32_t CHalvornResource::GetNumber() const { return m_number; }

void CHalvornResource::SetNumber(int32_t number) { m_number = number & 0xFFFF; }

void CHalvornResource::AssignNewNumber() {
  SetNumber(m_owner ? m_owner->GetNextFreeNumber(GetKind(), true) : 0);
}

void CHalvornResource::AddRefId(ResourceUid id) {
  if (std::find(m_refIds.begin(), m_refIds.end(), id) == m_refIds.end()) m_refIds.push_back(id);
}

size_t CHalvornResource::GetRefIds(std::vector<ResourceUid>* list) const {
  if (!list) return 0;
  for (ResourceUid id : m_refIds)
    if (id != 0) list->push_back(id);
  return list->size();
}

void CHalvornResource::ClearRefIds() { m_refIds.clear(); }

std::u16string CHalvornResource::GetName() const { return m_name; }

void CHalvornResource::SetName(std::u16string_view name) { m_name = name; }

void CHalvornResource::SetSendEntry(int32_t number, std::u16string_view name) {
  m_sendNumber = number;
  m_sendName = name;
}
