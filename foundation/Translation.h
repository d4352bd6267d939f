#pragma once
// The user-interface texts in the chosen language. German is the program's own language and
// the key of every translation (gettext's msgid); the program that runs installs the
// translator of its catalogue (the designer wx's, the console programs a .mo reader).
#include <functional>
#include <string>
#include <string_view>

namespace qel {

// UTF-8 in and out; context is the string id of a table text, empty for a text of the
// code. An empty result means no translation: the German text stays.
using TextTranslator = std::function<std::string(const std::string& context, const char* german)>;

// None: German alone. Set on the user-interface thread only.
void SetTextTranslator(TextTranslator translator);
bool HasTextTranslator();

// The text in the chosen language (UTF-8).
std::string TranslateUtf8(const char* german, const std::string& context = {});
// A German text of the model (a message, a file filter) in the chosen language; xgettext
// reads the literals of its calls.
std::u16string QelTr(std::u16string_view german);

// The folder of the compiled catalogues, "<language>/LC_MESSAGES/qel.mo" in it.
std::u16string GetLocaleFolder();

// Marks a text for the catalogue where it must stay a constant (a table); it is
// translated where it is shown.
#define QEL_N_(text) text

}  // namespace qel
