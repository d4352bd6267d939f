#pragma once
// The model's file dialogs as wx file dialogs, installed by the application.
#include "foundation/FileDialog.h"

namespace qel {

class CWxFileDialogs : public CFileDialogs {
 public:
  std::optional<std::u16string> AskSavePath(const FileDialogRequest& request) override;
  std::optional<std::u16string> AskOpenPath(const FileDialogRequest& request) override;
};

// "A (*.a)|*.a|B|*.b||" as wx takes it: without the closing bars.
std::u16string WxFilter(const std::u16string& filter);

}  // namespace qel
