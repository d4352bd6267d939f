#pragma once
// Runs the label tool as a child process (no shell) for the tool tests.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace labeltool_test {

// build/tests/engine/engine_tests -> build/tools/labeltool/labeltool
inline std::string ToolPath() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / ".." / "tools" / "labeltool" /
          "labeltool")
      .lexically_normal()
      .string();
}

// Runs the tool with its standard output and error in files; its exit status, or -1.
inline int RunTool(const std::vector<std::string>& args, const std::string& out = "/dev/null",
                   const std::string& err = "/dev/null") {
  return qeltest::RunProgram(args, {"/dev/null", out, err});
}

using qeltest::ReadAll;

}  // namespace labeltool_test
