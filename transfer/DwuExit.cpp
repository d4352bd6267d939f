#include "transfer/DwuExit.h"

#include <cstdlib>
#include <ctime>

#include "platform/Console.h"
#include "platform/Signal.h"
#include "platform/Tick.h"
#include "transfer/DwuGlobals.h"
#include "transfer/DwuResult.h"

void (*dwu_exit_hook)(int) = std::exit;

namespace {
bool g_inbreak = false;
bool g_inexit = false;
uint64_t g_breakend = 0;  // the line gives up its waits from then on (0: no break running)

// Zero-initialised before any unit's start-up code registers into them.
DwuExitFn g_exitsteps[static_cast<int>(DwuExitStep::Count)];
DwuBreakFn g_breaksteps[static_cast<int>(DwuBreakStep::Count)];
unsigned (*g_breakbound)() = nullptr;

void run_step(DwuExitStep step, const char* text, int code) {
  if (DwuExitFn f = g_exitsteps[static_cast<int>(step)]) f(text, code);
}

void run_step(DwuBreakStep step) {
  if (DwuBreakFn f = g_breaksteps[static_cast<int>(step)]) f();
}

// What a run cut short leaves behind of its own: the temporary data file and the marker.
void drop_own_files(int code) {
  run_step(DwuExitStep::DataFile, nullptr, code);
  run_step(DwuExitStep::Marker, nullptr, code);
}
}  // namespace

bool dwu_exit_step(DwuExitStep step, DwuExitFn run) {
  g_exitsteps[static_cast<int>(step)] = run;
  return true;
}

bool dwu_break_step(DwuBreakStep step, DwuBreakFn run) {
  g_breaksteps[static_cast<int>(step)] = run;
  return true;
}

bool dwu_break_bound(unsigned (*extraMs)()) {
  g_breakbound = extraMs;
  return true;
}

bool dwu_breakexpired() { return g_breakend != 0 && plat::TickCount64Ms() >= g_breakend; }

void errexit(const char* text, int code) {
  if (!g_inexit) {
    g_inexit = true;
    run_step(DwuExitStep::Console, text, code);
    run_step(DwuExitStep::DebugNote, text, code);
    // A step cut short leaves neither its temporary data file nor its marker file behind;
    // a data file that was only read is the user's and stays.
    drop_own_files(code);
    run_step(DwuExitStep::Logs, text, code);
    run_step(DwuExitStep::DebugFiles, text, code);
    run_step(DwuExitStep::Line, text, code);  // also on the debug-limit exit, so no port or socket stays held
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
  g_breakend = plat::TickCount64Ms() + DWU_BREAK_LINEMS + (g_breakbound ? g_breakbound() : 0);
  if (dwu_run.loze != 0) plat::ConsoleClearScreen();
  if (event < static_cast<int>(plat::BreakEvent::CtrlC) || event > static_cast<int>(plat::BreakEvent::Shutdown))
    errexit(DWU_TXT_UNKNOWNSIGNAL, DWU_EXIT_CMDLINE);
  run_step(DwuBreakStep::Entry);
  run_step(dwu_conf._modem > 0 ? DwuBreakStep::ModemHangUp : DwuBreakStep::LineClose);
  run_step(DwuBreakStep::Release);
  run_step(DwuBreakStep::LogClose);
  errexit(DWU_TXT_SIGNAL, DWU_EXIT_SIGNAL);
}

void dwu_breakpoll() {
  if (!plat::SignalBreakPending()) return;
  if (g_inbreak) {
    // A second signal while the break hangs up: the user will not wait, the run ends now.
    plat::SignalTakeBreak();
    if (g_inexit) return;
    g_inexit = true;
    drop_own_files(DWU_EXIT_SIGNAL);
    run_step(DwuExitStep::Line, nullptr, DWU_EXIT_SIGNAL);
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
