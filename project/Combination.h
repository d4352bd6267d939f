#pragma once
// CCombination: one device family of a project as its labels see it — its field database,
// its code structures, its character-size table and the labels registered with it. The
// device resource folder, its builder and the engine restart come with the project model;
// until then a change of resolution or Qo sub-model only rebuilds the labels' engine sides.
// A combination outlives the labels registered with it.
#include <cstdint>
#include <memory>
#include <vector>

#include "label/Label.h"

namespace qel {

class CCombination : public CLabelEnvironment {
 public:
  explicit CCombination(DeviceType type);
  CCombination(const CCombination&) = delete;
  CCombination& operator=(const CCombination&) = delete;

  DeviceType GetDeviceType() const override { return m_type; }
  CDbLayoutFields* GetFieldDatabase() const override { return m_database.get(); }
  // The shipped field database of the family; false when it cannot be read.
  bool LoadFieldDatabase();
  CCodeStructureSource* GetCodeStructureManager() const override { return m_structures; }
  // Borrowed.
  void SetCodeStructureManager(CCodeStructureSource* structures) { m_structures = structures; }
  const std::uint8_t* GetSizeTable(int* count) const override;
  // The 28-byte records of the character-size table; kept while labels are laid out.
  void SetSizeTable(std::vector<std::uint8_t> records);
  // True when the label's resolution (or, on Qo, its raw font page, the sub-model) differs
  // from the resources': the resources then take the label's values and every other
  // registered label rebuilds its engine side.
  bool OnLabelAttrsChanged(const CLayoutAttrs& attrs) override;
  DotsPerMetre GetResourceResolution() const { return m_resolution; }
  std::uint16_t GetResourceSubModel() const { return m_subModel; }

  void AddChild(CLabel* label) override;
  bool RemoveChild(CLabel* label) override;
  const std::vector<CLabel*>& GetChildren() const { return m_children; }

 private:
  DeviceType m_type;
  std::unique_ptr<CDbLayoutFields> m_database;
  CCodeStructureSource* m_structures = nullptr;
  std::vector<std::uint8_t> m_sizeTable;
  DotsPerMetre m_resolution = kDefaultDotsPerMetre;
  std::uint16_t m_subModel = 0;
  std::vector<CLabel*> m_children;
};

}  // namespace qel
