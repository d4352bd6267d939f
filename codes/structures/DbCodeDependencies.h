#pragma once
// CDbCodeDependencies: the built-in tables of symbologies, element formats and code
// elements behind look-up and list operations. One object serves the whole run
// (g_dbCodeDependencies); the tables are read-only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codes/structures/CodeElementTable.h"
#include "codes/structures/CodeTableText.h"
#include "codes/structures/ElementFormatTable.h"
#include "codes/structures/SymbologyTable.h"

struct TYSymbology {
  Symbology symbology = -1;
  VyNetCodeId vyNetCodeId = -1;
  std::u16string name;
  std::int32_t propertyMask = 0;
  std::uint32_t flagMask = 0;
  std::int32_t minLength = -1;
  std::int32_t maxLength = -1;
  std::int32_t symbologyMask = -1;  // the symbology's bit; -1 (all bits) while unknown
  std::u16string allowedChars;
  std::int32_t gs1 = -1;
};

struct TYElementFormat {
  ElementFormatId id = -1;
  std::u16string name;
  std::u16string classLetter;
  std::int32_t count = 0;
};

struct TYCodeElement {
  CodeElementId id = -1;
  std::u16string name;
  std::u16string formatClasses;
  std::u16string secondClasses;
  std::int32_t variableId = -1;
  std::int32_t symbologyMask = -1;
};

// An entry of every list the tables fill.
struct TYCodeListItem {
  std::int32_t id = 0;
  std::u16string name;
  std::int32_t number = 0;
  std::u16string firstText;
  std::u16string secondText;
};

// The list owns its items.
using TYCodeList = std::vector<std::unique_ptr<TYCodeListItem>>;
using CodeElementIds = std::vector<CodeElementId>;

class CDbCodeDependencies {
 public:
  constexpr explicit CDbCodeDependencies(CodeStringSource strings = QelCodeStringSource)
      : m_strings(strings) {}
  virtual ~CDbCodeDependencies() = default;

  // Every list operation empties the list first and returns its new count; 0 without a list.

  // Every symbology in table order: id = Symbology, name = built-in name.
  virtual int ListSymbologies(TYCodeList* list);
  // The code elements listed for a symbology, restricted to `ids` when given: id,
  // translated name, number = VariableId, first text = format classes. A symbology that is
  // not in the table lists every element that any symbology lists.
  virtual int ListCodeElements(Symbology symbology, TYCodeList* list,
                               const CodeElementIds* ids = nullptr);
  // The formats whose class letter is one of `classLetters`, ignoring case: id, translated
  // name.
  virtual int ListElementFormats(std::u16string_view classLetters, TYCodeList* list);

  virtual bool GetSymbology(Symbology symbology, TYSymbology* record = nullptr);
  // False without a record.
  virtual bool GetCodeElement(CodeElementId id, TYCodeElement* record);
  virtual bool GetElementFormat(ElementFormatId id, TYElementFormat* record = nullptr);

  // An item with id -1 is looked up by its name (the first row, in table order, whose
  // translated name equals it exactly) and gets only its id; any other id is looked up by
  // id and gets the translated name, number = VariableId and first text = format classes.
  // With `ids` only those elements count. False without an item or when none matches; the
  // item then stays as it was.
  virtual bool LookupCodeElement(TYCodeListItem* item, const CodeElementIds* ids = nullptr);
  // The same for element formats; a found format writes only id or name.
  virtual bool LookupElementFormat(TYCodeListItem* item);

 private:
  std::u16string Name(const CodeElementRow& row) const;
  std::u16string Name(const ElementFormatRow& row) const;

  CodeStringSource m_strings;
};

extern CDbCodeDependencies g_dbCodeDependencies;
