#pragma once
// The file dialogs that the model asks the user through. qelcore opens no window: the
// application shell installs dialogs of its own, tests install one that answers. Without one
// every dialog counts as cancelled.
#include <optional>
#include <string>
#include <string_view>

namespace qel {

struct FileDialogRequest {
  std::u16string initialPath;       // the name (or path) the dialog starts with; may be empty
  std::u16string title;             // the dialog's title; empty: "Öffnen" or "Speichern unter"
  // Pairs of description and patterns, each part ending in "|", the whole ending in "||"
  // ("VyNet-Dateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*||"), as the string table holds them.
  std::u16string filter;
  std::u16string defaultExtension;  // added to a name typed without one; empty: none
  bool hideReadOnly = false;        // no "open read-only" choice
  bool overwritePrompt = false;     // ask before an existing file is chosen to be replaced
  bool fileMustExist = false;       // an open dialog takes only an existing file
  // An open dialog offers, as its chosen filter, the files one may run: a program here has
  // no extension to tell it by.
  bool executables = false;
};

class CFileDialogs {
 public:
  virtual ~CFileDialogs() = default;
  // The path the user chose to save to; nullopt when the dialog was cancelled.
  virtual std::optional<std::u16string> AskSavePath(const FileDialogRequest& request) = 0;
  // The existing file the user chose to open; nullopt when cancelled (or not offered).
  virtual std::optional<std::u16string> AskOpenPath(const FileDialogRequest&) { return std::nullopt; }

 protected:
  CFileDialogs() = default;
};

// The filter with every pattern in both cases ("*.BMP;*.png" gives "*.BMP;*.bmp;*.png;*.PNG"):
// a file name matches a pattern of its own case only, and the Windows files were named either way.
std::u16string FilterOfEitherCase(std::u16string_view filter);

// Borrowed; null takes them back.
void SetFileDialogs(CFileDialogs* dialogs);

// Through the installed dialogs; nullopt without any.
std::optional<std::u16string> AskSavePath(const FileDialogRequest& request);
std::optional<std::u16string> AskOpenPath(const FileDialogRequest& request);

// The dialog starts at the path kept in the current user's registry value (key, value) and
// keeps the chosen path there before handing it back; nullopt when cancelled.
enum class FileDialogKind { kOpen, kSave };
std::optional<std::u16string> AskRememberedPath(FileDialogKind kind, FileDialogRequest request,
                                                std::u16string_view key, std::u16string_view value);

}  // namespace qel
