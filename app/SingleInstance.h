#pragma once
// One ordinary qel per user: the first start listens on a local socket (mode 0600, in a
// folder of mode 0700 in the user's runtime folder); a later start hands its command line
// to it and ends once the first one has taken it. When no first instance takes the request
// (it ended meanwhile, or hangs), the later start carries it out itself, so that no request
// is lost.
#include <string>
#include <vector>

namespace qel {

// Moves the runtime folder, for tests.
inline constexpr char kRuntimeFolderVariable[] = "QEL_RUNTIME_DIR";

class CSingleInstance {
 public:
  CSingleInstance() = default;
  ~CSingleInstance();
  CSingleInstance(const CSingleInstance&) = delete;
  CSingleInstance& operator=(const CSingleInstance&) = delete;

  // The socket's path: "<runtime folder>/qelstudio/instance.sock"; the runtime folder is
  // QEL_RUNTIME_DIR, else XDG_RUNTIME_DIR, else a folder of the user's own in /tmp.
  static std::string SocketPath();

  // True when another instance took the arguments; the caller then ends. False when this
  // start is to run: it then listens for later starts (unless that failed, which leaves
  // the program running without the check). timeoutMs bounds the wait for the taker.
  bool HandOffOrListen(const std::vector<std::string>& args, int timeoutMs = 10000);

  bool IsListening() const { return m_listen >= 0; }
  // The command lines that later starts handed over since the last call; never blocks
  // longer than a request from a connected peer takes to arrive.
  std::vector<std::vector<std::string>> TakeRequests();

 private:
  bool Listen(const std::string& path);
  void Close();

  int m_listen = -1;
  std::string m_path;
};

// The wire form of a command line: "QELARGS 1\n", then every argument followed by a NUL.
std::string EncodeArguments(const std::vector<std::string>& args);
// False for anything that is not that form.
bool DecodeArguments(const std::string& bytes, std::vector<std::string>& args);

}  // namespace qel
