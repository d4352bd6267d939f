#pragma once
// The one run of qelelevation: read the command line, rebuild the machine-wide list of
// device fonts from the project file it names, end. The program opens no window; what it
// has to say goes through the message interface, to standard error.
#include <string>
#include <vector>

namespace elev {

class CqelelevationApp {
 public:
  // args: the arguments without the program's name. Returns the exit code
  // (kElevationRebuilt, kElevationUsage or kElevationKept of devres/fonts/FontRegistryUpdate.h).
  int InitInstance(const std::vector<std::string>& args);
};

}  // namespace elev
