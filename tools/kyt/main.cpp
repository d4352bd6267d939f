// kyt, our stand-in for the host-interface program of the Qo installation. Started in its
// installation folder as "kyt /task1:N" (export) or "kyt /task2:N" (import), it moves the
// tables ETST, FOST, LOST and REST between the table texts of its folders and the device that
// system number N names, through qoascii and dwuwin started from argument vectors:
//   export: in/etst.txt, in/fost.txt, in/lost.txt -> table files (from the seeds) -> device
//   import: device -> table files -> out/etst.txt, out/fost.txt, out/lost.txt
// Its folder holds "kyt.ini" (lines "system N ADDRESS", '#' comments) and the device file
// "devtcp"; the descriptions and seeds are taken from the folder, else from the data folder's
// "kyt" (QEL_DATA_DIR, else <program folder>/../share/qelstudio). Work files go to work/.
// A failed step ends the task and leaves its reason in "kyterr.log".
// Exit code 0, 1 for a usage error, 2 when a step failed.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/File.h"
#include "platform/Path.h"
#include "platform/Process.h"

namespace {

constexpr const char* kTables[] = {"etst", "fost", "lost"};

std::string g_log;

bool Fail(const std::string& text) {
  g_log += text + "\r\n";
  return false;
}

std::string SelfFolder() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? plat::PathDirName(std::string(buf, static_cast<std::size_t>(n))) : std::string();
}

// Where a description or seed is found.
std::string Resource(const std::string& name) {
  if (plat::FileExists(name)) return name;
  std::vector<std::string> dirs;
  if (const char* d = std::getenv("QEL_DATA_DIR"); d && *d) dirs.push_back(plat::PathJoin(d, "kyt"));
  if (const std::string self = SelfFolder(); !self.empty()) dirs.push_back(self + "/../share/qelstudio/kyt");
  for (const std::string& dir : dirs)
    if (plat::FileExists(plat::PathJoin(dir, name))) return plat::PathJoin(dir, name);
  return name;
}

// The program beside kyt, else in PATH.
std::string Program(const std::string& name) {
  const std::string self = SelfFolder();
  if (!self.empty() && ::access(plat::PathJoin(self, name).c_str(), X_OK) == 0) return plat::PathJoin(self, name);
  return name;
}

bool Run(const std::string& name, const std::vector<std::string>& args, bool mayFail = false) {
  const pid_t pid = plat::StartProcess(Program(name), args);
  if (pid < 0) return Fail(name + " could not be started: " + std::strerror(errno));
  const int code = plat::WaitProcess(pid);
  std::string line = name;
  for (const std::string& a : args) line += " " + a;
  if (code != 0 && !mayFail) return Fail(line + ": exit code " + std::to_string(code));
  return true;
}

bool Dwuwin(const std::string& host, const std::string& cmd, const std::string& table = "", bool mayFail = false) {
  std::vector<std::string> args{"/devfdevtcp", "/host" + host, "/cmd" + cmd};
  if (!table.empty()) {
    std::string upper = table;
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    args.insert(args.end(), {"/tab" + upper, "/tid0", "/datfwork/" + table});
  }
  return Run("dwuwin", args, mayFail);
}

bool Copy(const std::string& from, const std::string& to) {
  return plat::CopyFileAtomic(from, to) || Fail("cannot copy " + from + " to " + to);
}

bool Export(const std::string& host) {
  for (const char* t : kTables) {
    const std::string table = std::string("work/") + t;
    if (!Copy(Resource(std::string(t) + ".zap"), table)) return false;
    const std::string text = std::string("in/") + t + ".txt";
    if (plat::FileExists(text) && !Run("qoascii", {"/i" + text, "/o" + table, Resource(std::string(t) + "_d.if")}))
      return false;
  }
  if (!plat::FileExists("work/rest") && !Copy(Resource("rest.zap"), "work/rest")) return false;
  if (!Dwuwin(host, "I")) return false;
  for (const char* t : kTables)
    if (!Dwuwin(host, "S", t)) return false;
  // REST goes as it is; an empty one is only a warning of the device.
  Dwuwin(host, "S", "rest", true);
  return Dwuwin(host, "T");
}

bool Import(const std::string& host) {
  // Texts of an earlier task must never pass for this one's.
  for (const char* t : kTables) {
    ::unlink((std::string("out/") + t + ".txt").c_str());
    ::unlink((std::string("work/") + t).c_str());
  }
  if (!Dwuwin(host, "I")) return false;
  for (const char* t : kTables)
    if (!Dwuwin(host, "H", t)) return false;
  Dwuwin(host, "H", "rest", true);
  if (!Dwuwin(host, "T")) return false;
  for (const char* t : kTables)
    if (!Run("qoascii", {std::string("/iwork/") + t, std::string("/oout/") + t + ".txt", Resource(std::string(t) + "_u.if")}))
      return false;
  return true;
}

std::string HostOf(int system) {
  std::ifstream in("kyt.ini");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word, host;
    int n = -1;
    if (words >> word && word == "system" && words >> n >> host && n == system) return host;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  int task = 0, system = -1;
  if (argc != 2 || std::sscanf(argv[1], "/task%d:%d", &task, &system) != 2 || (task != 1 && task != 2) || system < 0) {
    std::fprintf(stderr, "kyt: usage: kyt /task1:N (export) | kyt /task2:N (import)\n");
    return 1;
  }
  for (const char* dir : {"in", "out", "work", "init"}) ::mkdir(dir, 0700);
  char cwd[4096];
  if (!std::getenv("DWU_INIT") && ::getcwd(cwd, sizeof cwd)) ::setenv("DWU_INIT", (std::string(cwd) + "/init").c_str(), 1);
  if (!std::getenv("DWU_LOG") && ::getcwd(cwd, sizeof cwd)) ::setenv("DWU_LOG", (std::string(cwd) + "/work").c_str(), 1);
  const std::string host = HostOf(system);
  bool ok = !host.empty() || Fail("system " + std::to_string(system) + " not in kyt.ini");
  if (ok) ok = task == 1 ? Export(host) : Import(host);
  if (!ok) {
    std::string err;
    if (plat::ReadWholeFile(plat::PathJoin(std::getenv("DWU_LOG"), "dwu_err.log"), err)) g_log += err;
    plat::WriteFileAtomic("kyterr.log", g_log);
    std::fprintf(stderr, "kyt: %s", g_log.c_str());
    return 2;
  }
  return 0;
}
