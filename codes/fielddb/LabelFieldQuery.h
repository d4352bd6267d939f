#pragma once
// What the variable database asks of a label: whether one of its fields shows a variable.
// The label model, a layer above, answers it.
#include "codes/fielddb/LayoutFieldVar.h"

class CLabelFieldQuery {
 public:
  virtual ~CLabelFieldQuery() = default;
  // True when a visible field of the label is bound to the variable.
  virtual bool HasVisibleFieldOfVariable(VariableId id) const = 0;

 protected:
  CLabelFieldQuery() = default;
};
