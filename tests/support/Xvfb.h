#pragma once
// A display server of a test or benchmark run's own: Xvfb picks a free display and writes
// its number to the descriptor it is given; DISPLAY then names it. Stopped by its pid.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace qeltest {

class Xvfb {
 public:
  Xvfb() = default;
  ~Xvfb() { Stop(); }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                          "-nolisten", "tcp", "-noreset", nullptr};
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addclose(&io, fds[0]);
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid_, "Xvfb", &io, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&io);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      pid_ = -1;
      return false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      Stop();
      return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
  }

  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
};

// Settings, recent files and GTK's own files in a new folder of the run (returned; the
// caller removes it); no accessibility bus, X11, the German locale, printing without CUPS.
inline std::string PrepareWindowEnvironment() {
  char tmpl[] = "/tmp/qeluitest-XXXXXX";
  const std::string home = mkdtemp(tmpl) ? tmpl : "/tmp";
  std::filesystem::create_directories(home + "/config/gtk-3.0");
  std::ofstream(home + "/config/gtk-3.0/settings.ini") << "[Settings]\ngtk-print-backends=file\n";
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
  setenv("QEL_REGISTRY_USER_DIR", home.c_str(), 1);
  setenv("QEL_REGISTRY_MACHINE_DIR", home.c_str(), 1);
  setenv("QEL_RUNTIME_DIR", (home + "/run").c_str(), 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("GDK_BACKEND", "x11", 1);
  setenv("LANG", "de_DE.UTF-8", 1);
  return home;
}

}  // namespace qeltest
