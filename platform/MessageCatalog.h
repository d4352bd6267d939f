#pragma once
// A compiled gettext catalogue (.mo, as msgfmt writes it), for the programs that do not
// link wx: the translation of a text, looked up by its German original and context.
#include <map>
#include <string>

namespace plat {

class MessageCatalog {
public:
  // False (error says why) for a missing file or one that is not a whole .mo file; the
  // catalogue is then empty and translates nothing.
  bool Load(const std::string& path, std::string* error = nullptr);
  // The translation, or null when the catalogue holds none (the caller keeps its text).
  const std::string* Find(const std::string& context, const std::string& original) const;
  // A field of the catalogue's header ("Language"), empty when missing.
  std::string Header(const std::string& field) const;
  bool Empty() const { return m_texts.empty(); }

private:
  std::map<std::string, std::string> m_texts;  // "context\x04original" or "original"
};

// "<folder>/<language>/LC_MESSAGES/<domain>.mo" of the first language of the user's locale
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as gettext reads them) that has one; the language
// is tried whole ("en_US") and then without its country ("en"). Empty when none has.
std::string FindLocaleCatalog(const std::string& folder, const std::string& domain);

// The programs' catalogue folder: QEL_LOCALE_DIR when set, else the installed one beside
// the programs, else (for programs run where they were built) the build tree's.
std::string ProgramLocaleFolder();

}  // namespace plat
