#include "foundation/FileDialog.h"

#include "foundation/Registry.h"

namespace qel {

namespace {
CFileDialogs* g_dialogs = nullptr;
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
