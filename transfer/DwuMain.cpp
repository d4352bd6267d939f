#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "transfer/DwuCmdl.h"
#include "transfer/DwuExit.h"
#include "transfer/DwuLine.h"
#include "transfer/DwuLog.h"
#include "transfer/DwuText.h"
#include "transfer/DwuRun.h"
#include "transfer/DwuSettings.h"
#include "transfer/DwuTrans.h"

namespace {


[[noreturn]] void missing_parameter() {
  std::memset(&g_device, 0, sizeof g_device);
  dwu_init();
  dwu_err_open(g_cmdpar.err[0] ? g_cmdpar.err : "dwu_err.log");
  dwu_log_open();
  elog_final(">DWU_BAT Kein Dateiname angegeben,ABBRUCH", 3, DWU_E_MISSING, 5);
  elog_final(dwu_banner(), 3, 0, 0);
  elog_final(DWU_NOTICE, 3, 0, 0);
  errexit(DWU_TXT_CMDLINE, DWU_EXIT_CMDLINE);
}

void creator_identity() {
  g_devident = DeviceIdentity{};
  g_creator = CreatorIdentity{};
  struct stat st {};
  g_creator.date = ::stat("/proc/self/exe", &st) == 0 ? static_cast<uint32_t>(st.st_mtime) : 0;
  std::memcpy(g_creator.artno, "05521936047", 12);
  std::memset(g_creator.text, 0, sizeof g_creator.text);
  std::memset(g_creator.text, ' ', 11);
  dwu_settext(g_edition, sizeof g_edition, "DeDoz WINDOWS");
}

// A check failure of command, table or scale: the entry reaches the logs, not the error file.
[[noreturn]] void check_failed(DwuResult r) {
  dwu_err_close();
  dwu_log_open();
  char text[120];
  const char* exittext;
  int code;
  if (r == DWU_E_SCALE) {
    std::snprintf(text, sizeof text, " INIT-PHASE  HDLC destination adresse %d ungueltig",
                  g_cmdpar.tid[0] ? std::atoi(g_cmdpar.tid) : -1);
    exittext = DWU_TXT_SCALE;
    code = DWU_EXIT_SCALE;
  } else if (r == DWU_E_TABNAME) {
    std::snprintf(text, sizeof text, " <<< Befehle ignoriert");
    exittext = DWU_TXT_TABNAME;
    code = DWU_EXIT_TABNAME;
  } else {
    std::snprintf(text, sizeof text, ">DWU_GO ungueltiges Kommando");
    exittext = DWU_TXT_ACTION;
    code = DWU_EXIT_ACTION;
  }
  elog_final(text, 3, r, 5);
  errexit(exittext, code);
}

}  // namespace

void dwucom(int argc, const char* const* argv) {
  dwu_reset();
  dwu_conf_reset();
  const char* tm = std::getenv("TESTMODE");
  if (!tm) tm = std::getenv("testmode");
  dwu_run.testlevel = tm ? std::atoi(tm) : 0;
  if (dwu_run.testlevel > 0) dwu_debug_open();

  DwuResult r = dwu_cmdl(argv, argc, &g_cmdpar);
  if (r == DWU_E_MISSING) missing_parameter();
  if (r != 0) errexit(DWU_TXT_CMDLINE, DWU_EXIT_CMDLINE);

  if (g_cmdpar.test >= 0) dwu_run.testlevel = g_cmdpar.test;
  if (dwu_run.testlevel > 0 && (g_cmdpar.test >= 0 || g_cmdpar.debg[0])) dwu_debug_open();
  if (g_cmdpar.trcm > 0) {
    dwu_run.tracemode = g_cmdpar.trcm;
    dwu_trace_open();
  }
  if (const char* b = dwu_getenv("DWU_BREAK")) {
    long v = std::strtol(b, nullptr, 10);
    if (v >= 0 && v <= 3) dwu_run.brk = static_cast<int16_t>(v);
  }
  dwu_install_break();
  creator_identity();
  dwu_breakpoll();

  r = dwu_filldev(g_cmdpar.devf, &g_device);
  if (r != 0) {
    dwu_ilog(&g_device);
    dwu_log_open();
    std::string text = std::string(">DWU_GO Dateifehler, Name,Pfad,etc.") + " " + g_cmdpar.devf;
    elog_final(text.c_str(), 3, r, 5);
    const char* exittext;
    int code = dwu_devexit(r, &exittext);
    errexit(exittext, code);
  }
  dwu_debug(5, "dwuman: dwu_filldev END \n");
  dwu_ilog(&g_device);
  dwu_ipar(&g_device);
  dwu_breakpoll();

  TransferJob job{};
  char letter = g_cmdpar.cmd[0];
  std::string tab = g_cmdpar.tab, tid = g_cmdpar.tid[0] ? g_cmdpar.tid : "-1";
  if (g_cmdpar.cut & CMD_CUT_TAB) tab += '~';  // a name cut to its field still counts as too long
  if (g_cmdpar.cut & CMD_CUT_TID) tid += '~';
  if (letter == 'I' || letter == 'T') {
    tab = letter == 'I' ? "INIT" : "DISC";
    tid = "000";
  }
  r = dwu_cpar(&job, g_cmdpar.cmd, tab.c_str(), tid.c_str());
  if (r != 0) check_failed(r);
  dwu_tpar(&job, &g_cmdpar);
  dwu_settext(job._D_Name, sizeof job._D_Name, g_cmdpar.datf);
  dwu_settext(job.parf, sizeof job.parf, g_cmdpar.parf);

  dwu_tmp(job._D_Name, 1);
  r = dwu_tcm(&job, &g_device);
  dwu_tmp(job._D_Name, 2);
  // 25093 is also the telegram layer's answer of a letter it did not expect: on a command the
  // dispatcher carried out it is a fault of the line, never one of the command line.
  const bool carriedOut = job.letter && std::strchr("CIHNRST", job.letter) != nullptr;
  int code = r == DWU_E_ACTION && carriedOut ? DWU_EXIT_OTHER : dwu_exitcode(r);
  std::string text = dwu_exittext(code) ? dwu_exittext(code) : "";
  if (code != DWU_EXIT_OK && !g_partial.empty()) {
    const size_t slash = g_partial.find_last_of("/\\");
    text = "fetch broken, received part kept in " + g_partial.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
  }
  if (code != DWU_EXIT_OK && carriedOut) elog_failed(job, text.c_str());  // a command refused is no run
  errexit(text.empty() ? nullptr : text.c_str(), code);
}
