#include "foundation/FileDialog.h"

#include <algorithm>
#include <vector>

#include "foundation/Registry.h"

namespace qel {

namespace {
CFileDialogs* g_dialogs = nullptr;
}

namespace {

std::u16string CaseOf(std::u16string_view s, bool upper) {
  std::u16string out(s);
  for (char16_t& c : out) {
    if (upper && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (!upper && c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return out;
}

// "*.BMP;*.png" as "*.BMP;*.bmp;*.png;*.PNG".
std::u16string PatternsOfEitherCase(std::u16string_view patterns) {
  std::vector<std::u16string> all;
  auto add = [&all](std::u16string p) {
    if (std::find(all.begin(), all.end(), p) == all.end()) all.push_back(std::move(p));
  };
  std::size_t start = 0;
  while (start <= patterns.size()) {
    std::size_t end = patterns.find(u';', start);
    if (end == std::u16string_view::npos) end = patterns.size();
    const std::u16string_view p = patterns.substr(start, end - start);
    if (!p.empty()) {
      add(std::u16string(p));
      add(CaseOf(p, false));
      add(CaseOf(p, true));
    }
    start = end + 1;
  }
  std::u16string out;
  for (const std::u16string& p : all) out += (out.empty() ? u"" : u";") + p;
  return out;
}

}  // namespace

std::u16string FilterOfEitherCase(std::u16string_view filter) {
  // Descriptions and patterns alternate between the bars; only the patterns change.
  std::u16string out;
  std::size_t start = 0;
  bool patterns = false;
  while (start < filter.size()) {
    std::size_t end = filter.find(u'|', start);
    const bool last = end == std::u16string_view::npos;
    if (last) end = filter.size();
    const std::u16string_view part = filter.substr(start, end - start);
    out += patterns ? PatternsOfEitherCase(part) : std::u16string(part);
    if (!last) out += u'|';
    patterns = !patterns;
    start = end + 1;
  }
  return out;
}

void SetFileDialogs(CFileDialogs* dialogs) { g_dialogs = dialogs; }

std::optional<std::u16string> AskSavePath(const FileDialogRequest& request) {
  if (!g_dialogs) return std::nullopt;
  return g_dialogs->AskSavePath(request);
}

std::optional<std::u16string> AskOpenPath(const FileDialogRequest& request) {
  if (!g_dialogs) return std::nullopt;
  return g_dialogs->AskOpenPath(request);
}

std::optional<std::u16string> AskRememberedPath(FileDialogKind kind, FileDialogRequest request,
                                                std::u16string_view key, std::u16string_view value) {
  CRegistry registry(HKEY_CURRENT_USER);
  registry.ReadString(key, value, request.initialPath);
  std::optional<std::u16string> path = kind == FileDialogKind::kOpen ? AskOpenPath(request) : AskSavePath(request);
  if (path) registry.WriteString(key, value, *path);
  return path;
}

}  // namespace qel
