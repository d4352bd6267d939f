#pragma once
// CSolutionDoc: the one project document as far as labels reach it — its combinations with
// the current one, and its modified flag. Files, resources and views come with the project
// model.
#include <cstdint>
#include <memory>
#include <vector>

#include "project/Combination.h"

namespace qel {

class CSolutionDoc {
 public:
  CSolutionDoc() = default;
  CSolutionDoc(const CSolutionDoc&) = delete;
  CSolutionDoc& operator=(const CSolutionDoc&) = delete;

  // A new combination of the family, owned; the first one added becomes the current one.
  CCombination* AddCombination(DeviceType type);
  CCombination* GetCurrentCombination() const { return m_current; }
  // One of the document's own, or none.
  void SetCurrentCombination(CCombination* combination);
  // The current combination's character-size table, or none.
  const std::uint8_t* GetZgr(int* count) const;
  CCodeStructureSource* GetCodeStructureManager() const;

  void SetModifiedFlag(bool modified) { m_modified = modified; }
  bool IsModified() const { return m_modified; }

 private:
  std::vector<std::unique_ptr<CCombination>> m_combinations;
  CCombination* m_current = nullptr;
  bool m_modified = false;
};

}  // namespace qel
