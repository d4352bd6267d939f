#pragma once
// Files of the source tree that tests read (the project schema): from the folder the test
// program was built from, or from QEL_TEST_SOURCE_DIR when that is set.
#include <cstdlib>
#include <string>

namespace qeltest {

inline std::string SourceDir() {
  if (const char* dir = std::getenv("QEL_TEST_SOURCE_DIR"); dir && *dir) return dir;
  return QEL_BUILD_SOURCE_DIR;
}

inline std::string ProjectSchema() { return SourceDir() + "/tests/project/qel.rng"; }

}  // namespace qeltest
