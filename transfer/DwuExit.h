#pragma once
// The one way out of dwuwin, and the console break events that lead to it.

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
