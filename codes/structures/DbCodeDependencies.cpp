#include "codes/structures/DbCodeDependencies.h"

#include <algorithm>

namespace {

bool Allowed(const CodeElementIds* ids, CodeElementId id) {
  return !ids || std::find(ids->begin(), ids->end(), id) != ids->end();
}

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// The class letter is one of the letters, ignoring case. A format of no class is never one.
bool ClassMatches(std::u16string_view letters, const char16_t* classLetter) {
  if (!classLetter[0]) return false;
  const char16_t c = Upper(classLetter[0]);
  return std::any_of(letters.begin(), letters.end(), [c](char16_t l) { return Upper(l) == c; });
}

TYCodeListItem& Append(TYCodeList& list, std::int32_t id, std::u16string name) {
  auto item = std::make_unique<TYCodeListItem>();
  item->id = id;
  item->name = std::move(name);
  list.push_back(std::move(item));
  return *list.back();
}

// The first row, among those that pass, that an item names: by its name when its id is
// -1, else by its id.
template <typename Row, typename NameOf, typename Pass>
const Row* MatchItem(std::span<const Row> rows, const TYCodeListItem& item, NameOf nameOf,
                     Pass pass) {
  for (const Row& row : rows)
    if (pass(row) && (item.id == -1 ? nameOf(row) == item.name : row.id == item.id)) return &row;
  return nullptr;
}

}  // namespace

CDbCodeDependencies g_dbCodeDependencies;

std::u16string CDbCodeDependencies::Name(const CodeElementRow& row) const {
  return TranslatedName(m_strings, row.name, row.stringId);
}

std::u16string CDbCodeDependencies::Name(const ElementFormatRow& row) const {
  return TranslatedName(m_strings, row.name, row.stringId);
}

int CDbCodeDependencies::ListSymbologies(TYCodeList* list) {
  if (!list) return 0;
  list->clear();
  for (const SymbologyRow& row : SymbologyRows()) Append(*list, row.symbology, row.name);
  return static_cast<int>(list->size());
}

int CDbCodeDependencies::ListCodeElements(Symbology symbology, TYCodeList* list,
                                          const CodeElementIds* ids) {
  if (!list) return 0;
  list->clear();
  TYSymbology info;
  GetSymbology(symbology, &info);
  const auto bit = static_cast<SymbologyMask>(info.symbologyMask);
  for (const CodeElementRow& row : CodeElementRows()) {
    if (!Allowed(ids, row.id) || !(row.mask & bit)) continue;
    TYCodeListItem& item = Append(*list, row.id, Name(row));
    item.number = row.variableId;
    item.firstText = row.formatClasses;
  }
  return static_cast<int>(list->size());
}

int CDbCodeDependencies::ListElementFormats(std::u16string_view classLetters, TYCodeList* list) {
  if (!list) return 0;
  list->clear();
  for (const ElementFormatRow& row : ElementFormatRows())
    if (ClassMatches(classLetters, row.classLetter)) Append(*list, row.id, Name(row));
  return static_cast<int>(list->size());
}

bool CDbCodeDependencies::GetSymbology(Symbology symbology, TYSymbology* record) {
  const SymbologyRow* row = FindSymbologyRow(symbology);
  if (!row) return false;
  if (record) {
    record->symbology = row->symbology;
    record->vyNetCodeId = row->vyNetCode;
    record->name = row->name;
    record->propertyMask = row->propertyMask;
    record->flagMask = row->flagMask;
    record->minLength = row->minLength;
    record->maxLength = row->maxLength;
    record->symbologyMask = static_cast<std::int32_t>(row->mask);
    record->allowedChars = row->allowedChars;
    record->gs1 = row->gs1;
  }
  return true;
}

bool CDbCodeDependencies::GetCodeElement(CodeElementId id, TYCodeElement* record) {
  const CodeElementRow* row = FindCodeElementRow(id);
  if (!row || !record) return false;
  record->id = row->id;
  record->name = Name(*row);
  record->formatClasses = row->formatClasses;
  record->secondClasses = row->secondClasses;
  record->variableId = row->variableId;
  record->symbologyMask = static_cast<std::int32_t>(row->mask);
  return true;
}

bool CDbCodeDependencies::GetElementFormat(ElementFormatId id, TYElementFormat* record) {
  const ElementFormatRow* row = FindElementFormatRow(id);
  if (!row) return false;
  if (record) {
    record->id = row->id;
    record->name = Name(*row);
    record->classLetter = row->classLetter;
    record->count = row->count;
  }
  return true;
}

bool CDbCodeDependencies::LookupCodeElement(TYCodeListItem* item, const CodeElementIds* ids) {
  if (!item) return false;
  const CodeElementRow* row =
      MatchItem(CodeElementRows(), *item, [this](const CodeElementRow& r) { return Name(r); },
                [ids](const CodeElementRow& r) { return Allowed(ids, r.id); });
  if (!row) return false;
  if (item->id == -1) {
    item->id = row->id;
    return true;
  }
  item->name = Name(*row);
  item->number = row->variableId;
  item->firstText = row->formatClasses;
  return true;
}

bool CDbCodeDependencies::LookupElementFormat(TYCodeListItem* item) {
  if (!item) return false;
  const ElementFormatRow* row =
      MatchItem(ElementFormatRows(), *item, [this](const ElementFormatRow& r) { return Name(r); },
                [](const ElementFormatRow&) { return true; });
  if (!row) return false;
  if (item->id == -1)
    item->id = row->id;
  else
    item->name = Name(*row);
  return true;
}
