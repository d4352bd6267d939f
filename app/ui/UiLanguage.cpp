#include "app/ui/UiLanguage.h"

#include <wx/translation.h>

#include <cstdlib>

#include "foundation/Translation.h"
#include "foundation/ui/Translate.h"
#include "foundation/ui/WxText.h"

namespace qel {

namespace {

// GTK's own texts (stock buttons, key names of the menus) come from gettext in the process's
// locale: the language chosen goes first in LANGUAGE, which gettext reads before it. German
// gives the user's own setting back.
void UseToolkitLanguage(const std::string& language) {
  static const char* const original = std::getenv("LANGUAGE");
  static const std::string kept = original ? original : "";
  if (!language.empty())
    setenv("LANGUAGE", language.c_str(), 1);
  else if (original)
    setenv("LANGUAGE", kept.c_str(), 1);
  else
    unsetenv("LANGUAGE");
}

}  // namespace

void UseUiLanguage(const std::string& language) {
  UseToolkitLanguage(language);
  static bool prefixAdded = false;
  if (!prefixAdded) {
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(ToWx(GetLocaleFolder()));
    prefixAdded = true;
  }
  // A new translations object each time: one that had loaded another language's catalogues
  // cannot drop them.
  auto* translations = new wxTranslations;
  translations->SetLanguage(language.empty() ? wxString("de") : wxString::FromUTF8(language));
  translations->AddStdCatalog();
  if (!language.empty()) translations->AddCatalog(kCatalogueDomain, wxLANGUAGE_GERMAN);
  wxTranslations::Set(translations);
  if (language.empty()) {
    SetTextTranslator(nullptr);
    return;
  }
  SetTextTranslator([](const std::string& context, const char* german) -> std::string {
    const wxTranslations* t = wxTranslations::Get();
    const wxString* s = t ? t->GetTranslatedString(wxString::FromUTF8(german), kCatalogueDomain,
                                                   wxString::FromUTF8(context))
                          : nullptr;
    return s ? s->utf8_string() : std::string();
  });
}

}  // namespace qel
