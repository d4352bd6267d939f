#pragma once
// The list file "resource.inf" as a combination writes it after a rebuild, and a resource
// folder built on its own: a small owner that holds the resources a family's set adds, for
// the command-line tool and the benchmarks (the project's combination is the real owner).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devres/folder/GofResource.h"
#include "devres/resources/HalvornResource.h"

// The logo files and the fonts not in the Tza format in list order, each with CR LF, then
// "rgn00001" to "rgn00011" and "rgn00101" to "rgn00111", the last without a line end.
// Written whole or not at all; false (and the user told) when it cannot be written.
bool WriteResourceList(const std::u16string& path, const ResourceList& resources);

class CResourceFolder : public CResourceOwner {
 public:
  CResourceFolder(DeviceType type, std::u16string folder) : m_type(type), m_folder(std::move(folder)) {}
  ~CResourceFolder() override;

  // The family's set saved and built into the folder (which must exist), then the list
  // file written. False when the table or the list could not be written.
  bool Build(std::int32_t dotsPerMetre, std::int16_t subModel);
  CGofResource* GetBuilder() const { return m_builder.get(); }
  const ResourceList& GetResources() const { return m_resources; }

  DeviceType GetDeviceType() const override { return m_type; }
  std::u16string GetDeviceFolder() const override { return m_folder; }
  int32_t GetNextFreeNumber(ResourceKind kind, bool warn) override;
  int32_t CountResourcesWithNumber(ResourceKind kind, int32_t number) const override;
  CHalvornResource* FindResource(ResourceKind kind, int32_t number) const override;
  CHalvornResource* FindEquivalentResource(CHalvornResource* resource, bool searchEqual) override;
  bool AddResource(CHalvornResource* resource, CHalvornResource** equal) override;
  bool RemoveResource(CHalvornResource* resource) override;
  size_t ListResources(ResourceList& list, ResourceKind kind, bool includeInternal) override;
  size_t ListUsers(ResourceList& list, const CHalvornResource* resource, ResourceKind kind, bool clear) override;
  size_t ListUsedResources(ResourceList& list, const CHalvornResource* resource, ResourceKind kind,
                           bool clear) override;

 private:
  DeviceType m_type;
  std::u16string m_folder;
  ResourceList m_resources;  // owned
  std::unique_ptr<CGofResource> m_builder;
};
