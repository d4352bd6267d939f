#pragma once
// The running processes and their loaded modules, read from /proc.
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace plat {

struct ProcessInfo {
  pid_t pid = 0;
  // Base name of the executable; the kernel's short name when the executable cannot be read
  // (another user's process, a kernel thread).
  std::string name;
  // Full path of the executable, empty when it cannot be read.
  std::string exePath;
};

struct ModuleInfo {
  std::string path;
  uint64_t base = 0;  // lowest address at which the file is mapped
};

// Every process visible in /proc, in ascending process id. Processes that end while the
// list is read are left out.
std::vector<ProcessInfo> ListProcesses();

// The files mapped executable into the process (its main executable and its shared objects),
// in address order. Empty when the process has ended or its map cannot be read.
std::vector<ModuleInfo> ListModules(pid_t pid);

}  // namespace plat
