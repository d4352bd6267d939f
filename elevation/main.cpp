// qelelevation: rebuilds the machine-wide list of device fonts from one project file, with
// the rights to write the machine hive (qel starts it through pkexec).
#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

#include "elevation/Elevation.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  const int code = elev::RunElevation(args);
  FcFini();  // the font enumeration's configuration, so that the program ends without leaks
  return code;
}
