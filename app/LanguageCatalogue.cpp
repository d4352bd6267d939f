/*
 * Finds the user-interface languages on disk, reads the numbered text catalogues and puts the
 * chosen one into use. FindLanguageCatalogues gathers the heads of both kinds of catalogue, and
 * LanguageEntries turns them into list entries. The path in a head has the form of a setting that
 * LoadLanguageCatalogue accepts; GettextLanguage decides there whether it names a gettext
 * catalogue. The text table in use is shared program state and is replaced after a whole file was
 * read without damage, so a failed load leaves the previous texts in place.
 */
#include "app/LanguageCatalogue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "foundation/DataFolder.h"
#include "foundation/Message.h"
#include "foundation/ProgramVersion.h"
#include "foundation/TextConv.h"
#include "foundation/Translation.h"
#include "platform/MessageCatalog.h"

namespace qel {

namespace {

namespace fs = std::filesystem;

fs::path ToPath(const std::u16string& p) { return fs::path(Utf16ToUtf8(p)); }

// Links setting and language in both directions: the folder "en" is listed as "qel_en", and
// GettextLanguage cuts the prefix off again.
constexpr char16_t kSettingPrefix[] = u"qel_";

fs::path GettextCatalogue(const std::string& language) {
  return ToPath(GetLocaleFolder()) / language / "LC_MESSAGES" / "qel.mo";
}

// The gettext catalogues of the locale folder, by language; the list shows a catalogue's
// "X-Language-Name" (the language in its own words), else its language code.
std::vector<LanguageCatalogueHead> GettextCatalogues() {
  std::vector<LanguageCatalogueHead> found;
  std::error_code ec;
  // With the error code, a missing locale folder gives an empty range instead of an exception.
  for (const auto& entry : fs::directory_iterator(ToPath(GetLocaleFolder()), ec)) {
    const std::string language = entry.path().filename().string();
    plat::MessageCatalog catalogue;
    if (!catalogue.Load(GettextCatalogue(language).string())) continue;
    std::string name = catalogue.Header("X-Language-Name");
    if (name.empty()) name = language;
    const std::string locale = catalogue.Header("Language");
    // The program's own version is entered because these catalogues translate by text and are not
    // compared by version when loaded.
    found.push_back({kSettingPrefix + Utf8ToUtf16(language), ProgramVersionText(), Utf8ToUtf16(name),
                     CUtilsDlgItems::LanguageOfLocale(locale.empty() ? language : locale)});
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  return found;
}

// Turns a backslash and "n" into one line feed, likewise for tab and backslash. False for a
// backslash at the end or before another character; out then holds the part done so far, which the
// caller drops.
bool Unescape(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out += in[i];
      continue;
    }
    if (++i == in.size()) return false;
    switch (in[i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      default: return false;
    }
  }
  return true;
}

bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

}  // namespace

std::u16string ProgramVersionText() { return Utf8ToUtf16(QEL_VERSION_TEXT); }

// The head is filled line by line, so after a failure it may hold part of the data; texts is
// replaced at the very end and stays as it was on failure.
bool ReadLanguageCatalogue(const std::u16string& path, LanguageCatalogueHead& head,
                           QelStringCatalogue* texts, std::string* error) {
  std::ifstream in(ToPath(path), std::ios::binary);
  if (!in) return Fail(error, "cannot open " + Utf16ToUtf8(path));
  std::string line;
  if (!std::getline(in, line)) return Fail(error, "empty file");
  auto strip = [](std::string& s) {
    // Binary mode leaves the CR of a CR LF line end in the line.
    if (!s.empty() && s.back() == '\r') s.pop_back();
  };
  strip(line);
  if (line != "QELCATALOGUE 1") return Fail(error, "not a language catalogue");
  head = LanguageCatalogueHead{path, {}, {}};
  QelStringCatalogue read;
  int lineNo = 1;
  while (std::getline(in, line)) {
    ++lineNo;
    strip(line);
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("VERSION ", 0) == 0) {
      head.version = Utf8ToUtf16(line.substr(8));
      continue;
    }
    if (line.rfind("LANGUAGE ", 0) == 0) {
      head.language = Utf8ToUtf16(line.substr(9));
      continue;
    }
    if (line.rfind("LOCALE ", 0) == 0) {
      head.languageId = CUtilsDlgItems::LanguageOfLocale(line.substr(7));
      continue;
    }
    const size_t eq = line.find('=');
    std::string text;
    // The first character that is no digit must be the first "=": "10a=x" is refused (position 2
    // against 3), while the text itself may contain "=". At most nine digits keep the id within 32
    // bits and std::stoul from throwing.
    if (eq == 0 || eq == std::string::npos || line.find_first_not_of("0123456789") != eq ||
        eq > 9 || !Unescape(line.substr(eq + 1), text))
      return Fail(error, "line " + std::to_string(lineNo) + " is damaged");
    // The line was checked above even when no texts are wanted, so reading the head alone finds
    // the same damage.
    if (!texts) continue;
    // When an id occurs twice, the later line wins.
    read[static_cast<uint32_t>(std::stoul(line.substr(0, eq)))] = Utf8ToUtf16(text);
  }
  if (head.version.empty()) return Fail(error, "no VERSION line");
  if (texts) *texts = std::move(read);
  return true;
}

std::vector<LanguageLibrary> LanguageEntries(const std::vector<LanguageCatalogueHead>& catalogues) {
  std::vector<LanguageLibrary> entries;
  // The index goes into the entry so that a chosen entry leads back to its catalogue.
  for (std::size_t i = 0; i < catalogues.size(); ++i)
    entries.push_back({catalogues[i].language, catalogues[i].path, static_cast<std::int32_t>(i), catalogues[i].languageId});
  return entries;
}

std::u16string LanguageFolder() { return GetDataFolder() + u"/lang"; }

std::vector<LanguageCatalogueHead> FindLanguageCatalogues(const std::u16string& folder) {
  constexpr std::uint16_t kGerman = 0x0407;
  std::vector<LanguageCatalogueHead> list{{kBuiltInLanguage, ProgramVersionText(), u"Deutsch", kGerman}};
  const std::vector<LanguageCatalogueHead> gettext = GettextCatalogues();
  list.insert(list.end(), gettext.begin(), gettext.end());
  std::vector<LanguageCatalogueHead> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(ToPath(folder), ec)) {
    const std::string name = entry.path().filename().string();
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Compared in lower case, so "QEL_French.CAT" is found too; at least 8 characters, so that
    // prefix and ending do not overlap.
    if (lower.rfind("qel_", 0) != 0 || lower.size() < 8 || lower.substr(lower.size() - 4) != ".cat") continue;
    LanguageCatalogueHead head;
    if (ReadLanguageCatalogue(Utf8ToUtf16(entry.path().string()), head, nullptr) &&
        head.version == ProgramVersionText()) {
      // Without a LANGUAGE line the file name serves: "qel_french.cat" has 14 characters, and 6
      // from position 4 give "french".
      if (head.language.empty()) head.language = Utf8ToUtf16(name.substr(4, name.size() - 8));
      found.push_back(head);
    }
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  list.insert(list.end(), found.begin(), found.end());
  return list;
}

std::string GettextLanguage(const std::u16string& setting) {
  const std::u16string prefix = kSettingPrefix;
  // The built-in setting begins with the same prefix and has to be excluded by name.
  if (setting.rfind(prefix, 0) != 0 || setting == kBuiltInLanguage) return {};
  const std::string language = Utf16ToUtf8(setting.substr(prefix.size()));
  // A dot marks a file name such as "qel_french.cat", which belongs to the numbered catalogues; a
  // slash would lead to another folder.
  if (language.empty() || language.find_first_of("/.") != std::string::npos) return {};
  std::error_code ec;
  return fs::is_regular_file(GettextCatalogue(language), ec) ? language : std::string();
}

LanguageLoad LoadLanguageCatalogue(const std::u16string& setting) {
  // A gettext catalogue translates through the program's translator (SetTextTranslator).
  if (setting == kBuiltInLanguage || !GettextLanguage(setting).empty()) {
    SetQelStringCatalogue(nullptr);
    return LanguageLoad::kLoaded;
  }
  if (setting.empty()) return LanguageLoad::kNotLoaded;
  std::u16string path = setting;
  std::error_code ec;
  // A bare name is taken from the language folder first; if it is not there, path keeps the
  // setting as given.
  if (setting.find(u'/') == std::u16string::npos) {
    const std::u16string inFolder = LanguageFolder() + u"/" + setting;
    if (fs::is_regular_file(ToPath(inFolder), ec)) path = inFolder;
  }
  if (!fs::is_regular_file(ToPath(path), ec)) return LanguageLoad::kNotLoaded;
  LanguageCatalogueHead head;
  // The head is read first, so the version is settled before any text is stored.
  if (!ReadLanguageCatalogue(path, head, nullptr)) return LanguageLoad::kNotLoaded;
  if (head.version != ProgramVersionText()) {
    QelMessageBox(u"Version number of catalogue \"" + path + u"\" (" + head.version + u") don't match to \"qel\" (" +
                      ProgramVersionText() + u")!!!",
                  kAppCaption, MB_OK);
    return LanguageLoad::kVersionRefused;
  }
  // The second read fills a fresh table, which takes the place of the current one only once it is
  // complete.
  auto texts = std::make_shared<QelStringCatalogue>();
  if (!ReadLanguageCatalogue(path, head, texts.get())) return LanguageLoad::kNotLoaded;
  SetQelStringCatalogue(std::move(texts));
  return LanguageLoad::kLoaded;
}

// The two groups share no bit: both together give 255, neither gives 0.
DeviceTypeMask ShownDevicesFromGroups(bool industry, bool retail) {
  DeviceTypeMask mask = 0;
  if (industry) mask |= 2 | 4 | 8;
  if (retail) mask |= 1 | 16 | 32 | 64 | 128;
  return mask;
}

}  // namespace qel
