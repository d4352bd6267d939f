#include "app/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qel {

namespace {

constexpr char kMagic[] = "QELARGS 1\n";
constexpr char kAck = 'A';
constexpr size_t kMaxRequest = 1 << 20;

// A folder of our own: created 0700, and refused when it is a link, someone else's, or
// open to others.
bool PrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return false;
  if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

int Connect(const std::string& path) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool WaitReadable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  int rc;
  do rc = poll(&p, 1, timeoutMs);
  while (rc < 0 && errno == EINTR);
  return rc > 0;
}

bool SendAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The peer runs as this user; nobody else may hand us work.
bool PeerIsUs(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

}  // namespace

std::string EncodeArguments(const std::vector<std::string>& args) {
  std::string out = kMagic;
  for (const std::string& a : args) {
    out += a;
    out += '\0';
  }
  return out;
}

bool DecodeArguments(const std::string& bytes, std::vector<std::string>& args) {
  const size_t m = sizeof kMagic - 1;
  if (bytes.compare(0, m, kMagic) != 0) return false;
  if (bytes.size() > m && bytes.back() != '\0') return false;
  args.clear();
  size_t pos = m;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\0', pos);
    args.emplace_back(bytes, pos, end - pos);
    pos = end + 1;
  }
  return true;
}

CSingleInstance::~CSingleInstance() { Close(); }

std::string CSingleInstance::SocketPath() {
  std::string base;
  if (const char* v = std::getenv(kRuntimeFolderVariable); v && *v) base = v;
  else if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x) base = x;
  else base = "/tmp/qelstudio-" + std::to_string(getuid());
  return base + "/qelstudio/instance.sock";
}

bool CSingleInstance::HandOffOrListen(const std::vector<std::string>& args, int timeoutMs) {
  const std::string path = SocketPath();
  const std::string folder = path.substr(0, path.rfind('/'));
  const std::string parent = folder.substr(0, folder.rfind('/'));
  // The user's runtime folder exists; a moved one may not. The folder of our own in /tmp must
  // be ours, or another user could put his socket in our place.
  struct stat st{};
  const bool inTmp = parent.rfind("/tmp/qelstudio-", 0) == 0;
  if ((inTmp || stat(parent.c_str(), &st) != 0) && !PrivateFolder(parent)) return false;
  if (!PrivateFolder(folder)) return false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (int fd = Connect(path); fd >= 0) {
      // Someone listens: hand the line over and wait until it is taken.
      bool taken = SendAll(fd, EncodeArguments(args)) && shutdown(fd, SHUT_WR) == 0 &&
                   WaitReadable(fd, timeoutMs);
      char c = 0;
      taken = taken && recv(fd, &c, 1, 0) == 1 && c == kAck;
      close(fd);
      if (taken) return true;
      // Not taken: this start runs on its own and leaves the socket to the one that holds it.
      return false;
    }
    // Nobody listens: a socket file left behind by an ended instance goes.
    unlink(path.c_str());
    if (Listen(path)) return false;
    if (errno != EADDRINUSE) return false;  // another start was quicker: try it again
  }
  return false;
}

bool CSingleInstance::Listen(const std::string& path) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const mode_t old = umask(077);
  const int rc = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  const int bindErrno = errno;
  umask(old);
  if (rc != 0 || chmod(path.c_str(), 0600) != 0 || listen(fd, 16) != 0) {
    if (rc == 0) unlink(path.c_str());
    close(fd);
    errno = bindErrno;
    return false;
  }
  m_listen = fd;
  m_path = path;
  return true;
}

std::vector<std::vector<std::string>> CSingleInstance::TakeRequests() {
  std::vector<std::vector<std::string>> out;
  if (m_listen < 0) return out;
  for (;;) {
    int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) break;
    std::string bytes;
    bool complete = false;
    if (PeerIsUs(fd)) {
      char buf[4096];
      while (bytes.size() <= kMaxRequest && WaitReadable(fd, 2000)) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          complete = n == 0;
          break;
        }
        bytes.append(buf, static_cast<size_t>(n));
      }
    }
    std::vector<std::string> args;
    if (complete && DecodeArguments(bytes, args)) {
      out.push_back(std::move(args));
      SendAll(fd, std::string(1, kAck));
    }
    close(fd);
  }
  return out;
}

void CSingleInstance::Close() {
  if (m_listen >= 0) {
    close(m_listen);
    unlink(m_path.c_str());
    m_listen = -1;
  }
}

}  // namespace qel
