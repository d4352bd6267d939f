#include "platform/Console.h"

#include <cstdio>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace plat {

namespace {
bool g_titleSaved = false;

void Emit(const std::string& s) {
  std::fflush(stdout);
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = ::write(STDOUT_FILENO, s.data() + done, s.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Control characters in a title would end the escape sequence early.
std::string Printable(std::string_view s) {
  std::string r;
  for (char c : s) r += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
  return r;
}
}  // namespace

bool ConsoleIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

void ConsoleWriteAt(int row, int col, std::string_view text) {
  if (!ConsoleIsTerminal()) return;
  Emit("\x1b" "7\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H" + Printable(text) + "\x1b" "8");
}

void ConsoleClearScreen() {
  if (ConsoleIsTerminal()) Emit("\x1b[2J\x1b[H");
}

void ConsoleShowCursor(bool visible) {
  if (ConsoleIsTerminal()) Emit(visible ? "\x1b[?25h" : "\x1b[?25l");
}

void ConsoleSetTitle(std::string_view title) {
  if (!ConsoleIsTerminal()) return;
  if (!g_titleSaved) {
    Emit("\x1b[22;0t");  // push the current title
    g_titleSaved = true;
  }
  Emit("\x1b]0;" + Printable(title) + "\x07");
}

void ConsoleRestoreTitle() {
  if (!ConsoleIsTerminal() || !g_titleSaved) return;
  Emit("\x1b[23;0t");
  g_titleSaved = false;
}

bool ConsoleGetSize(int& rows, int& cols) {
  struct winsize ws {};
  if (!ConsoleIsTerminal() || ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return false;
  rows = ws.ws_row;
  cols = ws.ws_col;
  return true;
}

bool ConsoleSetSize(int rows, int cols) {
  if (!ConsoleIsTerminal()) return false;
  Emit("\x1b[8;" + std::to_string(rows) + ";" + std::to_string(cols) + "t");
  return true;
}

}  // namespace plat
