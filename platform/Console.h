#pragma once
// The console window of a console program, on a terminal: cursor positioning, title, cursor
// visibility and window size through terminal escape sequences. Every call does nothing when
// standard output is not a terminal.
#include <string_view>

namespace plat {

bool ConsoleIsTerminal();
// Writes text at a zero-based row and column.
void ConsoleWriteAt(int row, int col, std::string_view text);
void ConsoleClearScreen();
void ConsoleShowCursor(bool visible);
// Sets the title; the first call saves the old one on the terminal's title stack.
void ConsoleSetTitle(std::string_view title);
void ConsoleRestoreTitle();
bool ConsoleGetSize(int& rows, int& cols);
// Asks the terminal to resize its window; false when it is not a terminal.
bool ConsoleSetSize(int rows, int cols);

}  // namespace plat
