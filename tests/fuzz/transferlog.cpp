// The error log a transfer program leaves, as the designer's log window reads it: whole, and
// bounded to a few bytes (a limit inside a character or a line break).
#include "app/TransferLog.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/QelFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  const std::u16string path = fuzz::Path16(fuzz::WriteFile("dwu_err.log", data, size));
  qel::ReadTransferLog(path);
  qel::ReadTransferLog(path, size / 2 + 1);
  return 0;
}
