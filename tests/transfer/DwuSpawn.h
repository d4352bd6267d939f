#pragma once
// The built dwuwin (or another program) as a child process: started with posix_spawn (no
// shell) in a folder with exactly the given environment, waited for with a bound.
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <cstdlib>
#include <vector>

namespace dwutest {

// A program started in folder with exactly env (and PATH); standard output and error go to out.
inline pid_t program_start(const char* program, const std::string& folder, const std::map<std::string, std::string>& env,
                           const std::vector<std::string>& args, const std::string& out) {
  std::vector<std::string> envs;
  for (const auto& [k, v] : env) envs.push_back(k + "=" + v);
  envs.push_back("PATH=/usr/bin:/bin");
  std::vector<char*> argv{const_cast<char*>(program)}, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (std::string& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addchdir_np(&fa, folder.c_str());
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, program, &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// A socket listening on 127.0.0.1 with the given backlog, or -1; *port gets its port.
inline int loopback_listener(int backlog, uint16_t* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(fd);
    return -1;
  }
  *port = ntohs(a.sin_port);
  return fd;
}

// A pseudo-terminal for a child's output, so that what it shows only on a terminal (its
// status line) can be read back.
struct Terminal {
  int master = -1;
  std::string path;
  bool open() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return false;
    const char* p = ::ptsname(master);
    path = p ? p : "";
    return !path.empty();
  }
  // What the child wrote so far.
  std::string text() {
    std::string t;
    char b[4096];
    for (long n; (n = ::read(master, b, sizeof b)) > 0;) t.append(b, static_cast<size_t>(n));
    return t;
  }
  ~Terminal() {
    if (master >= 0) ::close(master);
  }
};

inline pid_t dwuwin_start(const std::string& folder, const std::map<std::string, std::string>& env,
                          const std::vector<std::string>& args, const std::string& out) {
  return program_start(DWUWIN_PATH, folder, env, args, out);
}

// The exit code, or -1 when the child had to be killed after limitMs.
inline int dwuwin_wait(pid_t pid, int limitMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  int st = 0;
  while (std::chrono::steady_clock::now() < end) {
    pid_t r = ::waitpid(pid, &st, WNOHANG);
    if (r == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &st, 0);
  return -1;
}

inline int dwuwin_run(const std::string& folder, const std::map<std::string, std::string>& env,
                      const std::vector<std::string>& args, const std::string& out, int limitMs = 60000) {
  pid_t pid = dwuwin_start(folder, env, args, out);
  return pid < 0 ? -2 : dwuwin_wait(pid, limitMs);
}

}  // namespace dwutest
