// The device file (a one-record table file) as dwuwin reads it before a transfer, then the
// switch of a dotted address to TCP and the environment's overrides.
#include "fuzz/DwuFuzz.h"
#include "transfer/DevFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::DwuFresh();
  fuzz::ClearFolder();
  const std::string path = fuzz::WriteFile("device.dat", data, size);
  DeviceRecord rec{};
  if (dwu_filldev(path.c_str(), &rec) == RET_OK) {
    dwu_devtcp(&rec);
    dwu_devenv(&rec);
  }
  return 0;
}
