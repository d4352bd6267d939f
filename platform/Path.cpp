#include "platform/Path.h"

#include <cctype>

namespace plat {

namespace {
bool IsSep(char c) { return c == '/' || c == '\\'; }
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
}  // namespace

std::string ToPosixPath(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string PathJoin(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string out(dir);
  while (!out.empty() && IsSep(out.back()) && out.size() > 1) out.pop_back();
  size_t skip = 0;
  while (skip < name.size() && IsSep(name[skip])) ++skip;
  if (!IsSep(out.back())) out += '/';
  out.append(name.substr(skip));
  return out;
}

std::string PathBaseName(std::string_view path) {
  size_t pos = path.find_last_of("/\\");
  return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string PathDirName(std::string_view path) {
  size_t pos = path.find_last_of("/\\");
  if (pos == std::string_view::npos) return "";
  if (pos == 0) return "/";
  return std::string(path.substr(0, pos));
}

std::string PathExtension(std::string_view path) {
  std::string base = PathBaseName(path);
  size_t dot = base.rfind('.');
  return dot == std::string::npos ? "" : base.substr(dot + 1);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
  if (mask == "*.*") return true;  // Windows lets "*.*" match names without a dot too
  // Iterative wildcard match with one backtrack point for the last '*'.
  size_t n = 0, m = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || Lower(mask[m]) == Lower(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      mark = n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace plat
