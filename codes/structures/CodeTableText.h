#pragma once
// Display names of the built-in tables: the text of a row's string id in the loaded
// resources, the built-in (German) name when the resources lack it.
#include <cstdint>
#include <string>

// Writes the text of a string id and returns true when the resources hold it.
using CodeStringSource = bool (*)(std::uint32_t id, std::u16string* text);

// qel's string table.
bool QelCodeStringSource(std::uint32_t id, std::u16string* text);

// stringId 0: the row has no string id and keeps its built-in name.
std::u16string TranslatedName(CodeStringSource source, const char16_t* builtIn,
                              std::uint32_t stringId);
