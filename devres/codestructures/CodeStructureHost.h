#pragma once
// What the code-structure resource asks of its combination beyond the resource owner's
// operations: the combination's code-structure manager and the texts of its variable
// database. The combination implements it beside CResourceOwner.
class CCodeStructureStore;
class CCedListFieldData;

class CCodeStructureHost {
 public:
  virtual ~CCodeStructureHost() = default;
  // None while the combination has not set up its code structures.
  virtual CCodeStructureStore* GetCodeStructureManager() = 0;
  // Fills the list with the texts of the variables of the combination's device type; false,
  // and the list untouched, without a variable database.
  virtual bool FillContentList(CCedListFieldData& list) = 0;
  // Hands edited texts back to the variables.
  virtual void ApplyTexts(const CCedListFieldData& list) = 0;

 protected:
  CCodeStructureHost() = default;
};
