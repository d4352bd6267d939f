#pragma once
// The error log a transfer program leaves, as the log window shows it: read as the
// programs write it (Windows-1252, CR LF), bounded, so a runaway log never fills the memory.
#include <cstddef>
#include <string>

namespace qel {

struct TransferLogText {
  std::u16string text;   // line breaks as "\n"
  bool cut = false;      // the file is longer than what was read
  bool readable = false;
};

inline constexpr std::size_t kTransferLogShownBytes = 256 * 1024;

TransferLogText ReadTransferLog(const std::u16string& path, std::size_t limit = kTransferLogShownBytes);

}  // namespace qel
