// The configuration file named by /conf: every setting dwuwin looks up, read from it.
#include <cstdio>

#include "fuzz/DwuFuzz.h"
#include "transfer/DevFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::DwuFresh();
  const std::string path = fuzz::WriteFile("dwu.cfg", data, size);
  std::snprintf(g_cmdpar.conf, sizeof g_cmdpar.conf, "%s", path.c_str());
  for (const char* name : {"DWU_INIT", "DWU_LOG", "DWU_TCO", "DWU_PORT", "DWU_BAUD", "DWU_DEVICE", "X"})
    dwu_getconf(name);
  dwu_init();
  DeviceRecord rec{};
  dwu_devdefaults(&rec);
  dwu_devenv(&rec);
  g_cmdpar.conf[0] = '\0';
  return 0;
}
