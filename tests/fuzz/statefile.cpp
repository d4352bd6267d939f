// The state file of an initialisation run (DWU_INIT), as every later run of the batch reads
// it: its size word and header give the device identity, and the version that follows from
// it chooses the header kind of the data files.
#include "fuzz/DwuFuzz.h"
#include "transfer/DwuRun.h"
#include "transfer/TransHead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::DwuFresh();
  fuzz::ClearFolder();
  g_devident = DeviceIdentity{};
  const std::string path = fuzz::WriteFile("dwuinit.0", data, size);
  if (dwu_readstate(path.c_str())) {
    dwu_run.styp = (data[0] & 1) ? 'A' : 'S';
    (void)dwu_headsize();
    (void)dwu_form26();
  }
  return 0;
}
