#include "devres/codestructures/DbCodestructures.h"

#include <algorithm>

#include "devres/codestructures/CurrentCombination.h"
#include "devres/resources/HalvornCode.h"

CResourceOwner* CDbCodestructures::Combination() const {
  return m_combination ? m_combination : CurrentCombination();
}

std::ptrdiff_t CDbCodestructures::FindCodeStructure(std::int32_t n, std::int32_t number,
                                                     CodeDeviceMask mask) const {
  const bool standard = number == 0;
  const CodeStructureList& list = standard ? m_standard : m_project;
  const std::int32_t wanted = standard ? kStandardStructureBase + n : number;
  std::ptrdiff_t found = -1;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i]->GetNumber() == wanted && SharesDeviceBit(list[i]->GetDeviceMask(), mask))
      found = static_cast<std::ptrdiff_t>(i);
  return found;
}

CCodeStructure* CDbCodestructures::GetCodeStructure(std::int32_t n, std::int32_t number, CodeDeviceMask mask) {
  const std::ptrdiff_t at = FindCodeStructure(n, number, mask);
  if (at < 0) return nullptr;
  return (number == 0 ? m_standard : m_project)[static_cast<std::size_t>(at)].get();
}

bool CDbCodestructures::StoreCodeStructure(std::int32_t n, const CCodeStructure* cs) {
  if (!cs) return false;
  if (CCodeStructure* held = GetCodeStructure(n, cs->GetNumber(), cs->GetDeviceMask())) {
    held->Copy(*cs);
    if (held->GetNumber() == 0) held->SetNumber(kStandardStructureBase + n);
    return true;
  }
  if (cs->GetNumber() == 0) return false;
  m_project.push_back(std::make_unique<CCodeStructure>(*cs));
  return true;
}

int CDbCodestructures::ListCodeStructures(CodeStructurePointers* list, CodeDeviceMask mask) {
  if (!list) return 0;
  int added = 0;
  for (const auto& cs : m_project) {
    if (!SharesDeviceBit(cs->GetDeviceMask(), mask)) continue;
    list->push_back(cs.get());
    ++added;
  }
  return added;
}

std::int32_t CDbCodestructures::GetFreeNumber(CodeDeviceMask mask) {
  std::vector<bool> taken(kLastProjectStructure + 1, false);
  for (const auto& cs : m_project) {
    const std::int32_t number = cs->GetNumber();
    if (number >= 1 && number <= kLastProjectStructure && SharesDeviceBit(cs->GetDeviceMask(), mask))
      taken[static_cast<std::size_t>(number)] = true;
  }
  for (std::int32_t number = 1; number <= kLastProjectStructure; ++number)
    if (!taken[static_cast<std::size_t>(number)]) return number;
  return -1;
}

bool CDbCodestructures::DeleteCodeStructure(std::int32_t n, std::int32_t number, CodeDeviceMask mask) {
  if (number == 0) return false;
  const std::ptrdiff_t at = FindCodeStructure(n, number, mask);
  if (at < 0) return false;
  m_project.erase(m_project.begin() + at);
  return true;
}

void CDbCodestructures::DiscardUnsaved() {
  std::erase_if(m_project, [](const auto& cs) { return cs->IsUnsaved(); });
}

bool CDbCodestructures::RemoveAll() {
  m_standard.clear();
  m_project.clear();
  return true;
}

bool CDbCodestructures::LoadFromProject() {
  RemoveAll();
  CResourceOwner* combination = Combination();
  if (!combination) return false;
  ResourceList resources;
  combination->ListResources(resources, kResourceCode, true);
  for (CHalvornResource* resource : resources) {
    const auto* code = dynamic_cast<const CHalvornCode*>(resource);
    if (!code) continue;
    auto cs = std::make_unique<CCodeStructure>();
    if (!cs->LoadXmlString(code->GetXml())) continue;
    (code->GetInternal() ? m_standard : m_project).push_back(std::move(cs));
  }
  return true;
}

bool CDbCodestructures::SaveToProject() {
  CResourceOwner* combination = Combination();
  if (!combination) return false;
  int written = 0;
  bool refused = false;
  for (const auto& cs : m_project) {
    auto* code = dynamic_cast<CHalvornCode*>(combination->FindResource(kResourceCode, cs->GetNumber()));
    if (!code) {
      auto made = std::make_unique<CHalvornCode>();
      made->SetNumber(cs->GetNumber());
      if (!combination->AddResource(made.get(), nullptr)) {
        refused = true;  // the structure stays unsaved, and the caller hears of it
        continue;
      }
      code = made.release();
    }
    std::u16string xml;
    cs->GetXml(xml);
    code->SetInternal(0);
    code->SetName(cs->GetName());
    code->SetXml(xml);
    cs->SetUnsaved(false);
    ++written;
  }
  return written > 0 && !refused;
}
