#pragma once
// Creates the layout field of a device variable: the variable's kind chooses the class.
#include <memory>

#include "label/LayoutField.h"

namespace qel {

class CLayoutFieldFactory {
 public:
  virtual ~CLayoutFieldFactory() = default;
  // Null without label, for a variable the label does not know or a kind without class.
  // The caller inserts the field into the label.
  static std::unique_ptr<CLayoutField> CreateField(CLayoutFieldOwner* label, VariableId id, const Rect& micrometres);
};

}  // namespace qel
