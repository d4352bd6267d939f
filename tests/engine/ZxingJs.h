#pragma once
// A second reader for the stacked DataBar forms, which the system's zxing-cpp does not
// read: zxing-wasm under Node.js (tools/zxingjs, installed with `npm ci` there). The
// bitmap goes through a PBM file; node runs without a shell.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Bitmap1.h"

extern char** environ;

namespace zxingjs {

inline std::filesystem::path ToolDir() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "tools" /
         "zxingjs";
}

inline std::string FindNode() {
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    const std::filesystem::path p = std::filesystem::path(all.substr(start, end - start)) / "node";
    if (!p.parent_path().empty() && access(p.c_str(), X_OK) == 0) return p.string();
    start = end + 1;
  }
  return {};
}

// Why the reader cannot run here, or empty when it can.
inline std::string Unavailable() {
  if (FindNode().empty()) return "node is not installed";
  if (!std::filesystem::exists(ToolDir() / "node_modules" / "zxing-wasm"))
    return "zxing-wasm is not installed (run `npm ci` in tools/zxingjs)";
  return {};
}

struct Read {
  bool ok = false;
  std::string format;  // the reader's name, e.g. "DataBarExpanded"
  std::string text;
};

// Writes the bitmap to file and reads it; the first symbol found.
inline Read Decode(const qeltest::Bitmap1View& bm, const std::string& file,
                   const std::string& format = {}) {
  Read r;
  if (!qeltest::WritePbm(bm, file)) return r;
  const std::string node = FindNode();
  const std::string script = (ToolDir() / "decode.mjs").string();
  std::vector<std::string> args = {node, script, file};
  if (!format.empty()) args.push_back(format);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = 0;
  const int err = posix_spawn(&pid, node.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  if (err != 0) return r;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return r;
  const std::size_t tab = out.find('\t'), nl = out.find('\n');
  if (tab == std::string::npos || nl == std::string::npos || nl < tab) return r;
  r.ok = true;
  r.format = out.substr(0, tab);
  r.text = out.substr(tab + 1, nl - tab - 1);
  return r;
}

}  // namespace zxingjs
