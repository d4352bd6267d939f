#pragma once
// qeltool as the shell runs it: a subcommand with its arguments, its exit code and what it
// printed; and the PBM files the drawing subcommands write, as a barcode reader's view.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/File.h"
#include "support/Bitmap1.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qeltest {

struct ToolResult {
  int code;
  std::string out, err;
};

inline ToolResult RunQelTool(const TempDir& dir, const std::string& subcommand, std::vector<std::string> args) {
  args.insert(args.begin(), {QELTOOL_PATH, subcommand});
  const std::string out = dir.file("stdout"), err = dir.file("stderr");
  ToolResult r{RunProgram(args, {"/dev/null", out, err}), {}, {}};
  plat::ReadWholeFile(out, r.out);
  plat::ReadWholeFile(err, r.err);
  return r;
}

// The bytes as the file name in the folder; its path.
inline std::string Write(const TempDir& dir, const std::string& name, const std::string& bytes) {
  EXPECT_TRUE(plat::WriteFileAtomic(dir.file(name), bytes)) << name;
  return dir.file(name);
}

// The whole file; empty when it cannot be read.
inline std::string Read(const std::string& path) {
  std::string bytes;
  plat::ReadWholeFile(path, bytes);
  return bytes;
}

// The bits of a P4 file (kept in bits); width 0 when it does not read.
inline Bitmap1View ReadPbm(const std::string& bytes, std::string& bits) {
  int w = 0, h = 0, n = 0;
  if (std::sscanf(bytes.c_str(), "P4\n%d %d\n%n", &w, &h, &n) != 2 || n <= 0) return {};
  bits = bytes.substr(static_cast<std::size_t>(n));
  const int stride = (w + 7) / 8;
  if (bits.size() != static_cast<std::size_t>(stride) * h) return {};
  return Bitmap1View{w, h, stride, reinterpret_cast<const std::uint8_t*>(bits.data())};
}

}  // namespace qeltest
