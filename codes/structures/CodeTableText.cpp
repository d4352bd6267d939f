#include "codes/structures/CodeTableText.h"

#include "foundation/StringTable.h"

bool QelCodeStringSource(std::uint32_t id, std::u16string* text) {
  if (!qel::HasQelString(id)) return false;
  *text = qel::LoadQelString(id);
  return true;
}

std::u16string TranslatedName(CodeStringSource source, const char16_t* builtIn,
                              std::uint32_t stringId) {
  std::u16string text;
  if (stringId != 0 && source && source(stringId, &text)) return text;
  return builtIn;
}
