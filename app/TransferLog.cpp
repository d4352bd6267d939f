/*
 * Reads a bounded piece of a log file and turns its line ends and code page into UTF-16 text for
 * display.
 */
#include "app/TransferLog.h"

#include <fstream>

#include "foundation/TextConv.h"
#include "platform/Path.h"

namespace qel {

TransferLogText ReadTransferLog(const std::u16string& path, std::size_t limit) {
  TransferLogText out;
  std::ifstream in(plat::ToPosixPath(Utf16ToUtf8(path)), std::ios::binary);
  if (!in) return out;
  // One byte beyond the limit shows whether more follows: with limit 4, a 5-byte file yields 5
  // bytes and is cut to 4, a 4-byte file is not.
  std::string bytes(limit + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  out.readable = true;
  if (bytes.size() > limit) {
    out.cut = true;
    bytes.resize(limit);
  }
  std::string lines;
  lines.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      lines += '\n';
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else if (bytes[i] != '\0') {
      lines += bytes[i];
    }
  }
  out.text = Cp1252ToUtf16(lines);
  return out;
}

}  // namespace qel
