#pragma once
// Helpers of the matrix-symbol tests: module grids as bitmaps, and outside judges
// (dmtxread, zint) run as programs without a shell.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Bitmap1.h"

extern char** environ;

namespace qeltest {

// A bitmap of its own, 1 bit per dot as the engine draws.
struct OwnedBitmap {
  int width = 0, height = 0, stride = 0;
  std::vector<std::uint8_t> bits;
  void Reset(int w, int h) {
    width = w, height = h, stride = RowBytes16(w);
    bits.assign(static_cast<std::size_t>(stride) * h, 0);
  }
  void Set(int x, int y) { bits[static_cast<std::size_t>(y) * stride + x / 8] |= 0x80 >> (x % 8); }
  Bitmap1View View() const { return Bitmap1View{width, height, stride, bits.data()}; }
};

// The part x0..x0+w, y0..y0+h of a bitmap as a bitmap of its own.
inline OwnedBitmap Crop(const Bitmap1View& v, int x0, int y0, int w, int h) {
  OwnedBitmap out;
  out.Reset(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (v.dot(x0 + x, y0 + y)) out.Set(x, y);
  return out;
}

// Where a program can be found on PATH.
inline bool HaveProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream ss(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(ss, dir, ':'))
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  return false;
}

// Runs argv[0] from PATH with its standard output into a string; false when it cannot
// start or ends with a status other than 0.
inline bool RunProgram(const std::vector<std::string>& args, std::string* output) {
  char tmpl[] = "/tmp/qelrunXXXXXX";
  int fd = mkstemp(tmpl);
  if (fd < 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fd, 1);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  int status = -1;
  if (rc == 0) waitpid(pid, &status, 0);
  close(fd);
  std::ifstream in(tmpl, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  if (output) *output = all.str();
  unlink(tmpl);
  return rc == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A temporary file name that goes away with the object.
struct TempPath {
  std::string path;
  explicit TempPath(const std::string& suffix) {
    char tmpl[] = "/tmp/qeltestXXXXXX";
    int fd = mkstemp(tmpl);
    if (fd >= 0) close(fd), unlink(tmpl);
    path = std::string(tmpl) + suffix;
  }
  ~TempPath() { unlink(path.c_str()); }
};

// dmtxread's reading of a bitmap, with a quiet zone and scale for its sampler. false when
// it finds nothing.
inline bool DmtxRead(const Bitmap1View& bm, std::string* text, int scale = 3, int margin = 8) {
  OwnedBitmap big;
  big.Reset((bm.width + 2 * margin) * scale, (bm.height + 2 * margin) * scale);
  for (int y = 0; y < bm.height; ++y)
    for (int x = 0; x < bm.width; ++x)
      if (bm.dot(x, y))
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx) big.Set((x + margin) * scale + dx, (y + margin) * scale + dy);
  TempPath pbm(".pbm");
  if (!WritePbm(big.View(), pbm.path)) return false;
  std::string out;
  if (!RunProgram({"dmtxread", "-N1", pbm.path}, &out) || out.empty()) return false;
  *text = out;
  return true;
}

// zint's module rows of a symbol (its --dump writes each row in hexadecimal); empty when
// zint fails.
inline std::vector<std::string> ZintDump(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"zint"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back("--dump");
  std::string out;
  if (!RunProgram(argv, &out)) return {};
  std::vector<std::string> rows;
  std::string line;
  for (char ch : out) {
    if (ch == '\n') {
      rows.push_back(line);
      line.clear();
    } else if (ch != ' ') {
      const int v = ch >= 'A' ? ch - 'A' + 10 : ch - '0';
      for (int b = 3; b >= 0; --b) line += (v >> b) & 1 ? '1' : '0';
    }
  }
  return rows;
}

}  // namespace qeltest
