#pragma once
// CCodeStructureEditing: what the code-structure editor does, without its window. It keeps
// an owned copy of one structure of a code field, takes the user's edits of its lines and
// types, hands changed and new structures to the manager as the user moves between them,
// and describes after every step what the window shows (rows, types, enabled commands,
// status and AI texts). Questions go through the message interface.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codes/structures/CodeFieldData.h"
#include "codes/structures/CodeStructure.h"

class CCsManager;
class CCedListFieldData;
struct TYCedItem;

// A symbology as a type list offers it.
struct CsTypeEntry {
  std::u16string name;
  Symbology symbology = -1;
};
using CsTypeEntries = std::vector<CsTypeEntry>;

// What the new-structure dialog answered.
struct CsNewStructureAnswer {
  std::u16string name;
  int choice = 2;             // 0 empty structure, 1 copy of a chosen one, 2 copy of the standard one
  std::int32_t source = -1;   // with choice 1: the number of the structure copied
  Symbology codeType = 0;     // with choice 0: the type of the empty structure
};

// What the window shows of the editor.
struct CsEditorView {
  static constexpr int kColumns = 5;  // position, element, digits, decimals, value
  using Row = std::array<std::u16string, kColumns>;

  bool hasStructure = false;
  bool projectStructure = false;  // a standard structure is shown read-only
  Symbology type = -1, linearType = -1;
  bool secondPart = false;        // the linear component of a composite is edited
  bool partsEnabled = false, typeEnabled = false, linearEnabled = false;
  std::vector<Row> rows;
  int selected = -1;
  std::u16string status;
  std::u16string aiDescription, aiFormat;
};

class CCodeStructureEditing {
 public:
  // What a cell offers its editor.
  enum CellEdit : int { kNoEdit = 0, kNameList = 1, kText = 2 };
  // Where Refresh moves the selected row.
  enum Move : int { kKeep = 0, kLast = 1, kUp = 4, kDown = 8 };

  CCodeStructureEditing(CCsManager* manager, CCedListFieldData* contents, const CCodeFieldData& field);

  // The field's project structure, else its standard one; false without a manager or when
  // neither exists.
  bool Open();

  static CsTypeEntries ListTypes();
  static CsTypeEntries ListLinearTypes();

  // A copy of the manager's structure becomes the current one; false, and nothing changed,
  // when the manager has none of that number.
  bool SelectStructure(std::int32_t number);
  // Leaves the current structure for another, handing a changed copy to the manager (message
  // 1004 when it is faulty). False when the user cancelled and stays.
  bool SwitchStructure(std::int32_t number);
  // The part radios.
  void SetSecondPart(bool second);
  // A new selection in the type lists; asks 1042 before lines would be lost.
  void ChangeTypes(Symbology type, Symbology linearType);
  void SelectRow(int row);

  int GetCellEditInfo(int row, int column, std::vector<std::u16string>& names, int& selected, int& maxLength);
  void OnCellChanged(int row, int column, std::u16string_view text);
  // Whether every character suits the edited part's type.
  bool IsTextAllowed(std::u16string_view text) const;

  bool AppendLine();
  bool DeleteLine();
  bool MoveLineUp();
  bool MoveLineDown();
  // Makes, stores and selects the structure the new-structure dialog asked for; its number,
  // or -1 when nothing was made.
  std::int32_t NewStructure(const CsNewStructureAnswer& answer);
  bool Rename(std::u16string_view name);

  // The CodeStructureError of the current structure's build, 8 without one.
  std::int32_t CheckStructure() const;
  // The OK button: false keeps the editor open. A faulty structure asks 1004; "Nein" ends
  // without a result.
  bool Confirm();
  // False when there is no current structure.
  bool GetResult(CCodeStructure* out) const;

  const CsEditorView& View() const { return m_view; }
  const CCodeStructure* Current() const { return m_current.get(); }
  std::int32_t CurrentNumber() const { return m_current ? m_current->GetNumber() : -1; }
  int ChangeCount() const { return m_changes; }
  std::int32_t CodeField() const { return m_field.GetCodeFieldNumber(); }
  CCsManager* Manager() const { return m_manager; }

  // Redisplays: types, rows (with the contents' texts taken into bound lines), selection,
  // status and AI texts.
  void Refresh(int move = kKeep);

 private:
  Symbology EditedType() const;
  bool EditedTypeIsGs1() const;
  CodeStructureLines* EditedLines();
  CodeElementIds AllowedElements() const;
  bool InitLine(CCodeStructureLine& line) const;
  std::vector<std::u16string> ElementNames() const;
  std::vector<std::u16string> DigitFormatNames(CodeElementId element) const;
  std::vector<std::u16string> DecimalFormatNames(CodeElementId element) const;
  void PadValue(std::u16string& value, const CCodeStructureLine& line) const;
  // The content item of the variable the element takes its value from; none otherwise.
  TYCedItem* BoundItem(CodeElementId element) const;
  void ShowAiTexts();

  CCsManager* m_manager;
  CCedListFieldData* m_contents;
  CCodeFieldData m_field;
  std::unique_ptr<CCodeStructure> m_current;
  int m_changes = 0;
  bool m_secondChecked = false;
  int m_part = 1;
  CsEditorView m_view;
};

// Empty names dropped, the rest in ascending order, equal names in their order.
void SortCsNames(std::vector<std::u16string>& names);
// The last index of the name; -1 when it is not there.
int FindCsName(const std::vector<std::u16string>& names, std::u16string_view name);

// The new-structure dialog's lists and checks.
// Every symbology, for the Ry family only 300, 301, 303, 304 and 305.
CsTypeEntries ListNewStructureTypes(const CCsManager* manager);
// The name of the manager's project structure of that number (the last such one); empty
// when there is none or no manager.
std::u16string CsProjectStructureName(CCsManager* manager, std::int32_t number);
// Whether a project structure carries the name, in any letter case.
bool CsProjectNameExists(CCsManager* manager, std::u16string_view name);
// The code type chosen last for a new structure ("LastCodeType"), 0 when none was.
Symbology ReadLastCodeType();
void WriteLastCodeType(Symbology type);

// Makes the structure the new-structure dialog asked for from its source (the chosen one or
// the field's standard one) and hands it, unsaved, to the manager. An empty structure gets
// the chosen type and, unless keepLinear, the linear type 300. Its number, -1 for none.
std::int32_t StoreNewCodeStructure(CCsManager* manager, std::int32_t codeField, const CsNewStructureAnswer& answer,
                                   bool keepLinear);
