// qelelevation: rebuilds the machine-wide list of device fonts from one project file, with
// the rights to write the machine hive (qel starts it through pkexec).
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "elevation/QelelevationApp.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  // The machine hive is read by every user, whatever mask the caller left us.
  ::umask(022);
  const int code = elev::CqelelevationApp().InitInstance(args);
  FcFini();  // the font enumeration's configuration, so that the program ends without leaks
  return code;
}
