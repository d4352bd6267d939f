#pragma once
// A code-structure manager whose structures a test sets (the standard one of one variable
// and project structures by number), and a label environment that offers it.
#include <map>
#include <memory>

#include "devres/codestructures/CsManager.h"
#include "tests/support/LabelEnvironment.h"

namespace qeltest {

// A manager whose structures the test sets: the standard one of the barcode variable and
// project structures by number.
class TestManager : public CCsManager {
 public:
  explicit TestManager(VariableId variable) : CCsManager(kDeviceVy), m_variable(variable) {}
  void Put(std::int32_t number, CCodeStructure cs, const char16_t* name) {
    cs.SetNumber(number);
    cs.SetName(name);
    m_structures[number] = std::make_unique<CCodeStructure>(cs);
  }
  CCodeStructure* GetCodeStructure(std::int32_t n, std::int32_t number) override {
    auto it = m_structures.find(number);
    return n == m_variable && it != m_structures.end() ? it->second.get() : nullptr;
  }
  int ListCodeStructures(CodeStructurePointers* list) override {
    for (auto& [number, cs] : m_structures)
      if (number != 0) list->push_back(cs.get());
    return static_cast<int>(list->size());
  }

 private:
  VariableId m_variable;
  std::map<std::int32_t, std::unique_ptr<CCodeStructure>> m_structures;
};

class CodeEnvironment : public LabelEnvironment {
 public:
  explicit CodeEnvironment(DeviceType t) : LabelEnvironment(t) {}
  CCodeStructureSource* GetCodeStructureManager() const override { return manager; }
  TestManager* manager = nullptr;
};

}  // namespace qeltest
