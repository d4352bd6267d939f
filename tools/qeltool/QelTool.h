#pragma once
// What every qeltool subcommand shares: its entry, and the three ways it can end.
#include <string>

namespace qeltool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;    // wrong arguments; the usage line is on standard error
inline constexpr int kExitFailed = 2;   // the operation failed; one line on standard error says why

// A subcommand gets the arguments after its own name.
using Command = int (*)(int argc, char** argv);

// Prints "qeltool: <text>" on standard error and returns kExitFailed.
int Fail(const std::string& text);
// Prints "usage: qeltool <usage>" on standard error and returns kExitUsage.
int Usage(const std::string& usage);

}  // namespace qeltool
