#pragma once
// Starting outside programs. A program is always started from an argument vector, never
// through a shell, so no text handed to us can turn into extra commands.
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace plat {

// Splits a one-string parameter list into arguments as Windows programs do: blanks and tabs
// separate, double quotes group, 2n backslashes before a quote give n backslashes and the
// quote toggles grouping, 2n+1 give n backslashes and a literal quote, "" inside a group is a
// literal quote, other backslashes are kept as they are.
std::vector<std::string> SplitCommandLine(std::string_view line);

// Starts program with args (argv[1..]). A program name without '/' is looked up in PATH.
// The child gets default signal handling and an empty signal mask. Returns the process id,
// or -1 with errno set (also when the program cannot be executed). A non-empty folder is the
// child's working folder; this process keeps its own.
pid_t StartProcess(const std::string& program, const std::vector<std::string>& args,
                   const std::string& folder = {});

// Waits until the process ends. Returns its exit code, 128 + signal number when a signal
// ended it, or -1 with errno set when it cannot be waited for.
int WaitProcess(pid_t pid);

// Lets the process run on its own; it is reaped in the background so it leaves no zombie.
void DetachProcess(pid_t pid);

}  // namespace plat
