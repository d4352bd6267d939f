#pragma once
// CCodeStructureRyEditing: what the Ry code-structure dialog does, without its window. A Ry
// structure places up to three device variables (ZDF fields) at fixed positions inside a
// code of fixed length; the dialog's controls hold the three lines and the code length, and
// the code string is rebuilt from the label's variable texts after every change.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "codes/structures/CodeFieldData.h"
#include "codes/structures/CodeStructure.h"
#include "devres/codestructures/CodeStructureEditing.h"

class CCsManager;
class CCedListFieldData;

// The controls of one line ("Zeile 1" to "Zeile 3").
struct CsRyLine {
  bool on = false;       // its box checked
  bool enabled = false;  // its edits and "..." usable
  bool boxEnabled = false;
  std::int32_t zdf = 0;      // ZDF number: the VariableId placed
  std::int32_t start = 1;    // start position, from 1
  std::int32_t decades = 0;  // characters placed
  std::u16string content;    // what the label's variable holds
};

struct CsRyControls {
  std::array<CsRyLine, 3> lines;
  std::int32_t codeLength = 0;
  std::u16string code;  // the code string built
};

class CCodeStructureRyEditing {
 public:
  CCodeStructureRyEditing(CCsManager* manager, CCedListFieldData* contents, const CCodeFieldData& field);

  // The field's project structure, else its standard one.
  bool Open();
  static CsTypeEntries ListTypes();

  bool SelectStructure(std::int32_t number);
  // A new pick in the structure list: the current copy goes to the manager first.
  void SwitchStructure(std::int32_t number);
  // Line i (0 to 2) switched on or off by its box.
  void SetLineOn(int line, bool on);
  // Typed into a line's ZDF number, start position or decade count, or into the code length.
  void SetZdf(int line, std::int32_t zdf);
  void SetStart(int line, std::int32_t start);
  void SetDecades(int line, std::int32_t decades);
  void SetCodeLength(std::int32_t length);
  // The code length or a decade count lost the focus: the length takes at least the decades.
  void RaiseCodeLength();
  // Typed into a line's content: the variable's text in the content list, kind 1.
  void SetContent(int line, std::u16string_view text);
  // A new type; asks 1042 when lines would go.
  void ChangeType(Symbology type);
  std::int32_t NewStructure(const CsNewStructureAnswer& answer);
  bool Rename(std::u16string_view name);
  // OK: the controls into the structure.
  bool Confirm() { return TakeControls(); }
  bool GetResult(CCodeStructure* out) const;

  const CsRyControls& Controls() const { return m_controls; }
  const CCodeStructure* Current() const { return m_current.get(); }
  std::int32_t CurrentNumber() const { return m_current ? m_current->GetNumber() : -1; }
  std::int32_t CodeField() const { return m_field.GetCodeFieldNumber(); }
  CCsManager* Manager() const { return m_manager; }
  int ChangeCount() const { return m_changes; }

 private:
  bool TakeControls();
  void ShowStructure();
  void ClearControls();
  void EnableLines();
  void BuildAndShow();
  void ShowContents();
  void Changed();

  CCsManager* m_manager;
  CCedListFieldData* m_contents;
  CCodeFieldData m_field;
  std::unique_ptr<CCodeStructure> m_current;
  int m_changes = 0;
  CsRyControls m_controls;
};
