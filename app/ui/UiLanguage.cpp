#include "app/ui/UiLanguage.h"

#include <wx/translation.h>

#include "foundation/Translation.h"
#include "foundation/ui/Translate.h"
#include "foundation/ui/WxText.h"

namespace qel {

void UseUiLanguage(const std::string& language) {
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
