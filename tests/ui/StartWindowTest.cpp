// qel started as the user starts it, again and again while the machine is busy: the real
// program on the test's display server, with settings of its own each time, shows its window
// every time, and no wx assert (a message box that could not be made) stops it on the way.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "WindowTest.h"
#include "support/RunProgram.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The environment with the settings, data and temporary folders of home.
std::vector<std::string> EnvironmentFor(const std::string& home) {
  const std::vector<std::string> own = {"XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data",
                                        "XDG_CACHE_HOME=" + home + "/cache", "QEL_REGISTRY_USER_DIR=" + home,
                                        "QEL_REGISTRY_MACHINE_DIR=" + home, "QEL_RUNTIME_DIR=" + home + "/run",
                                        "TMPDIR=" + home};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& o : own) replaced |= entry.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), own.begin(), own.end());
  return env;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& err) {
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&io, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &io, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&io);
  return pid;
}

// Whether the process shows a window whose title names the program.
bool ShowsWindow(pid_t pid) {
  return qeltest::RunProgram({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid), "--name", "Qelstudio"}) == 0;
}

TEST(StartWindow, TheWindowOpensAtEveryStartUnderLoad) {
  if (!uitest::HaveDisplay()) GTEST_SKIP() << "no display server";
  // Two busy children keep the machine loaded while the program starts; they end with the test.
  struct Load {
    std::vector<pid_t> busy;
    ~Load() {
      for (pid_t p : busy)
        if (p > 0) kill(p, SIGKILL), waitpid(p, nullptr, 0);
    }
  } load;
  for (int i = 0; i < 2; ++i)
    load.busy.push_back(Spawn({"sh", "-c", "while :; do :; done"}, {"PATH=/usr/bin:/bin"}, "/dev/null"));
  constexpr int kStarts = 12;
  for (int n = 0; n < kStarts; ++n) {
    SCOPED_TRACE("start " + std::to_string(n + 1));
    char tmpl[] = "/tmp/qelstart-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string home = tmpl;
    fs::create_directories(home + "/config");
    // Not the first start: the language is chosen.
    std::ofstream(home + "/registry-user.hive") << "QELSTUDIO REGISTRY HIVE 1\n[SOFTWARE\\HALVORN\\Qelstudio\\Settings]\n"
                                                   "\"LanguageDLL\" = sz:\"qel_deutsch\"\n";
    const pid_t pid = Spawn({QEL_PROGRAM}, EnvironmentFor(home), home + "/stderr");
    ASSERT_GT(pid, 0);
    bool shown = false, ended = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!shown && !ended && std::chrono::steady_clock::now() < end) {
      shown = ShowsWindow(pid);
      int status = 0;
      ended = !shown && waitpid(pid, &status, WNOHANG) == pid;
      if (!shown && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    const std::string err = qeltest::ReadAll(home + "/stderr");
    EXPECT_TRUE(shown) << (ended ? "the program ended: " : "no window: ") << err;
    EXPECT_EQ(err.find("wx assert"), std::string::npos) << err;
    fs::remove_all(home);
  }
}

}  // namespace
