// A device lock file found in DWU_INIT (left by another dwuwin, or by anyone who can write
// there): taking the lock reads the holder's process id from it, and the command U removes
// it only when its holder is gone.
#include "fuzz/DwuFuzz.h"
#include "transfer/DwuLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::DwuFresh();
  fuzz::ClearFolder();
  fuzz::WriteFile("dwu_lock.0", data, size);
  dwu_run.lock = 1;
  dwu_run.rcmd = 0;
  dwu_run.devno = 0;
  std::snprintf(dwu_run.initdir, sizeof dwu_run.initdir, "%s", fuzz::Folder().c_str());
  dwu_conf._modem_tmo = 0;  // no wait between the tries
  dwu_dlock();
  dwu_dunlock();
  return 0;
}
