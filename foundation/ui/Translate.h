#pragma once
// Marks a German text of a window for the catalogue (xgettext reads _() and N_()) and gives
// it in the chosen language. wx's own _() is switched off (WXINTL_NO_GETTEXT_MACRO): it
// reads a narrow text in the C library's locale, ours reads UTF-8 as the sources are written.
#include <wx/string.h>
#include <wx/translation.h>

namespace qel {

inline constexpr char kCatalogueDomain[] = "qel";

inline wxString Translated(const char* german) {
  return wxGetTranslation(wxString::FromUTF8(german), kCatalogueDomain);
}

}  // namespace qel

#undef _
#define _(text) ::qel::Translated(text)
// A text that must stay a constant where it stands (a table); it goes through Translated
// where it is shown.
#undef N_
#define N_(text) text
