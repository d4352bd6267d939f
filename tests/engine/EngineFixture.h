#pragma once
// Helpers for engine tests: resource folders made in a temporary folder.
#include <fstream>
#include <string>

#include "engine/init/GofInit.h"
#include "support/TempDir.h"

namespace enginetest {

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

// Starts the engine on a folder and stops it when the test ends.
class RunningEngine {
 public:
  explicit RunningEngine(const std::string& folder) {
    GofExit();
    GofSetResourcePath(folder.c_str());
    GofInit();
  }
  ~RunningEngine() {
    GofExit();
    GofSetResourcePath(nullptr);
  }
};

}  // namespace enginetest
