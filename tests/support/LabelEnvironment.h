#pragma once
// A combination as its labels see it, for tests and benchmarks of the label layer: the
// shipped variables of one family and a character-size table of the caller's.
#include <cstdint>
#include <utility>
#include <vector>

#include "codes/fielddb/FieldDbFiles.h"
#include "label/Label.h"

namespace qeltest {

class LabelEnvironment : public qel::CLabelEnvironment {
 public:
  explicit LabelEnvironment(DeviceType type) : m_type(type) {}
  bool LoadFieldDatabase() { return ::LoadFieldDatabase(m_db, m_type); }
  // Records of 28 bytes.
  void SetSizeTable(std::vector<std::uint8_t> records) { m_sizes = std::move(records); }
  DeviceType GetDeviceType() const override { return m_type; }
  CDbLayoutFields* GetFieldDatabase() const override { return &m_db; }
  CCodeStructureSource* GetCodeStructureManager() const override { return nullptr; }
  const std::uint8_t* GetSizeTable(int* count) const override {
    if (m_sizes.size() < 28) return nullptr;
    *count = static_cast<int>(m_sizes.size() / 28);
    return m_sizes.data();
  }

 private:
  DeviceType m_type;
  mutable CDbLayoutFields m_db;
  std::vector<std::uint8_t> m_sizes;
};

}  // namespace qeltest
