#pragma once
// dwuwin's global records for a harness: clean before each input, with its logs and its
// initialisation folder in the harness's own folder (never the current one).
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "transfer/DwuGlobals.h"
#include "transfer/DwuLog.h"
#include "transfer/DwuSettings.h"

namespace fuzz {

inline void DwuFresh() {
  static const bool once = [] {
    for (const char* n : {"DWU_ERR", "DWU_PORT", "DWU_DEVICE", "DWU_BAUD", "DWU_RCMD", "DWU_INMO", "DWU_MOD1",
                          "DWU_TCO", "DWU_HDST", "DWU_WRNE", "DWU_LOCK", "DWU_BREAK", "DWU_DBGL", "DWU_IMP",
                          "DWU_DATA", "LOGZ", "TESTMODE", "testmode"})
      ::unsetenv(n);
    ::setenv("DWU_INIT", Folder().c_str(), 1);
    ::setenv("DWU_LOG", Folder().c_str(), 1);
    return true;
  }();
  (void)once;
  dwu_log_reset();
  dwu_reset();
  dwu_conf_reset();
}

}  // namespace fuzz
