#include "transfer/DwuLine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/File.h"
#include "transfer/DwuConsole.h"
#include "transfer/DwuEnv.h"
#include "transfer/DwuExit.h"
#include "transfer/DwuGlobals.h"
#include "transfer/DwuLog.h"
#include "transfer/DwuModem.h"
#include "transfer/DwuPath.h"
#include "transfer/DwuLineIo.h"
#include "transfer/EdvLink.h"
#include "transfer/HdlcLine.h"
#include "transfer/Packet.h"
#include "transfer/TcpText.h"
#include "transfer/TabFile.h"

namespace {

std::string lock_name() {
  return dwu_joinpath(dwu_run.initdir, ("dwu_lock." + std::to_string(dwu_run.devno)).c_str());
}

int display_step(int32_t baud) {
  switch (baud) {
    case 2400: return 2;
    case 4800: return 5;
    case 9600: return 10;
    case 19200: return 20;
    case 38400: return 30;
    case 57600: return 40;
    case 115200: return 50;
    default: return 1;
  }
}

}  // namespace

namespace {

// Every look at the lock file happens under an exclusive flock of the DWU_INIT folder, so
// that taking, testing and removing a lock is one step for all dwuwin processes.
class FolderGuard {
 public:
  FolderGuard() {
    fd_ = ::open(dwu_run.initdir[0] ? dwu_openpath(dwu_run.initdir).c_str() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FolderGuard() {
    if (fd_ >= 0) ::flock(fd_, LOCK_UN), ::close(fd_);
  }
  FolderGuard(const FolderGuard&) = delete;
  FolderGuard& operator=(const FolderGuard&) = delete;

 private:
  int fd_ = -1;
};

enum class Holder { None, Us, Other, Gone, Unsafe };

// Who holds the lock file: its process id, read without following a symbolic link.
Holder lock_holder(const std::string& name, long* pid) {
  *pid = 0;
  int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Holder::None : Holder::Unsafe;
  char b[11] = {};
  ssize_t got = ::read(fd, b, 10);
  ::close(fd);
  b[got > 0 ? got : 0] = '\0';
  *pid = std::strtol(b, nullptr, 10);
  if (*pid == ::getpid()) return Holder::Us;
  if (*pid <= 0 || (::kill(static_cast<pid_t>(*pid), 0) != 0 && errno == ESRCH)) return Holder::Gone;
  return Holder::Other;
}

// Creates the lock file with our process id; never through a symbolic link.
bool lock_create(const std::string& name) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  char t[40];
  int n = std::snprintf(t, sizeof t, "%d device locked", static_cast<int>(::getpid()));
  bool ok = ::write(fd, t, static_cast<size_t>(n)) == n;
  ::close(fd);
  if (!ok) ::unlink(name.c_str());
  return ok;
}

}  // namespace

DwuResult dwu_dlock() {
  if (!dwu_run.lock) return 0;
  if (!dwu_run.initdir[0]) {
    dwu_debug(1, "dwu_dlock     : EDV_NOINIT\n");
    return EDV_NOINIT;
  }
  std::string name = lock_name();
  for (int k = 0; k <= dwu_run.rcmd; ++k) {
    long pid = 0;
    {
      FolderGuard guard;
      Holder h = lock_holder(name, &pid);
      if (h == Holder::Us) return 0;
      if (h == Holder::Gone) {
        dwu_debug(1, "dwu_dlock     : lock of ended process %ld removed\n", pid);
        ::unlink(name.c_str());
        h = Holder::None;
      }
      if (h == Holder::None) {
        if (lock_create(name)) return 0;
        dwu_debug(1, "dwu_dlock     : open error file name <dwu_lock>=%s\n", name.c_str());
        return DWU_E_FILEOPEN;
      }
      if (h == Holder::Unsafe) {
        dwu_debug(1, "dwu_dlock     : open error file name <dwu_lock>=%s\n", name.c_str());
        return DWU_E_FILEOPEN;
      }
    }
    dwu_debug(1, "dwu_dlock     : device locked by ppid =%ld\n", pid);
    dwu_sleep(static_cast<unsigned>(dwu_conf._modem_tmo < 0 ? 0 : dwu_conf._modem_tmo) * 5000u);
  }
  return DWU_E_LOCKED;
}

DwuResult dwu_dunlock() {
  if (!dwu_run.lock) return 0;
  if (!dwu_run.initdir[0]) return EDV_NOINIT;
  std::string name = lock_name();
  FolderGuard guard;
  long pid = 0;
  Holder h = lock_holder(name, &pid);
  if (h == Holder::Other) {
    dwu_debug(1, "dwu_dunlock   : %s held by running process %ld: kept\n", name.c_str(), pid);
    return DWU_E_LOCKED;
  }
  if (h == Holder::Us || h == Holder::Gone) {
    ::unlink(name.c_str());
    dwu_debug(5, "dwu_dunlock   : Delete file  %s: device unlocked \n", name.c_str());
  }
  return 0;
}

DwuResult dwu_open() {
  dwu_debug(5, "dwuiop: start of dwu_open\n");
  DwuResult r = dwu_dlock();
  if (r != 0) return r;
  dwu_debug(5, "dwuiop: dwu_open before EdvInit\n");
  if (dwu_run.prot == PROT_HDLC) {
    dwu_run.speed = 3;
    dwu_run.dispstep = display_step(edv_conf.baud);
    r = EdvPackInit(&edv_chan, &edv_conf, &dwu_conf);
  } else if (dwu_run.prot == PROT_TCP) {
    dwu_run.speed = 1;
    dwu_run.dispstep = 100;
    r = TCPInit(&edv_chan, &edv_conf, &dwu_conf);
  } else {
    r = EDV_PARNOTOK_E;
  }
  if (r != 0) dwu_debug(1, "dwuiop: error = %hd\n", r);
  dwu_debug(5, "dwuiop: end of dwu_open\n");
  dwu_dunlock();
  return r;
}

DwuResult dwu_close() {
  if (!line_isopen()) return 0;
  DwuResult r = dwu_dlock();
  if (r != 0) return r;
  if (dwu_run.prot == PROT_HDLC && edv_connected()) EdvDisc();
  return dwu_dunlock();
}

DwuResult dwu_release(int end) {
  dwu_status('C');
  if (dwu_run.prot == PROT_HDLC && end) EdvExit();
  if (!line_isopen()) return 0;
  DwuResult r = dwu_dlock();
  if (r != 0) return r;
  if (dwu_run.prot == PROT_TCP) TCPExit();
  else dwu_linedrop();
  return dwu_dunlock();
}

void dwu_linedrop() {
  endehdlc();
  hdlc_rxreset();
}

namespace {
std::string g_marker;  // the marker file while it stands

// The marker's line while a fetch receives into a file of its own: that file's device, inode
// and path, so that a later run can tell it from any file a user put there.
constexpr char kReceiving[] = "dwuwin receiving ";

std::string receiving_line(const char* path) {
  struct stat st {};
  if (::lstat(path, &st) != 0) return std::string();
  return std::string(kReceiving) + std::to_string(static_cast<unsigned long long>(st.st_dev)) + " " +
         std::to_string(static_cast<unsigned long long>(st.st_ino)) + " " + path + "\n";
}

// A marker a killed run left: empty, or naming the file it was receiving into, which goes
// when it is still the very file the run made. False when the marker is not one of ours.
bool take_over_marker(const std::string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 1024) return false;
  if (st.st_size == 0) return true;
  std::string text;
  if (!plat::ReadWholeFile(name, text) || text.rfind(kReceiving, 0) != 0 || text.back() != '\n') return false;
  unsigned long long dev = 0, ino = 0;
  int used = 0;
  if (std::sscanf(text.c_str() + sizeof kReceiving - 1, "%llu %llu %n", &dev, &ino, &used) != 2 || used <= 0)
    return false;
  const std::string path = text.substr(sizeof kReceiving - 1 + static_cast<size_t>(used), text.size() - 1 -
                                                                                       (sizeof kReceiving - 1) - used);
  struct stat rs {};
  if (::lstat(path.c_str(), &rs) == 0 && S_ISREG(rs.st_mode) && rs.st_dev == dev && rs.st_ino == ino) {
    dwu_debug(5, "dwu_tmp: remove %s a killed run left\n", path.c_str());
    ::unlink(path.c_str());
  }
  return ::truncate(name.c_str(), 0) == 0;
}
}  // namespace

DwuResult dwu_tmp(const char* dataFile, int mode) {
  if (!dataFile || !dataFile[0]) return DWU_E_TABNAME;
  std::string name = dwu_openpath(dataFile) + ".tmp";
  if (mode == 1) {
    dwu_debug(5, "dwu_tmp: Create tmp file: %s\n", name.c_str());
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
    } else {
      // A marker a killed run left serves again; a file with something else in it (or no
      // file at all) is not ours to empty or to remove.
      if (errno != EEXIST || !take_over_marker(name)) return DWU_E_MARKER;
    }
    g_marker = name;
  } else if (mode == 2) {
    dwu_debug(5, "dwu_tmp: Remove tmp file: %s\n", name.c_str());
    if (g_marker == name) std::remove(name.c_str());
    g_marker.clear();
  }
  return 0;
}

void dwu_tmp_receiving(const char* path) {
  if (g_marker.empty()) return;
  const std::string line = path ? receiving_line(path) : std::string();
  FILE* f = std::fopen(g_marker.c_str(), "wb");
  if (!f) return;
  std::fwrite(line.data(), 1, line.size(), f);
  std::fflush(f);
  ::fsync(::fileno(f));
  std::fclose(f);
}

void dwu_tmp_abandon() {
  if (g_marker.empty()) return;
  std::remove(g_marker.c_str());
  g_marker.clear();
}

int32_t dwu_reccount(const char* name) {
  std::string p = dwu_openpath(name);
  TabHandle* h = tf_open(p.c_str());
  if (!h) return 0;
  int32_t n = tf_reccount(h);
  tf_close(h);
  return n < 0 ? 0 : n;
}

bool dwu_statefile(char* name, unsigned cap) {
  std::string p = dwu_initpath(("dwuinit." + std::to_string(dwu_run.devno)).c_str());
  std::snprintf(name, cap, "%s", p.c_str());
  return plat::FileExists(p);
}

namespace {
[[maybe_unused]] const bool kExitRegistered =
    dwu_exit_step(DwuExitStep::Marker, [](const char*, int) { dwu_tmp_abandon(); }) &&
    dwu_exit_step(DwuExitStep::Line, [](const char*, int) { dwu_linedrop(); }) &&
    dwu_break_step(DwuBreakStep::LineClose, [] { dwu_close(); }) &&
    dwu_break_step(DwuBreakStep::Release, [] { dwu_release(1); }) &&
    dwu_modem_linesteps({&dwu_close, &dwu_release, &dwu_open});
}  // namespace
