#pragma once
// A small combination for the resource tests: owns its resources, numbers them from the
// kind's first number and answers the list operations over the user links.
#include <algorithm>
#include <memory>
#include <vector>

#include "devres/resources/HalvornDevice.h"
#include "devres/resources/HalvornResource.h"

namespace restest {

// A resource of any kind with the base behaviour only.
class TestResource : public CHalvornResource {
 public:
  explicit TestResource(ResourceKind kind) : m_kind(kind) {}
  ResourceKind GetKind() const override { return m_kind; }
  ResourceUid GetUniqueId() const override { return MakeUniqueId(); }
  bool Rename(std::u16string_view, int32_t) override { return false; }
  bool ExportVyNetFile() override { return false; }

 private:
  ResourceKind m_kind;
};

class FakeCombination : public CResourceOwner {
 public:
  explicit FakeCombination(DeviceType type = kDeviceVy) : m_type(type) {}
  ~FakeCombination() override {
    // Each destructor calls RemoveResource; the list is already empty by then.
    ResourceList all;
    all.swap(m_resources);
    for (CHalvornResource* r : all) delete r;
  }

  // Adds a new resource of the kind with the number and hands it out (the fake keeps it).
  CHalvornResource* Make(ResourceKind kind, int32_t number) {
    auto* r = new TestResource(kind);
    r->SetNumber(number);
    if (!AddResource(r, nullptr)) {
      delete r;
      return nullptr;
    }
    return r;
  }

  int warnings = 0;
  int removeCalls = 0;

  DeviceType GetDeviceType() const override { return m_type; }
  std::u16string GetDeviceFolder() const override { return u"/tmp/fake"; }

  int32_t GetNextFreeNumber(ResourceKind kind, bool warn) override {
    const int32_t first = kind == kResourceFont ? 60 : 1;
    const int32_t last = kind == kResourceFont ? 78 : 999;
    for (int32_t n = first; n <= last; ++n)
      if (CountResourcesWithNumber(kind, n) == 0) return n;
    if (warn) ++warnings;
    return last;
  }
  int32_t CountResourcesWithNumber(ResourceKind kind, int32_t number) const override {
    return static_cast<int32_t>(std::count_if(m_resources.begin(), m_resources.end(), [&](auto* r) {
      return r->GetKind() == kind && r->GetNumber() == number;
    }));
  }
  CHalvornResource* FindResource(ResourceKind kind, int32_t number) const override {
    for (CHalvornResource* r : m_resources)
      if (r->GetKind() == kind && r->GetNumber() == number) return r;
    return nullptr;
  }
  CHalvornResource* FindEquivalentResource(CHalvornResource* resource, bool searchEqual) override {
    if (std::find(m_resources.begin(), m_resources.end(), resource) != m_resources.end()) return resource;
    if (!searchEqual) return nullptr;
    for (CHalvornResource* r : m_resources)
      if (AreEquivalentResources(*r, *resource)) return r;
    return nullptr;
  }
  bool AddResource(CHalvornResource* resource, CHalvornResource** equal) override {
    if (CHalvornResource* same = FindEquivalentResource(resource, true)) {
      if (equal) *equal = same;
      return false;
    }
    resource->SetOwner(this);
    m_resources.push_back(resource);
    return true;
  }
  bool RemoveResource(CHalvornResource* resource) override {
    ++removeCalls;
    auto it = std::find(m_resources.begin(), m_resources.end(), resource);
    if (it == m_resources.end()) return false;
    m_resources.erase(it);
    for (CHalvornResource* r : m_resources) r->RemoveUser(resource);
    return true;
  }
  size_t ListResources(ResourceList& list, ResourceKind kind, bool) override {
    list.clear();
    for (CHalvornResource* r : m_resources)
      if (Matches(r, kind)) list.push_back(r);
    return list.size();
  }
  size_t ListUsers(ResourceList& list, const CHalvornResource* resource, ResourceKind kind, bool clear) override {
    if (clear) list.clear();
    return Walk(list, resource, kind, [](const CHalvornResource* of, const CHalvornResource* r) {
      return of->IsUsedBy(r);
    });
  }
  size_t ListUsedResources(ResourceList& list, const CHalvornResource* resource, ResourceKind kind,
                           bool clear) override {
    if (clear) list.clear();
    return Walk(list, resource, kind, [](const CHalvornResource* of, const CHalvornResource* r) {
      return r->IsUsedBy(of);
    });
  }

 private:
  static bool Matches(const CHalvornResource* r, ResourceKind kind) {
    return kind == kResourceAny || r->GetKind() == kind;
  }
  template <typename Linked>
  size_t Walk(ResourceList& list, const CHalvornResource* of, ResourceKind kind, Linked linked) {
    std::vector<const CHalvornResource*> seen{of};
    return Walk(list, of, kind, linked, seen);
  }
  // seen guards against cycles through resources of other kinds, which the list does not hold.
  template <typename Linked>
  size_t Walk(ResourceList& list, const CHalvornResource* of, ResourceKind kind, Linked linked,
              std::vector<const CHalvornResource*>& seen) {
    size_t found = 0;
    for (CHalvornResource* r : m_resources) {
      if (!linked(of, r) || std::find(seen.begin(), seen.end(), r) != seen.end()) continue;
      seen.push_back(r);
      if (Matches(r, kind) && std::find(list.begin(), list.end(), r) == list.end()) {
        list.push_back(r);
        ++found;
      }
      found += Walk(list, r, kind, linked, seen);
    }
    return found;
  }

  DeviceType m_type;
  ResourceList m_resources;
};

}  // namespace restest
