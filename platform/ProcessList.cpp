#include "platform/ProcessList.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <limits.h>
#include <sstream>
#include <unistd.h>

#include "platform/File.h"
#include "platform/Path.h"

namespace plat {

namespace {

std::string ProcEntry(pid_t pid, const char* what) {
  return "/proc/" + std::to_string(pid) + "/" + what;
}

std::string StripDeleted(std::string path) {
  static const std::string kDeleted = " (deleted)";
  if (path.size() > kDeleted.size() &&
      path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
    path.resize(path.size() - kDeleted.size());
  return path;
}

std::string ExePath(pid_t pid) {
  char buf[PATH_MAX];
  ssize_t n = ::readlink(ProcEntry(pid, "exe").c_str(), buf, sizeof buf);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) return "";
  return StripDeleted(std::string(buf, static_cast<size_t>(n)));
}

// Used when the executable link cannot be read (another user's process, or one that is
// ending): the first argument names the program in full; "comm" is cut to 15 characters.
std::string ShortName(pid_t pid) {
  std::string cmdline;
  if (ReadWholeFile(ProcEntry(pid, "cmdline"), cmdline) && !cmdline.empty()) {
    std::string argv0 = PathBaseName(cmdline.c_str());
    if (!argv0.empty()) return argv0;
  }
  std::string comm;
  if (!ReadWholeFile(ProcEntry(pid, "comm"), comm)) return "";
  while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\r')) comm.pop_back();
  return comm;
}

}  // namespace

std::vector<ProcessInfo> ListProcesses() {
  std::vector<ProcessInfo> list;
  DIR* dir = ::opendir("/proc");
  if (!dir) return list;
  while (dirent* e = ::readdir(dir)) {
    const char* s = e->d_name;
    if (!*s || !std::all_of(s, s + std::char_traits<char>::length(s),
                            [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      continue;
    ProcessInfo p;
    p.pid = static_cast<pid_t>(std::strtol(s, nullptr, 10));
    p.exePath = ExePath(p.pid);
    p.name = p.exePath.empty() ? ShortName(p.pid) : PathBaseName(p.exePath);
    if (p.name.empty()) continue;  // ended meanwhile
    list.push_back(std::move(p));
  }
  ::closedir(dir);
  std::sort(list.begin(), list.end(),
            [](const ProcessInfo& a, const ProcessInfo& b) { return a.pid < b.pid; });
  return list;
}

std::vector<ModuleInfo> ListModules(pid_t pid) {
  std::vector<ModuleInfo> modules;
  std::string maps;
  if (!ReadWholeFile(ProcEntry(pid, "maps"), maps)) return modules;
  struct Seen {
    ModuleInfo info;
    bool executable = false;
  };
  std::vector<Seen> seen;
  std::istringstream in(maps);
  std::string line;
  while (std::getline(in, line)) {
    // start-end perms offset dev inode path; the path may hold blanks.
    std::istringstream fields(line);
    std::string range, perms, offset, dev, inode;
    if (!(fields >> range >> perms >> offset >> dev >> inode)) continue;
    std::string path;
    std::getline(fields >> std::ws, path);
    if (path.empty() || path[0] != '/') continue;  // anonymous, [heap], [vdso], ...
    path = StripDeleted(path);
    uint64_t start = std::strtoull(range.c_str(), nullptr, 16);
    bool exec = perms.find('x') != std::string::npos;
    auto it = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.info.path == path; });
    if (it == seen.end()) {
      seen.push_back({{path, start}, exec});
    } else {
      it->info.base = std::min(it->info.base, start);
      it->executable = it->executable || exec;
    }
  }
  for (auto& s : seen)
    if (s.executable) modules.push_back(std::move(s.info));
  std::sort(modules.begin(), modules.end(),
            [](const ModuleInfo& a, const ModuleInfo& b) { return a.base < b.base; });
  return modules;
}

}  // namespace plat
