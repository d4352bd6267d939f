#include "transfer/DwuExit.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/Console.h"
#include "platform/Signal.h"
#include "platform/Tick.h"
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
uint64_t g_breakend = 0;  // the line gives up its waits from then on (0: no break running)

// What a run cut short leaves behind of its own: the temporary data file and the marker.
void drop_own_files() {
  dwu_datclose();
  if (g_datatemp && g_datapath[0]) std::remove(g_datapath);
  g_datapath[0] = '\0';
  g_datatemp = false;
  dwu_tmp_abandon();
}
}  // namespace

bool dwu_breakexpired() { return g_breakend != 0 && plat::TickCount64Ms() >= g_breakend; }

void errexit(const char* text, int code) {
  if (!g_inexit) {
    g_inexit = true;
    if (text && dwu_run.displine >= 0) dwu_statpos(0, ("   " + std::string(text)).c_str());
    dwu_console_restore();
    dwu_debug(5, "errexit : status=%lu\n", static_cast<unsigned long>(code));
    // A step cut short leaves neither its temporary data file nor its marker file behind;
    // a data file that was only read is the user's and stays.
    drop_own_files();
    dwu_log_close();
    dwu_dbgtst_close();
    dwu_linedrop();  // also on the debug-limit exit, so no port or socket stays held
  }
  g_inexit = false;
  g_inbreak = false;
  g_breakend = 0;
  dwu_exit_hook(code);
  std::abort();  // a hook that returns
}

void dwu_install_break() {
  if (dwu_run.brk != 0) plat::SignalInstallBreak();
  else plat::SignalIgnoreInterrupt();
}

void dwu_break(int event) {
  g_inbreak = true;
  // The hang-up of a line whose peer no longer answers must not hold the break: every wait
  // on the line ends after this bound (the modem's own pause comes on top).
  g_breakend = plat::TickCount64Ms() + DWU_BREAK_LINEMS + (dwu_conf._modem > 0 ? 15000u * dwu_modem_pace / 100 + 10000u : 0);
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
  if (!plat::SignalBreakPending()) return;
  if (g_inbreak) {
    // A second signal while the break hangs up: the user will not wait, the run ends now.
    plat::SignalTakeBreak();
    if (g_inexit) return;
    g_inexit = true;
    drop_own_files();
    dwu_linedrop();
    dwu_exit_hook(DWU_EXIT_SIGNAL);
    std::abort();
  }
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
