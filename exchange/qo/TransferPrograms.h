#pragma once
// Running the transfer programs of a Qo device: a transfer batch (the device's own or the
// generated one) through our batch runner, or the host-interface program Kyt. Both block
// until the programs end and show the error log they leave.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace qel {

// Shows an error log of a transfer program. The application installs its log view; without
// one the log's text goes out through the message interface.
class CTransferLogView {
 public:
  virtual ~CTransferLogView() = default;
  virtual void ShowLog(const std::u16string& path) = 0;
};
void SetTransferLogView(CTransferLogView* view);  // borrowed; null restores the default
void ShowTransferLog(const std::u16string& path);

// The batch (a path, or a quoted path and more) run in folder, which becomes the process's
// current folder. 1 when it ran and left no "dwu_err.log" in the folder, else 0. A batch
// with commands that need a command interpreter is refused; one that starts other programs
// than dwuwin and qoascii asks first.
int RunTransferBatch(const std::u16string& batch, const std::u16string& folder);

// Kyt ("kyt.exe" in its folder, which becomes the current folder) with "/task1:N" for an
// export or "/task2:N" for an import. 1 when it ran and left no "kyterr.log", else 0. An
// import first deletes the texts of Kyt's "out" folder (see RunUploadBatch).
int RunKyt(bool import, std::int32_t systemNumber, const std::u16string& folder);

// The upload's side: the folder's table texts ("etst.txt", "fost.txt", "lost.txt") are
// deleted before the batch runs, so that texts of an earlier run are never taken for this
// run's; then RunTransferBatch.
int RunUploadBatch(const std::u16string& batch, const std::u16string& folder);
void DeleteQoTexts(const std::u16string& folder);

// A string of the table with its inserts %1!s!, %2!s! ... put in.
std::u16string FormatQelString(std::uint32_t id, std::initializer_list<std::u16string_view> inserts);

}  // namespace qel
