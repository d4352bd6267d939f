#pragma once
// The one way out of dwuwin, and the console break events that lead to it. The steps of both
// belong to the units that hold what they put back or let go: each registers its own step
// here (at start-up), and the enums below fix the order they run in.

// The steps of the way out, in the order errexit runs them.
enum class DwuExitStep : int {
  Console,     // the text on the status line, the console restored
  DebugNote,   // the exit status in the debug file
  DataFile,    // the step's data file closed, a temporary one removed
  Marker,      // the marker file of the running transfer removed
  Logs,        // batch, command and error logs closed
  DebugFiles,  // debug and trace files closed
  Line,        // the port or socket let go (also on the debug-limit exit)
  Count
};
// text is errexit's (nullptr: none), code the exit code.
using DwuExitFn = void (*)(const char* text, int code);
// Registers the step's routine (one for each step); true, so that a unit can register in the
// initialiser of a constant.
bool dwu_exit_step(DwuExitStep step, DwuExitFn run);

// The break sequence's steps between its log entry and its errexit, in this order. A modem
// line is hung up, any other line closed.
enum class DwuBreakStep : int {
  Entry,        // the break's entry in the logs
  ModemHangUp,  // on a modem line: the pause and the hang-up
  LineClose,    // on any other line
  Release,      // the interface released
  LogClose,     // the logs closed
  Count
};
using DwuBreakFn = void (*)();
bool dwu_break_step(DwuBreakStep step, DwuBreakFn run);
// The time a break's hang-up may take on top of DWU_BREAK_LINEMS (the modem's pauses).
bool dwu_break_bound(unsigned (*extraMs)());

// Ends the process: text on the status line, console restored, logs and debug files closed,
// line released, exit with code.
[[noreturn]] void errexit(const char* text, int code);
// How errexit leaves the process (std::exit; the tests may put their own in).
extern void (*dwu_exit_hook)(int code);

// Installs the break handling by DWU_BREAK: non-zero records Ctrl+C, Break, close and
// shutdown; 0 ignores Ctrl+C.
void dwu_install_break();
// Runs the break sequence when an event has been recorded. Called by the main thread at
// every step and wait, never from the signal handler.
void dwu_breakpoll();
// The break sequence for one event (the recorded signal).
[[noreturn]] void dwu_break(int event);
// Sleeps ms milliseconds in slices, answering a break at once.
void dwu_sleep(unsigned ms);
// The break's hang-up waits on the line at most this long.
constexpr unsigned DWU_BREAK_LINEMS = 400;
// True once a running break's bound for the line has passed: the line's reads then fail.
bool dwu_breakexpired();
