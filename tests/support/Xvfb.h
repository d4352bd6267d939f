#pragma once
// A display server of a test or benchmark run's own: Xvfb picks a free display and writes
// its number to the descriptor it is given; DISPLAY then names it. A watcher (a shell in a
// process group of its own) starts it and holds the read end of a pipe whose write end only
// this process has: when this process ends, however it ends (a crash, an abort, a kill), the
// watcher reads the end of the pipe, stops Xvfb and removes the run's folder. Neither holds
// this program's output, so that nobody waits for it on an open pipe.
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

  // `folder`, when given, is removed once the server has stopped.
  bool Start(const std::string& folder = "") {
    int display[2], life[2];
    if (pipe2(display, O_CLOEXEC) != 0) return false;
    if (pipe2(life, O_CLOEXEC) != 0) {
      close(display[0]);
      close(display[1]);
      return false;
    }
    // The folder is the watcher's argument, never part of its script.
    static const char kWatch[] =
        "Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset </dev/null &\n"
        "x=$!\n"
        "exec 3>&-\n"
        "read -r line || :\n"
        "kill -TERM \"$x\" 2>/dev/null\n"
        "wait \"$x\"\n"
        "if [ -n \"$1\" ]; then rm -rf -- \"$1\"; fi\n";
    const char* argv[] = {"sh", "-c", kWatch, "qel-xvfb-watch", folder.c_str(), nullptr};
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_adddup2(&io, life[0], 0);
    posix_spawn_file_actions_adddup2(&io, display[1], 3);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A signal to this program's process group does not reach the watcher.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    const int rc = posix_spawnp(&watcher_, "sh", &io, &attr, const_cast<char**>(argv), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&io);
    close(life[0]);
    close(display[1]);
    if (rc != 0) {
      close(display[0]);
      close(life[1]);
      watcher_ = -1;
      return false;
    }
    life_ = life[1];
    std::string number;
    pollfd p{display[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 15000) > 0 && read(display[0], &c, 1) == 1 && c != '\n') number += c;
    close(display[0]);
    if (number.empty()) {
      Stop();
      return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
  }

  // The watcher stops the server and removes the folder; this waits for it.
  void Stop() {
    if (life_ >= 0) {
      close(life_);
      life_ = -1;
    }
    if (watcher_ > 0) {
      waitpid(watcher_, nullptr, 0);
      watcher_ = -1;
    }
  }

 private:
  pid_t watcher_ = -1;
  int life_ = -1;  // this process's end of the watcher's pipe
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
