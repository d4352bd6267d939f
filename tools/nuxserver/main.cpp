// nuxserver: the communication server stand-in.
//   nuxserver --config FILE [--socket PATH] [--die-after N]
// Without --socket it listens where qel looks (the setting NuxSocketName in the user's
// runtime folder). Prints "ready PATH" once it listens.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "exchange/nux/NuxWire.h"
#include "foundation/ChallengeSettings.h"
#include "tools/nuxserver/SimNuxServer.h"

int main(int argc, char** argv) {
  std::string config, socketPath;
  int dieAfter = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--config" || a == "--socket" || a == "--die-after") && i + 1 < argc) {
      const std::string v = argv[++i];
      if (a == "--config") config = v;
      else if (a == "--socket") socketPath = v;
      else dieAfter = std::atoi(v.c_str());
    } else {
      std::fprintf(stderr, "usage: nuxserver --config FILE [--socket PATH] [--die-after N]\n");
      return 1;
    }
  }
  if (config.empty()) {
    std::fprintf(stderr, "nuxserver: --config is missing\n");
    return 1;
  }
  qel::LoadChallengeSettings();
  nuxsim::SimServer server;
  std::string error;
  if (!server.LoadConfig(config, error)) {
    std::fprintf(stderr, "nuxserver: %s\n", error.c_str());
    return 2;
  }
  server.SetDieAfter(dieAfter);
  if (socketPath.empty()) socketPath = qel::NuxSocketPath();
  const int fd = qel::NuxListen(socketPath);
  if (fd < 0) {
    std::fprintf(stderr, "nuxserver: cannot listen on %s: %s\n", socketPath.c_str(), std::strerror(errno));
    return 2;
  }
  std::printf("ready %s\n", socketPath.c_str());
  std::fflush(stdout);
  return server.Serve(fd);
}
