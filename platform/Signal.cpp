#include "platform/Signal.h"

#include <csignal>

namespace plat {

namespace {
volatile std::sig_atomic_t g_event = 0;

extern "C" void RecordBreak(int sig) {
  if (g_event != 0) return;  // the first event decides
  switch (sig) {
    case SIGINT: g_event = static_cast<int>(BreakEvent::CtrlC); break;
    case SIGQUIT: g_event = static_cast<int>(BreakEvent::Break); break;
    case SIGHUP: g_event = static_cast<int>(BreakEvent::Close); break;
    default: g_event = static_cast<int>(BreakEvent::Shutdown); break;
  }
}

const int kSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};
}  // namespace

bool SignalInstallBreak() {
  struct sigaction sa {};
  sa.sa_handler = RecordBreak;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocking wait returns and the caller polls
  bool ok = true;
  for (int s : kSignals) ok = ::sigaction(s, &sa, nullptr) == 0 && ok;
  return ok;
}

void SignalIgnoreInterrupt() { std::signal(SIGINT, SIG_IGN); }

BreakEvent SignalTakeBreak() {
  int e = g_event;
  g_event = 0;
  return static_cast<BreakEvent>(e);
}

bool SignalBreakPending() { return g_event != 0; }

void SignalRestoreDefaults() {
  for (int s : kSignals) std::signal(s, SIG_DFL);
  g_event = 0;
}

}  // namespace plat
