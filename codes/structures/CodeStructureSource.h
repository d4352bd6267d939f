#pragma once
// Where a barcode field finds the code structure of its variable: the code-structure manager
// of the current combination, a layer above the label model, implements it.
#include <cstdint>

class CCodeStructure;
class CCedListFieldData;

class CCodeStructureSource {
 public:
  virtual ~CCodeStructureSource() = default;
  // Project number 0: the standard structure of code field n. None when there is none.
  virtual CCodeStructure* GetCodeStructure(std::int32_t n, std::int32_t number) = 0;
  // Appends one item (kind 2) per line of the structure's first part whose element takes
  // its value from a device variable; the number appended.
  virtual int ListCodeFields(std::int32_t n, std::int32_t number, CCedListFieldData* list) = 0;

 protected:
  CCodeStructureSource() = default;
};
