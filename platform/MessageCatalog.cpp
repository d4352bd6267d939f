#include "platform/MessageCatalog.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "platform/ByteOrder.h"
#include "platform/File.h"

// The build gives these: the installed catalogue folder relative to the installed programs
// and the build tree's.
#ifndef QEL_INSTALL_LOCALE_RELATIVE
#define QEL_INSTALL_LOCALE_RELATIVE "../share/qelstudio/locale"
#endif

namespace plat {

namespace {

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool MessageCatalog::Load(const std::string& path, std::string* error) {
  m_texts.clear();
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return Fail(error, path + ": cannot be read");
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t size = bytes.size();
  if (size < 28) return Fail(error, path + ": not a message catalogue");
  // The magic number tells the byte order of the whole file.
  const bool little = GetLe32(data) == 0x950412DEu;
  if (!little && GetBe32(data) != 0x950412DEu) return Fail(error, path + ": not a message catalogue");
  auto word = [&](std::size_t at) { return little ? GetLe32(data + at) : GetBe32(data + at); };
  if (word(4) >> 16 != 0) return Fail(error, path + ": a catalogue revision this program cannot read");
  const std::uint64_t count = word(8), originals = word(12), translations = word(16);
  if (originals + count * 8 > size || translations + count * 8 > size)
    return Fail(error, path + ": the catalogue is cut short");
  auto text = [&](std::uint64_t table, std::uint64_t i, std::string& out) {
    const std::uint64_t length = word(table + i * 8), at = word(table + i * 8 + 4);
    if (at + length >= size || data[at + length] != 0) return false;  // every text ends with a NUL
    out.assign(bytes, at, length);
    return true;
  };
  std::map<std::string, std::string> texts;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::string original, translation;
    if (!text(originals, i, original) || !text(translations, i, translation)) {
      return Fail(error, path + ": entry " + std::to_string(i) + " lies outside the catalogue");
    }
    // Plural forms keep their first form; the programs translate no plurals.
    if (std::size_t nul = original.find('\0'); nul != std::string::npos) original.resize(nul);
    if (std::size_t nul = translation.find('\0'); nul != std::string::npos) translation.resize(nul);
    texts[original] = translation;
  }
  m_texts = std::move(texts);
  return true;
}

const std::string* MessageCatalog::Find(const std::string& context, const std::string& original) const {
  auto it = m_texts.find(context.empty() ? original : context + '\x04' + original);
  return it == m_texts.end() || it->second.empty() ? nullptr : &it->second;
}

std::string MessageCatalog::Header(const std::string& field) const {
  auto it = m_texts.find("");
  if (it == m_texts.end()) return {};
  const std::string key = field + ":";
  for (std::size_t at = 0; at < it->second.size();) {
    std::size_t end = it->second.find('\n', at);
    if (end == std::string::npos) end = it->second.size();
    if (it->second.compare(at, key.size(), key) == 0) {
      std::size_t from = at + key.size();
      while (from < end && it->second[from] == ' ') ++from;
      return it->second.substr(from, end - from);
    }
    at = end + 1;
  }
  return {};
}

std::string FindLocaleCatalog(const std::string& folder, const std::string& domain) {
  std::string wanted;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* v = std::getenv(var); v && *v) {
      wanted = v;
      break;
    }
  }
  if (wanted.empty() || wanted == "C" || wanted == "POSIX" || wanted.rfind("C.", 0) == 0) return {};
  // gettext's own list of languages counts only when a locale is set.
  if (const char* list = std::getenv("LANGUAGE"); list && *list) wanted = std::string(list) + ":" + wanted;
  std::error_code ec;
  for (std::size_t at = 0; at <= wanted.size();) {
    std::size_t end = wanted.find(':', at);
    if (end == std::string::npos) end = wanted.size();
    std::string name = wanted.substr(at, end - at);
    at = end + 1;
    name = name.substr(0, name.find_first_of(".@"));
    for (const std::string& language : {name, name.substr(0, name.find('_'))}) {
      if (language.empty()) continue;
      const std::string path = folder + "/" + language + "/LC_MESSAGES/" + domain + ".mo";
      if (std::filesystem::is_regular_file(path, ec)) return path;
    }
  }
  return {};
}

std::string ProgramLocaleFolder() {
  if (const char* moved = std::getenv("QEL_LOCALE_DIR"); moved && *moved) return moved;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path installed = (exe.parent_path() / QEL_INSTALL_LOCALE_RELATIVE).lexically_normal();
  if (!ec && std::filesystem::is_directory(installed, ec)) return installed.string();
#ifdef QEL_BUILD_LOCALE
  return QEL_BUILD_LOCALE;
#else
  return installed.string();
#endif
}

}  // namespace plat
