#include "project/SolutionDoc.h"

namespace qel {

CCombination* CSolutionDoc::AddCombination(DeviceType type) {
  m_combinations.push_back(std::make_unique<CCombination>(u"", u"", type));
  if (!m_current) m_current = m_combinations.back().get();
  return m_combinations.back().get();
}

void CSolutionDoc::SetCurrentCombination(CCombination* combination) {
  for (const auto& c : m_combinations)
    if (c.get() == combination) m_current = combination;
  if (!combination) m_current = nullptr;
}

const std::uint8_t* CSolutionDoc::GetZgr(int* count) const {
  return m_current ? m_current->GetSizeTable(count) : nullptr;
}

CCodeStructureSource* CSolutionDoc::GetCodeStructureManager() const {
  return m_current ? m_current->GetCodeStructureManager() : nullptr;
}

}  // namespace qel
