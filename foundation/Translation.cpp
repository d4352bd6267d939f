#include "foundation/Translation.h"

#include "foundation/TextConv.h"
#include "platform/MessageCatalog.h"

namespace qel {

namespace {

TextTranslator& Translator() {
  static TextTranslator translator;
  return translator;
}

}  // namespace

void SetTextTranslator(TextTranslator translator) { Translator() = std::move(translator); }

bool HasTextTranslator() { return static_cast<bool>(Translator()); }

std::string TranslateUtf8(const char* german, const std::string& context) {
  if (const TextTranslator& t = Translator(); t && *german) {
    std::string translated = t(context, german);
    if (!translated.empty()) return translated;
  }
  return german;
}

std::u16string QelTr(std::u16string_view german) {
  if (!HasTextTranslator()) return std::u16string(german);
  return Utf8ToUtf16(TranslateUtf8(Utf16ToUtf8(german).c_str()));
}

std::u16string GetLocaleFolder() { return Utf8ToUtf16(plat::ProgramLocaleFolder()); }

}  // namespace qel
