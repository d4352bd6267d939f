#include "transfer/DwuLine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/File.h"
#include "transfer/DwuConsole.h"
#include "transfer/DwuExit.h"
#include "transfer/DwuGlobals.h"
#include "transfer/DwuLog.h"
#include "transfer/DwuPath.h"
#include "transfer/DwuLineIo.h"
#include "transfer/EdvLink.h"
#include "transfer/HdlcLine.h"
#include "transfer/TabFile.h"

namespace {

std::string lock_name() {
  return dwu_joinpath(dwu_run.initdir, ("dwu_lock." + std::to_string(dwu_run.devno)).c_str());
}

int display_step(int32_t baud) {
  switch (baud) {
    case 2400: return 2;
    case 4800: return 5;
    case 9600: return 10;
    case 19200: return 20;
    case 38400: return 30;
    case 57600: return 40;
    case 115200: return 50;
    default: return 1;
  }
}

}  // namespace

DwuResult dwu_dlock() {
  if (!dwu_run.lock) return 0;
  if (!dwu_run.initdir[0]) {
    dwu_debug(1, "dwu_dlock     : EDV_NOINIT\n");
    return EDV_NOINIT;
  }
  std::string name = lock_name();
  for (int k = 0; k <= dwu_run.rcmd; ++k) {
    FILE* f = std::fopen(name.c_str(), "r+b");
    if (!f) {
      if (errno != ENOENT) break;
      FILE* n = std::fopen(name.c_str(), "wb");
      if (!n) {
        dwu_debug(1, "dwu_dlock     : open error file name <dwu_lock>=%s\n", name.c_str());
        return DWU_E_FILEOPEN;
      }
      std::fprintf(n, "%d device locked", static_cast<int>(::getpid()));
      std::fclose(n);
      return 0;
    }
    char b[11] = {};
    size_t got = std::fread(b, 1, 10, f);
    b[got] = '\0';
    std::fclose(f);
    long pid = std::strtol(b, nullptr, 10);
    if (pid == ::getpid()) return 0;
    dwu_debug(1, "dwu_dlock     : device locked by ppid =%ld\n", pid);
    dwu_sleep(static_cast<unsigned>(dwu_conf._modem_tmo < 0 ? 0 : dwu_conf._modem_tmo) * 5000u);
  }
  return DWU_E_LOCKED;
}

DwuResult dwu_dunlock() {
  if (!dwu_run.lock) return 0;
  if (!dwu_run.initdir[0]) return EDV_NOINIT;
  std::string name = lock_name();
  if (plat::FileExists(name)) {
    std::remove(name.c_str());
    dwu_debug(5, "dwu_dunlock   : Delete file  %s: device unlocked \n", name.c_str());
  }
  return 0;
}

DwuResult dwu_open() {
  dwu_debug(5, "dwuiop: start of dwu_open\n");
  DwuResult r = dwu_dlock();
  if (r != 0) return r;
  dwu_debug(5, "dwuiop: dwu_open before EdvInit\n");
  if (dwu_run.prot == 2) {
    dwu_run.speed = 3;
    dwu_run.dispstep = display_step(edv_conf.baud);
    r = EdvInit(&edv_chan, &edv_conf, &dwu_conf);
  } else if (dwu_run.prot == 1) {
    dwu_run.speed = 1;
    dwu_run.dispstep = 100;
    r = open_tty_hd(&edv_chan, 0);
  } else {
    r = EDV_PARNOTOK_E;
  }
  if (r != 0) dwu_debug(1, "dwuiop: error = %hd\n", r);
  dwu_debug(5, "dwuiop: end of dwu_open\n");
  dwu_dunlock();
  return r;
}

DwuResult dwu_close() {
  if (!line_isopen()) return 0;
  DwuResult r = dwu_dlock();
  if (r != 0) return r;
  if (dwu_run.prot == 2 && edv_connected()) EdvDisc();
  return dwu_dunlock();
}

DwuResult dwu_release(int end) {
  dwu_status('C');
  if (dwu_run.prot == 2 && end) EdvExit();
  if (!line_isopen()) return 0;
  DwuResult r = dwu_dlock();
  if (r != 0) return r;
  dwu_linedrop();
  return dwu_dunlock();
}

void dwu_linedrop() {
  endehdlc();
  hdlc_rxreset();
}

DwuResult dwu_tmp(const char* dataFile, int mode) {
  if (!dataFile || !dataFile[0]) return DWU_E_TABNAME;
  std::string name = dwu_openpath(dataFile) + ".tmp";
  if (mode == 1) {
    dwu_debug(5, "dwu_tmp: Create tmp file: %s\n", name.c_str());
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return DWU_E_MARKER;
    std::fclose(f);
  } else if (mode == 2) {
    dwu_debug(5, "dwu_tmp: Remove tmp file: %s\n", name.c_str());
    std::remove(name.c_str());
  }
  return 0;
}

int32_t dwu_reccount(const char* name) {
  std::string p = dwu_openpath(name);
  TabHandle* h = tf_open(p.c_str());
  if (!h) return 0;
  int32_t n = tf_reccount(h);
  tf_close(h);
  return n < 0 ? 0 : n;
}

bool dwu_statefile(char* name, unsigned cap) {
  std::string p = dwu_initpath(("dwuinit." + std::to_string(dwu_run.devno)).c_str());
  std::snprintf(name, cap, "%s", p.c_str());
  return plat::FileExists(p);
}
