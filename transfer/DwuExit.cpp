#include "transfer/DwuExit.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/Console.h"
#include "platform/Signal.h"
#include "transfer/DwuConsole.h"
#include "transfer/DwuGlobals.h"
#include "transfer/DwuLine.h"
#include "transfer/DwuLog.h"
#include "transfer/DwuModem.h"
#include "transfer/DwuRun.h"
#include "transfer/TransHead.h"

void (*dwu_exit_hook)(int) = std::exit;

namespace {
bool g_inbreak = false;
bool g_inexit = false;
}  // namespace

void errexit(const char* text, int code) {
  if (!g_inexit) {
    g_inexit = true;
    if (text && dwu_run.displine >= 0) dwu_statpos(0, ("   " + std::string(text)).c_str());
    dwu_console_restore();
    dwu_debug(5, "errexit : status=%lu\n", static_cast<unsigned long>(code));
    // A step cut short leaves neither its temporary data file nor its marker file behind.
    if (g_datapath[0]) {
      dwu_datclose();
      std::remove(g_datapath);
      g_datapath[0] = '\0';
    }
    dwu_tmp_abandon();
    dwu_log_close();
    dwu_dbgtst_close();
    dwu_linedrop();  // also on the debug-limit exit, so no port or socket stays held
  }
  g_inexit = false;
  g_inbreak = false;
  dwu_exit_hook(code);
  std::abort();  // a hook that returns
}

void dwu_install_break() {
  if (dwu_run.brk != 0) plat::SignalInstallBreak();
  else plat::SignalIgnoreInterrupt();
}

void dwu_break(int event) {
  g_inbreak = true;
  if (dwu_run.loze != 0) plat::ConsoleClearScreen();
  if (event < static_cast<int>(plat::BreakEvent::CtrlC) || event > static_cast<int>(plat::BreakEvent::Shutdown))
    errexit(DWU_TXT_UNKNOWNSIGNAL, DWU_EXIT_CMDLINE);
  elog_from_tel();
  elog_final(" BREAK-SIGNAL  Abbruch durch Anwender", 3, DWU_E_BREAK, 4);
  if (dwu_conf._modem > 0) {
    // A modem is hung up, after a pause in which a transfer on its way may end.
    dwu_wait(1500 * dwu_modem_pace / 100);
    dwu_run.linkstate = -3;
    TransferJob hj{};
    uint16_t st = 0;
    dwu_batch_con(&hj, &st);
  } else {
    dwu_close();
  }
  dwu_release(1);
  dwu_log_close();
  errexit(DWU_TXT_SIGNAL, DWU_EXIT_SIGNAL);
}

void dwu_breakpoll() {
  if (g_inbreak || !plat::SignalBreakPending()) return;
  dwu_break(static_cast<int>(plat::SignalTakeBreak()));
}

void dwu_sleep(unsigned ms) {
  dwu_breakpoll();
  while (ms > 0) {
    unsigned slice = ms < 100 ? ms : 100;
    struct timespec ts {
      static_cast<time_t>(slice / 1000), static_cast<long>(slice % 1000) * 1000000L
    };
    ::nanosleep(&ts, nullptr);  // a signal cuts it short; the poll below answers it
    ms -= slice;
    dwu_breakpoll();
  }
}
