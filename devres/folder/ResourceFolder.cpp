#include "devres/folder/ResourceFolder.h"

#include <algorithm>
#include <cstdio>

#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornDevice.h"
#include "devres/resources/HalvornFont.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"
#include "platform/File.h"

bool WriteResourceList(const std::u16string& path, const ResourceList& resources) {
  std::u16string text;
  for (const CHalvornResource* r : resources) {
    if (const auto* logo = dynamic_cast<const CHalvornLogo*>(r)) text += logo->GetFileName() + u"\r\n";
    else if (const auto* font = dynamic_cast<const CHalvornFont*>(r); font && !font->GetTzaFormat())
      text += font->GetFileName() + u"\r\n";
  }
  bool first = true;
  for (int block : {0, 100})
    for (int n = 1; n <= 11; ++n) {
      if (!first) text += u"\r\n";
      first = false;
      char name[16];
      std::snprintf(name, sizeof name, "rgn%05d", block + n);
      text += qel::Utf8ToUtf16(name);
    }
  if (plat::WriteRebuildableFile(qel::Utf16ToUtf8(path), qel::Utf16ToUtf8(text))) return true;
  qel::CUtilsSystemOps::ShowLastError(path);
  return false;
}

CResourceFolder::~CResourceFolder() {
  m_builder.reset();
  ResourceList all;
  all.swap(m_resources);
  for (CHalvornResource* r : all) delete r;
}

bool CResourceFolder::Build(std::int32_t dotsPerMetre, std::int16_t subModel) {
  m_builder.reset();
  m_builder = CreateGofResource(this, m_type, dotsPerMetre, subModel);
  m_builder->Save();
  const bool table = m_builder->Build();
  return WriteResourceList(m_builder->GetResourceInfPath(), m_resources) && table;
}

int32_t CResourceFolder::GetNextFreeNumber(ResourceKind kind, bool) {
  const int32_t first = kind == kResourceFont ? kFirstFontNumber : 1;
  const int32_t last = kind == kResourceFont ? kLastFontNumber : 999;
  for (int32_t n = first; n <= last; ++n)
    if (CountResourcesWithNumber(kind, n) == 0) return n;
  return last;
}

int32_t CResourceFolder::CountResourcesWithNumber(ResourceKind kind, int32_t number) const {
  return static_cast<int32_t>(std::count_if(m_resources.begin(), m_resources.end(), [&](const CHalvornResource* r) {
    return r->GetKind() == kind && r->GetNumber() == number;
  }));
}

CHalvornResource* CResourceFolder::FindResource(ResourceKind kind, int32_t number) const {
  for (CHalvornResource* r : m_resources)
    if (r->GetKind() == kind && r->GetNumber() == number) return r;
  return nullptr;
}

CHalvornResource* CResourceFolder::FindEquivalentResource(CHalvornResource* resource, bool searchEqual) {
  if (std::find(m_resources.begin(), m_resources.end(), resource) != m_resources.end()) return resource;
  if (!searchEqual) return nullptr;
  for (CHalvornResource* r : m_resources)
    if (AreEquivalentResources(*r, *resource)) return r;
  return nullptr;
}

bool CResourceFolder::AddResource(CHalvornResource* resource, CHalvornResource** equal) {
  if (CHalvornResource* same = FindEquivalentResource(resource, true)) {
    if (equal) *equal = same;
    return false;
  }
  resource->SetOwner(this);
  m_resources.push_back(resource);
  return true;
}

bool CResourceFolder::RemoveResource(CHalvornResource* resource) {
  auto it = std::find(m_resources.begin(), m_resources.end(), resource);
  if (it == m_resources.end()) return false;
  m_resources.erase(it);
  for (CHalvornResource* r : m_resources) r->RemoveUser(resource);
  return true;
}

size_t CResourceFolder::ListResources(ResourceList& list, ResourceKind kind, bool) {
  list.clear();
  for (CHalvornResource* r : m_resources)
    if (kind == kResourceAny || r->GetKind() == kind) list.push_back(r);
  return list.size();
}

// Nothing in a bare resource folder uses anything.
size_t CResourceFolder::ListUsers(ResourceList& list, const CHalvornResource*, ResourceKind, bool clear) {
  if (clear) list.clear();
  return 0;
}

size_t CResourceFolder::ListUsedResources(ResourceList& list, const CHalvornResource*, ResourceKind, bool clear) {
  if (clear) list.clear();
  return 0;
}
