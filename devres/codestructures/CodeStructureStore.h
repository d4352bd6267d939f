#pragma once
// What a code-structure resource asks of its combination's code-structure manager: to edit,
// store and delete structures. The manager implements it, so that the resource, which the
// manager's database builds, needs no more of the manager than this.
#include <cstdint>

class CCedListFieldData;
class CCodeFieldData;
class CCodeStructure;

class CCodeStructureStore {
 public:
  virtual ~CCodeStructureStore() = default;
  // Runs the editor of the field's structure; true when it ended with OK.
  virtual bool EditCodeStructure(CCodeFieldData* field, CCedListFieldData* contents) = 0;
  virtual bool DeleteCodeStructure(std::int32_t n, std::int32_t number) = 0;
  virtual bool StoreCodeStructure(std::int32_t n, const CCodeStructure* cs) = 0;

 protected:
  CCodeStructureStore() = default;
};
