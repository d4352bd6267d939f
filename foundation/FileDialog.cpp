#include "foundation/FileDialog.h"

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

}  // namespace qel
