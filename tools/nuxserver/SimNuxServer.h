#pragma once
// The server side of the transport: devices from a configuration file, one thread per client,
// the challenge handshake checked with the engine's routine and the user's settings.
#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "exchange/nux/NuxWire.h"
#include "tools/nuxserver/SimNuxDevice.h"

namespace nuxsim {

class SimServer {
 public:
  // Sections of the profile file: "[device NAME]" with the keys of DeviceConfig
  // (category, state, devtype, version, pending, late, waitcap, delay, receivepending,
  // receivefail, fail) and "[kib QUERY]" whose keys answer GetKib for that query.
  bool LoadConfig(const std::string& path, std::string& error);
  // Ends the process abruptly after so many calls (a server that dies mid-run); 0 never.
  void SetDieAfter(int calls) { m_dieAfter = calls; }
  // Serves until the listening socket fails.
  int Serve(int listenFd);

 private:
  void Client(int fd);
  qel::NuxFields Call(struct Session& s, const qel::NuxFields& call);
  std::string DeviceList() const;

  std::map<std::string, std::unique_ptr<SimDevice>> m_devices;
  std::map<std::string, std::string> m_kib;  // query -> answer
  std::atomic<int> m_calls{0};
  int m_dieAfter = 0;
};

}  // namespace nuxsim
