#include "foundation/LanguageNames.h"

#include <algorithm>
#include <iterator>

namespace qel {

namespace {

struct Entry {
  std::uint16_t id;
  const char16_t* name;
};

// In id order.
constexpr Entry kNames[] = {
    {0x0000, u"Sprachneutral"},
    {0x0405, u"Tschechisch (Tschechien)"},
    {0x0406, u"Dänisch (Dänemark)"},
    {0x0407, u"Deutsch (Deutschland)"},
    {0x0408, u"Griechisch (Griechenland)"},
    {0x0409, u"Englisch (Vereinigte Staaten)"},
    {0x040B, u"Finnisch (Finnland)"},
    {0x040C, u"Französisch (Frankreich)"},
    {0x040E, u"Ungarisch (Ungarn)"},
    {0x0410, u"Italienisch (Italien)"},
    {0x0412, u"Koreanisch (Korea)"},
    {0x0413, u"Niederländisch (Niederlande)"},
    {0x0414, u"Norwegisch, Bokmål (Norwegen)"},
    {0x0415, u"Polnisch (Polen)"},
    {0x0419, u"Russisch (Russland)"},
    {0x041D, u"Schwedisch (Schweden)"},
    {0x041E, u"Thai (Thailand)"},
    {0x041F, u"Türkisch (Türkei)"},
    {0x0804, u"Chinesisch (Volksrepublik China)"},
    {0x0807, u"Deutsch (Schweiz)"},
    {0x0809, u"Englisch (Vereinigtes Königreich)"},
    {0x0816, u"Portugiesisch (Portugal)"},
    {0x0C07, u"Deutsch (Österreich)"},
    {0x0C0A, u"Spanisch (Spanien)"},
};

}  // namespace

std::u16string LanguageName(std::uint16_t languageId) {
  const auto* it = std::lower_bound(std::begin(kNames), std::end(kNames), languageId,
                                    [](const Entry& e, std::uint16_t id) { return e.id < id; });
  if (it == std::end(kNames) || it->id != languageId) return {};
  return it->name;
}

}  // namespace qel
