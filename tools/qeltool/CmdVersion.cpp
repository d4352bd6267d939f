// qeltool version: the program version compiled into the model.
#include <cstdio>

#include "foundation/ProgramVersion.h"
#include "tools/qeltool/QelTool.h"

namespace qeltool {

int RunVersion(int argc, char**) {
  if (argc != 0) return Usage("version");
  std::printf("%u.%u build %u (%u)\n", qel::kVersionMajor, qel::kVersionMinor, qel::kVersionBuild,
              qel::kVersionDateCode);
  return kExitOk;
}

}  // namespace qeltool
