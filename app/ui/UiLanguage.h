#pragma once
// The language of the windows' texts.
#include <string>

namespace qel {

// Language "en" and the like: wx's translations take the program's catalogue (German
// originals) and wx's own stock texts of that language, and the string table translates
// through them. Empty: the program's own German, with wx's German stock texts.
void UseUiLanguage(const std::string& language);

}  // namespace qel
