#pragma once
// The variables a load may change (a barcode field's data carries its variable's code
// structure), kept as they were so that a load refused later can put them back.
#include <map>

#include "codes/fielddb/LayoutFieldVar.h"

namespace qel {

class CVariableRollback {
 public:
  void Keep(CLayoutFieldVar* v) {
    if (v && !m_variables.count(v)) m_variables.emplace(v, *v);
  }
  void Restore() {
    for (auto& [v, before] : m_variables) v->Copy(before);
  }

 private:
  std::map<CLayoutFieldVar*, CLayoutFieldVar> m_variables;
};

}  // namespace qel
