#include "transfer/DwuSettings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "transfer/DwuGlobals.h"
#include "transfer/DwuLog.h"
#include "transfer/DwuText.h"
#include "transfer/DwuPath.h"

namespace {

long as_long(const char* s) { return std::strtol(s, nullptr, 10); }

// A 0..3 switch; a value outside keeps the default.
void read_switch(const char* name, int16_t& target) {
  const char* v = dwu_getenv(name);
  if (!v) return;
  long n = as_long(v);
  if (n >= 0 && n <= 3) target = static_cast<int16_t>(n);
}


}  // namespace

void dwu_init() {
  dwu_run.devno = 0;
  dwu_run.prot = PROT_HDLC;
  dwu_run.styp = 'S';
  dwu_run.linkstate = -1;
  dwu_conf._modem = 0;
  dwu_conf._modart = 1;
  dwu_conf._modem_tmo = 0;
  dwu_conf._tmo_exec = 0;
  dwu_run.rcmd = 0;
  dwu_run.displine = -1;
  dwu_run.textlevel = 0;
  dwu_run.banner_start = dwu_run.banner_end = true;
  dwu_conf._errlog[0] = '\0';
  const char* init = dwu_getenv("DWU_INIT");
  dwu_settext(dwu_run.initdir, sizeof dwu_run.initdir, init ? init : "");

  std::memset(&edv_chan, 0, sizeof edv_chan);
  edv_conf = EdvConf{};
  edv_conf.baud = 9600;
  edv_conf.parity = 'n';
  edv_conf.databits = 8;
  edv_conf.stopbits = 1;
  edv_conf.flow = 1;
  edv_conf.bchk = 1;
  edv_conf.pfTimer = 20;
  edv_conf.frameTimer = 10;
  edv_conf.retry = 3;
  edv_conf.window = 4;
  edv_conf.synTime = 50;
  edv_conf.idleDisc = 200;
  edv_conf.dsta = 3;
  edv_conf.srca = 1;

  dwu_run.tco = true;
  if (const char* v = dwu_getenv("DWU_TCO")) dwu_run.tco = as_long(v) != 0;
  read_switch("DWU_HDST", dwu_run.hdst);
  read_switch("DWU_WRNE", dwu_run.wrne);
  read_switch("DWU_LOCK", dwu_run.lock);
  read_switch("DWU_BREAK", dwu_run.brk);
  if (const char* v = dwu_getenv("DWU_DBGL")) {
    dwu_run.dbgl = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
    if (dwu_run.dbgl) dwu_debug(1, "dwu_init: Maximum debug lines = %ld\n", static_cast<long>(dwu_run.dbgl));
  }
  if (const char* v = dwu_getenv("LOGZ")) {
    long n = as_long(v);
    if (n >= 1 && n <= 999999) dwu_run.logz = static_cast<uint32_t>(n);
  }
}

DwuResult dwu_devenv(DeviceRecord* rec) {
  if (const char* v = dwu_getenv("DWU_PORT")) {
    long n = std::strtol(v, nullptr, 0);  // decimal, 0x hexadecimal, leading 0 octal
    if (n < 1 || n > 4) {
      std::printf("Parameter error: DWU_PORT = %li", n);
      return EDV_PARNOTOK_E;
    }
    rec->DDID = static_cast<int16_t>(n);
  }
  // Longer values are cut to the key, never written past it.
  if (const char* v = dwu_getenv("DWU_DEVICE")) dwu_settext(rec->DEVI, sizeof rec->DEVI, v);
  if (const char* v = dwu_getenv("DWU_BAUD")) {
    long n = as_long(v);
    if (n < 1200 || n > 115200) {
      std::printf("Parameter error: DWU_BAUD = %li", n);
      return EDV_PARNOTOK_E;
    }
    rec->BAUD = static_cast<int32_t>(n);
  }
  if (const char* v = dwu_getenv("DWU_RCMD")) rec->RCMD = static_cast<int16_t>(as_long(v));
  if (const char* v = dwu_getenv("DWU_ERR")) dwu_settext(rec->ELOG, sizeof rec->ELOG, v);
  if (const char* v = dwu_getenv("DWU_INMO")) {
    long n = as_long(v);
    if (n < 0 || n > 1) {
      std::printf("Parameter error: DWU_INMO = %li", n);
      return EDV_PARNOTOK_E;
    }
    rec->INMO = static_cast<int16_t>(n);
  }
  return 0;
}

DwuResult dwu_ilog(const DeviceRecord* rec) {
  dwu_init();
  const char* log = dwu_getenv("DWU_LOG");
  const char* derr = dwu_getenv("DWU_ERR");
  std::string name;
  if (g_cmdpar.err[0]) name = g_cmdpar.err;
  else if (rec && rec->ELOG[0]) name = rec->ELOG;
  else if (derr && *derr) name = derr;
  else if (log && *log) name = dwu_joinpath(log, "dwu_err.log");
  if (name.empty()) return 0;
  dwu_settext(dwu_conf._errlog, sizeof dwu_conf._errlog, name.c_str());
  DwuResult r = dwu_err_open(name.c_str());
  if (r != 0) dwu_debug(1, "dwu_ilog : dwu_err_open: error =%hd\n", r);
  return r;
}
