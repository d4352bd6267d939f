#pragma once
// Runs an outside program for a test: from an argument vector (the program looked up in PATH),
// never through a shell, with standard input, output and error taken from and given to files.
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace qeltest {

struct ProgramFiles {
  std::string in = "/dev/null";
  std::string out = "/dev/null";
  std::string err = "/dev/null";
};

// The program's exit code; -1 when it could not be started or did not end normally.
inline int RunProgram(const std::vector<std::string>& args, const ProgramFiles& files = {}) {
  if (args.empty()) return -1;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 0, files.in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&io, 1, files.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&io, 2, files.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &io, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&io);
  int status = 0;
  if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The same with standard output and error in the files named.
inline int RunProgram(const std::vector<std::string>& args, const std::string& out,
                      const std::string& err = "/dev/null") {
  return RunProgram(args, ProgramFiles{"/dev/null", out, err});
}

// The whole content of a file; empty when it cannot be read.
inline std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace qeltest
