#pragma once
// The common base of every project resource: devices, labels, logos, fonts and code
// structures. It keeps the kind-independent data (number, name, flags, send entry), the
// resources that use this one and the user ids read from a project file. Everything that
// concerns other resources goes through the owner combination.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devres/resources/ResourceKind.h"
#include "devres/resources/ResourceOwner.h"
#include "foundation/Archive.h"
#include "foundation/DeviceType.h"

class CHalvornResource {
 public:
  // Unlinks the resource: empties users and reference ids, then the owner takes it out of its
  // list and out of the users of everything it used.
  virtual ~CHalvornResource();

  CHalvornResource(const CHalvornResource&) = delete;
  CHalvornResource& operator=(const CHalvornResource&) = delete;

  // Users: the resources that use this one (a label uses its logos, fonts and code
  // structures), each at most once. Null is never a user.
  virtual bool AddUser(CHalvornResource* user);
  virtual bool RemoveUser(CHalvornResource* user);
  virtual bool IsUsedBy(const CHalvornResource* user) const;
  // Through the owner, recursively; 0 without owner.
  virtual size_t GetUsers(ResourceList& list, ResourceKind kind, bool clear) const;
  virtual size_t GetUsedResources(ResourceList& list, ResourceKind kind, bool clear) const;

  virtual ResourceKind GetKind() const = 0;
  // The owner's device type; 0 without owner.
  virtual DeviceType GetDeviceType() const;

  // The base record, first in the archive form of every kind. A failed load leaves the base
  // data as they were; returns the archive's state.
  virtual bool Serialize(qel::CArchive& ar);
  // Copies name, number, flags and send entry; the copy has no owner, users or reference ids.
  virtual void Assign(const CHalvornResource& source);
  virtual void SetOwner(CResourceOwner* owner);

  // -1 until the first SetNumber, which keeps only the low 16 bits.
  virtual int32_t GetNumber() const;
  virtual void SetNumber(int32_t number);
  // The owner's next free number of the kind; 0 without owner.
  virtual void AssignNewNumber();
  virtual ResourceUid GetUniqueId() const = 0;

  // Users as read from a project file, until the owner links them.
  virtual void AddRefId(ResourceUid id);
  // Appends every id but 0 to *list; returns the list's size afterwards (0 without a list).
  virtual size_t GetRefIds(std::vector<ResourceUid>* list) const;
  virtual void ClearRefIds();

  virtual std::u16string GetName() const;
  virtual void SetName(std::u16string_view name);
  // Name and number under the rules of the kind.
  virtual bool Rename(std::u16string_view name, int32_t number) = 0;
  // Writes the resource as a VyNet command file the user chooses.
  virtual bool ExportVyNetFile() = 0;

  CResourceOwner* GetOwner() const { return m_owner; }

  // INTERNAL: a built-in resource of the combination.
  int32_t GetInternal() const { return m_internal; }
  void SetInternal(int32_t value) { m_internal = value; }
  // READ_ONLY: kept for the owner and the project file.
  int32_t GetReadOnly() const { return m_readOnly; }
  void SetReadOnly(int32_t value) { m_readOnly = value; }
  // SENDSELECT: the check mark in the send lists.
  int32_t GetSendSelect() const { return m_sendSelect; }
  void SetSendSelect(int32_t value) { m_sendSelect = value; }
  // Number and name under which the resource was last listed for sending.
  int32_t GetSendNumber() const { return m_sendNumber; }
  const std::u16string& GetSendName() const { return m_sendName; }
  void SetSendEntry(int32_t number, std::u16string_view name);

 protected:
  CHalvornResource() = default;
  // For GetUniqueId of the subclasses.
  ResourceUid MakeUniqueId() const { return MakeResourceUid(GetKind(), m_number); }

 private:
  int32_t m_internal = 0;
  int32_t m_readOnly = 0;
  int32_t m_sendSelect = 1;
  int32_t m_sendNumber = -1;
  std::u16string m_sendName = u"-";
  ResourceList m_users;
  CResourceOwner* m_owner = nullptr;
  std::vector<ResourceUid> m_refIds;
  std::u16string m_name = u"-";
  int32_t m_number = -1;
};
