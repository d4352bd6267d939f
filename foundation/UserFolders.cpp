#include "foundation/UserFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "foundation/TextConv.h"

namespace qel {

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// XDG_DOCUMENTS_DIR="$HOME/..." or an absolute path; anything else is not used.
std::string DocumentsFromUserDirs(const std::string& home) {
  std::string config = Env("XDG_CONFIG_HOME");
  if (config.empty() || config[0] != '/') config = home + "/.config";
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
    value = value.substr(1, value.size() - 2);
    if (value.compare(0, 5, "$HOME") == 0) return home + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
    return {};
  }
  return {};
}

}  // namespace

std::u16string GetPersonalFolder(bool create) {
  const std::string home = Env("HOME");
  if (home.empty() || home[0] != '/') return {};
  std::string folder = DocumentsFromUserDirs(home);
  if (folder.empty()) folder = home + "/Documents";
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    if (!create) return {};
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) return {};
  }
  return Utf8ToUtf16(folder);
}

}  // namespace qel
