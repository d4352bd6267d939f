// The window tests' own start: a display server of their own (Xvfb, which picks a free
// display), wx started on it with the application object of qel, the German locale, wx's
// asserts as test failures. Without a display server every test skips with a message.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "WindowTest.h"
#include "app/ui/QelWxApp.h"

extern char** environ;

namespace {

bool g_display = false;
pid_t g_xvfb = -1;

// Xvfb writes the display number it took to the descriptor it is given.
bool StartXvfb() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const std::string fd = std::to_string(fds[1]);
  const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                        "-nolisten", "tcp", "-noreset", nullptr};
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addclose(&io, fds[0]);
  posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
  const int rc = posix_spawnp(&g_xvfb, "Xvfb", &io, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&io);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    g_xvfb = -1;
    return false;
  }
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c;
  while (poll(&p, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return false;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

void StopXvfb() {
  if (g_xvfb > 0) {
    kill(g_xvfb, SIGTERM);
    waitpid(g_xvfb, nullptr, 0);
  }
}

void AssertHandler(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str().data(), line) << "wx assert in " << func.utf8_str().data() << ": "
                                                << cond.utf8_str().data() << " " << msg.utf8_str().data();
}

}  // namespace

namespace uitest {
bool HaveDisplay() { return g_display; }
}  // namespace uitest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing |= std::strcmp(argv[i], "--gtest_list_tests") == 0;
  if (listing) return RUN_ALL_TESTS();

  // Settings, recent files and GTK's own files in a folder of the run.
  char tmpl[] = "/tmp/qeluitest-XXXXXX";
  const std::string home = mkdtemp(tmpl) ? tmpl : "/tmp";
  std::filesystem::create_directories(home + "/config/gtk-3.0");
  std::ofstream(home + "/config/gtk-3.0/settings.ini") << "[Settings]\ngtk-print-backends=file\n";
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("GDK_BACKEND", "x11", 1);
  setenv("LANG", "de_DE.UTF-8", 1);

  g_display = StartXvfb();
  int rc = 0;
  if (!g_display) {
    std::printf("no display server could be started (Xvfb missing?): the window tests skip\n");
    rc = RUN_ALL_TESTS();
  } else {
    wxSetAssertHandler(AssertHandler);
    auto* app = new qel::CQelWxApp;
    wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv)) {
      std::printf("no display server could be started (wx could not open it): the window tests skip\n");
      g_display = false;
      rc = RUN_ALL_TESTS();
    } else {
      rc = RUN_ALL_TESTS();
      app->ShutDown();
      wxEntryCleanup();
    }
  }
  StopXvfb();
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return rc;
}
