#pragma once
// User-interface languages besides the built-in German. Chiefly gettext catalogues: the
// setting "qel_<language>" names "<locale folder>/<language>/LC_MESSAGES/qel.mo" (from
// po/<language>.po), translating every text by its German original. Beside them the older
// numbered catalogues, one data file per language, "qel_<name>.cat" in the "lang" folder of
// the data folder, for the string table alone; one is used only when its version equals
// the program's.
//
//   QELCATALOGUE 1
//   VERSION 5,24,9147,239          the program version it was made for
//   LANGUAGE English               the name shown in the language list
//   LOCALE en_GB                   optional: the locale it is for, chosen first for its users
//   1011=Cannot load the language!  id=text, "\n" "\t" "\\" as escapes
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/DeviceType.h"
#include "foundation/StringTable.h"
#include "foundation/UtilsDlgItems.h"

namespace qel {

// The setting value of the built-in German texts: names no file.
inline constexpr char16_t kBuiltInLanguage[] = u"qel_deutsch";

struct LanguageCatalogueHead {
  std::u16string path;
  std::u16string version;  // "a,b,c,d"
  std::u16string language;
  std::uint16_t languageId = 0;  // Windows language id of its LOCALE; 0 when none
};

// Reads the head and, with texts, every text. False (error says why) for a missing file or
// one that is not a catalogue; a damaged line makes the whole file unusable.
bool ReadLanguageCatalogue(const std::u16string& path, LanguageCatalogueHead& head,
                           QelStringCatalogue* texts, std::string* error = nullptr);

// The program's own version text, "%u,%u,%u,%u".
std::u16string ProgramVersionText();

// The built-in German entry first, then every gettext catalogue of the locale folder by
// language, then every numbered catalogue of folder whose version is the program's, by file
// name.
std::vector<LanguageCatalogueHead> FindLanguageCatalogues(const std::u16string& folder);

// The gettext language ("en") a setting names when its catalogue exists, else empty.
std::string GettextLanguage(const std::u16string& setting);

// The list entries of catalogues, for CUtilsDlgItems::FillLanguageList.
std::vector<LanguageLibrary> LanguageEntries(const std::vector<LanguageCatalogueHead>& catalogues);

// The language folder: "<data folder>/lang".
std::u16string LanguageFolder();

enum class LanguageLoad {
  kLoaded,          // catalogue in use (or the built-in texts, for kBuiltInLanguage)
  kVersionRefused,  // another version: message shown, texts unchanged
  kNotLoaded,       // nothing could be read
};

// The setting's catalogue: a bare file name is looked for in the language folder, then
// as given. The version mismatch message is shown here.
LanguageLoad LoadLanguageCatalogue(const std::u16string& setting);

// ShownDevices from the groups of the first start: industry Vy, label printer, Ry (14);
// retail Qo, Fe2 and the three Tza (241).
DeviceTypeMask ShownDevicesFromGroups(bool industry, bool retail);

}  // namespace qel
