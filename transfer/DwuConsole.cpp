#include "transfer/DwuConsole.h"

#include <cstdio>
#include <cstring>

#include "platform/Console.h"
#include "transfer/DwuExit.h"
#include "transfer/DwuGlobals.h"
#include "transfer/DwuLog.h"

const char* const DWU_STATTEMPLATE =
    "DeDoz WIN   Vers. 8.51   A NAME   @    #M          #B          #W      Q      ";

namespace {

std::string g_line(80, ' ');
int g_oldrows = 0, g_oldcols = 0;
bool g_resized = false, g_setup = false;

void show() {
  if (dwu_run.displine >= 0) plat::ConsoleWriteAt(dwu_run.displine, 0, g_line);
}

void put(int col, int width, const char* text) {
  g_line.replace(static_cast<size_t>(col), static_cast<size_t>(width), static_cast<size_t>(width), ' ');
  size_t n = std::strlen(text);
  if (n > static_cast<size_t>(width)) n = static_cast<size_t>(width);
  g_line.replace(static_cast<size_t>(col), n, text, n);
}

template <typename... A>
void putf(int col, int width, const char* fmt, A... a) {
  char b[32];
  std::snprintf(b, sizeof b, fmt, a...);
  put(col, width, b);
}

void fill_letter() {
  putf(25, 1, "%c", g_tel.letter ? g_tel.letter : ' ');
  putf(27, 6, "%6.6s", g_tel.table);
  putf(35, 3, "%3hu", g_tel.scale);
}
void fill_total() { putf(41, 9, "%9lu", static_cast<unsigned long>(g_tel._maxrec)); }
void fill_done() { putf(53, 9, "%9lu", static_cast<unsigned long>(g_tel._arec)); }
void fill_waits() { putf(65, 5, "%5hu", g_tel._waits); }
void fill_number() { putf(72, 5, "%5hu", g_tel._Q_Nummer); }

}  // namespace

int dwu_statline(int line) { return (line >= 1 && line <= 25) ? line - 1 : -1; }

const std::string& dwu_statbuf() { return g_line; }

void dwu_statpos(int col, const char* text) {
  if (col < 0 || col >= 80) return;
  size_t n = std::strlen(text);
  if (n > static_cast<size_t>(80 - col)) n = static_cast<size_t>(80 - col);
  g_line.replace(static_cast<size_t>(col), n, text, n);
  show();
}

DwuResult dwu_status(char code) {
  switch (code) {
    case 'A': fill_done(); break;
    case 'C': g_line.assign(80, ' '); break;
    case 'E': fill_number(); break;
    case 'I':
      fill_letter();
      fill_total();
      fill_done();
      fill_waits();
      fill_number();
      break;
    case 'M':
      fill_total();
      fill_done();
      fill_waits();
      break;
    case 'P':
      g_line = DWU_STATTEMPLATE;
      g_line.resize(80, ' ');
      fill_letter();
      break;
    case 'T':
      fill_waits();
      fill_number();
      break;
    case 'Z': putf(35, 3, "%3hu", g_tel.scale); break;
    default: return DWU_E_STATUS;
  }
  show();
  return 0;
}

void dwu_console_setup(const DeviceRecord* rec) {
  int loze = rec->LOZE;
  dwu_run.loze = loze;
  dwu_run.textlevel = (loze == 1 || loze == 2) ? 1 : 0;
  dwu_run.displine = (loze >= 3 && loze <= 25) ? dwu_statline(loze) : -1;
  if (loze == 0) return;  // the console is given up: nothing is shown
  g_setup = true;
  plat::ConsoleShowCursor(false);
  if (loze == 3 && plat::ConsoleGetSize(g_oldrows, g_oldcols)) g_resized = plat::ConsoleSetSize(3, 80);
  std::string title = "DeDoz WIN (DEU)";
  struct Opt {
    const char* fmt;
    const char* value;
  };
  const Opt opts[] = {{" /devf%s", g_cmdpar.devf}, {" /cmd%s", g_cmdpar.cmd},   {" /tab%s", g_cmdpar.tab},
                      {" /tid%s", g_cmdpar.tid},   {" /datf%s", g_cmdpar.datf}, {" /parf%s", g_cmdpar.parf},
                      {" /ptab%s", g_cmdpar.ptab}, {" /ptyp%s", g_cmdpar.ptyp}, {" /pext%s", g_cmdpar.pext},
                      {" /host%s", g_cmdpar.host}};
  for (const Opt& o : opts) {
    if (!o.value[0]) continue;
    char b[300];
    std::snprintf(b, sizeof b, o.fmt, o.value);
    title += b;
  }
  plat::ConsoleSetTitle(title);
}

void dwu_console_restore() {
  if (!g_setup) return;
  g_setup = false;
  if (g_resized) {
    if (!plat::ConsoleSetSize(g_oldrows, g_oldcols)) dwu_debug(1, "errexit: Window un-Resizing Failed!\n");
    g_resized = false;
  }
  plat::ConsoleShowCursor(true);
  plat::ConsoleRestoreTitle();
}

void dwu_wait(unsigned n) {
  if (n <= 100) {
    dwu_sleep(n * 10);
    return;
  }
  char b[32];
  unsigned secs = n / 100;
  auto countdown = [&](unsigned s) {
    std::snprintf(b, sizeof b, "Wait %5hu sec", static_cast<unsigned short>(s));
    if (dwu_run.textlevel) {
      std::printf("%s\n", b);
      std::fflush(stdout);
    } else {
      dwu_statpos(25, b);
    }
  };
  if (!dwu_run.textlevel) {
    g_line = DWU_STATTEMPLATE;
    g_line.resize(80, ' ');
  }
  countdown(secs);
  for (unsigned step = 1; step <= n / 10; ++step) {
    dwu_sleep(100);
    if (step % 10 == 0 && step / 10 < secs) countdown(secs - step / 10);
  }
}

namespace {
// On the way out the status line shows the text, and the console is put back as it was.
void exit_console(const char* text, int) {
  if (text && dwu_run.displine >= 0) dwu_statpos(0, ("   " + std::string(text)).c_str());
  dwu_console_restore();
}
[[maybe_unused]] const bool kExitRegistered = dwu_exit_step(DwuExitStep::Console, &exit_console);
}  // namespace
