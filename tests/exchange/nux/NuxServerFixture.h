#pragma once
// The communication server stand-in as a child process, listening where the clients look:
// the test's own runtime folder (XDG_RUNTIME_DIR) and registry.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "exchange/nux/NuxWire.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

extern char** environ;

namespace qeltest {

class NuxServerProcess {
 public:
  ~NuxServerProcess() { Kill(); }

  // Starts the server on the configuration text; false when it does not listen within 5 s.
  bool Start(const std::string& config, const std::string& folder, std::vector<std::string> extra = {}) {
    const std::string configPath = folder + "/nux.ini";
    std::ofstream(configPath) << config;
    path_ = qel::NuxSocketPath();
    std::vector<std::string> args{NUXSERVER_PATH, "--config", configPath, "--socket", path_};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&pid_, argv[0], &io, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    if (rc != 0) {
      pid_ = -1;
      return false;
    }
    for (int i = 0; i < 500; ++i) {
      const int fd = qel::NuxConnect(path_);
      if (fd >= 0) {
        ::close(fd);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  // The exit status once it ended by itself; -1 while it runs.
  int Reap() {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, WNOHANG) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }
  const std::string& path() const { return path_; }

 private:
  pid_t pid_ = -1;
  std::string path_;
};

class NuxTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_RUNTIME_DIR", dir_.str().c_str(), 1); }
  void TearDown() override {
    server_.Kill();
    ::unsetenv("XDG_RUNTIME_DIR");
  }
  void StartServer(const std::string& config, std::vector<std::string> extra = {}) {
    ASSERT_TRUE(server_.Start(config, dir_.str(), std::move(extra)));
  }

  TempDir dir_;
  NuxServerProcess server_;
  CaptureMessages messages_;
};

}  // namespace qeltest
