#pragma once
// Console break events of a console program: Ctrl+C (SIGINT), Break (SIGQUIT), closing the
// terminal (SIGHUP) and logoff or shutdown (SIGTERM). The handler only records the event;
// the program polls it from its own thread and ends in order.
namespace plat {

enum class BreakEvent { None = 0, CtrlC, Break, Close, Shutdown };

// Installs the recording handler for the four signals.
bool SignalInstallBreak();
// Ignores Ctrl+C (SIGINT) and leaves the other signals as they are.
void SignalIgnoreInterrupt();
// The first event recorded since the last take, and clears it.
BreakEvent SignalTakeBreak();
// True while an event is recorded and not taken.
bool SignalBreakPending();
// Restores the default handlers and forgets a recorded event.
void SignalRestoreDefaults();

}  // namespace plat
