#pragma once
// What a project resource asks of the combination that holds it. The combination implements
// this; a resource never changes another resource directly, numbers, users, folders and lists
// all go through here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "devres/resources/ResourceKind.h"
#include "foundation/DeviceType.h"

class CHalvornResource;

// Borrowed pointers: whoever fills the list owns only the list.
using ResourceList = std::vector<CHalvornResource*>;

class CResourceOwner {
 public:
  virtual ~CResourceOwner() = default;

  virtual DeviceType GetDeviceType() const = 0;
  // The resource folder where the logo and font files of the resources lie.
  virtual std::u16string GetDeviceFolder() const = 0;
  // The working folder, in which the device resource set builds the resource folder.
  virtual std::u16string GetFolder() const { return GetDeviceFolder(); }

  // First number of the kind that no resource has; the kind's maximum when none is free,
  // then with warn message 1176.
  virtual int32_t GetNextFreeNumber(ResourceKind kind, bool warn) = 0;
  virtual int32_t CountResourcesWithNumber(ResourceKind kind, int32_t number) const = 0;
  virtual CHalvornResource* FindResource(ResourceKind kind, int32_t number) const = 0;
  // The resource itself when held; else, with searchEqual, the one that counts as equal
  // (a device of the same name ignoring case, any other kind the same unique id).
  virtual CHalvornResource* FindEquivalentResource(CHalvornResource* resource, bool searchEqual) = 0;

  // Takes the resource and becomes its owner; false (and the equal one in *equal when asked)
  // when refused.
  virtual bool AddResource(CHalvornResource* resource, CHalvornResource** equal) = 0;
  // Takes the resource out of the list and out of the users of every resource it uses; false
  // when not held. Called from the resource's destructor, so it must not call the resource's
  // virtual operations, only compare the pointer.
  virtual bool RemoveResource(CHalvornResource* resource) = 0;

  // The kind's resources (kResourceAny: all) in the combination's order; clears the list.
  virtual size_t ListResources(ResourceList& list, ResourceKind kind, bool includeInternal) = 0;
  // The resources of the kind among the users of resource, and their users in turn, each
  // once; clear empties the list first. Returns the number found.
  virtual size_t ListUsers(ResourceList& list, const CHalvornResource* resource, ResourceKind kind,
                           bool clear) = 0;
  // The resources of the kind that have resource among their users, and what those use in
  // turn, each once. Returns the number found.
  virtual size_t ListUsedResources(ResourceList& list, const CHalvornResource* resource, ResourceKind kind,
                                   bool clear) = 0;
};
