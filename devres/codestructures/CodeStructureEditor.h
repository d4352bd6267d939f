#pragma once
// The editors of a code field's structure (the code-structure editor and the Ry dialog) are
// windows, far above this layer; the user interface announces them here. Without one no
// structure is ever edited, as if every editor were cancelled.
#include <memory>

class CCsManager;
class CCedListFieldData;
class CCodeFieldData;
class CCodeStructure;

class CCodeStructureEditor {
 public:
  virtual ~CCodeStructureEditor() = default;
  // Runs the editor (the Ry dialog when ry) modally for the field on the manager's lists;
  // true when it closed with OK. The final structure goes into result, and delivered tells
  // whether the editor had one.
  virtual bool Run(CCsManager& manager, CCedListFieldData* contents, CCodeFieldData& field, bool ry,
                   CCodeStructure& result, bool& delivered) = 0;

 protected:
  CCodeStructureEditor() = default;
};

// Borrowed; null takes the announcement back.
void SetCodeStructureEditor(CCodeStructureEditor* editor);
CCodeStructureEditor* GetCodeStructureEditor();
