/*
 * Moves length-prefixed messages over a local stream socket and sets up both of its ends. Writing
 * encodes the fields and sends them as one block; reading takes the four-byte total first, then
 * the body, and splits it into fields. The socket functions report through errno, and the
 * descriptors they return belong to the caller. Access is limited to one user by the folder's
 * rights, the socket's mode and a check of the peer's user id.
 */
#include "exchange/nux/NuxWire.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "foundation/Registry.h"
#include "foundation/TextConv.h"
#include "platform/TempFolder.h"

namespace qel {
namespace {

// Highest byte first on any machine: 258 becomes the bytes 0, 0, 1, 2.
void PutU32(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v >> 24));
  out.push_back(static_cast<char>(v >> 16));
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

std::uint32_t GetU32(const char* p) {
  // Read as unsigned, because a plain char from 0x80 up may be negative and would spoil the upper
  // bits.
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

using Clock = std::chrono::steady_clock;

// Reads exactly size bytes before the deadline.
int ReadAll(int fd, char* buf, std::size_t size, Clock::time_point deadline, bool forever,
            const std::atomic<bool>* cancel) {
  std::size_t got = 0;
  while (got < size) {
    // Looked at before each wait and each read, so a cancel also ends a transfer whose data keeps
    // arriving.
    if (cancel && cancel->load()) return -2;
    int wait = -1;
    if (!forever) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return 0;
      wait = static_cast<int>(left);
    }
    // A long wait is cut into 50 ms slices so that the flag is seen in time. A slice that runs out
    // is no timeout: the loop goes round and the deadline is tested again at the top.
    if (cancel && (wait < 0 || wait > 50)) wait = 50;
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, wait);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) {
      if (cancel || forever) continue;
      return 0;
    }
    const ssize_t n = ::recv(fd, buf + got, size - got, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // Zero means the peer closed the connection before all bytes had come, which counts as broken
    // here.
    if (n <= 0) return -1;
    got += static_cast<std::size_t>(n);
  }
  return 1;
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // The path must leave room for the closing zero that memset provides. An empty path is refused
  // because Linux reads a leading zero byte as an abstract name outside the file system.
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size());
  return true;
}

}  // namespace

std::string NuxSocketPathFor(const std::string& name) {
  std::string n = name;
  // The name must stay a plain file name, so that the socket cannot land outside the chosen
  // folder: "a/b" and "../x" both become the default.
  if (n.empty() || n.find('/') != std::string::npos || n[0] == '.') n = kNuxDefaultSocketName;
  std::string folder;
  const char* rt = std::getenv("XDG_RUNTIME_DIR");
  if (rt && *rt) {
    struct stat st{};
    // Only a folder of our own, closed to others, keeps the socket private.
    if (::stat(rt, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0)
      folder = rt;
  }
  // Also reached when the runtime folder was turned down: mode 0700 passes the test, 0750 does
  // not, as 0750 & 077 leaves 050.
  if (folder.empty()) folder = plat::UserTempFolder();
  if (folder.empty()) return {};
  return folder + "/" + n;
}

std::string NuxSocketPath() {
  CRegistry reg(HKEY_CURRENT_USER);
  std::u16string name;
  reg.ReadString(u"SOFTWARE\\HALVORN\\Qelstudio\\Settings", u"NuxSocketName", name);
  return NuxSocketPathFor(Utf16ToUtf8(name));
}

// For the fields "Open" and "x" the body has 4+4 + 4+1 = 13 bytes; the total in front says 13 and
// the message is 17 bytes long.
std::string NuxEncode(const NuxFields& fields) {
  std::string body;
  for (const std::string& f : fields) {
    PutU32(body, static_cast<std::uint32_t>(f.size()));
    body += f;
  }
  std::string out;
  PutU32(out, static_cast<std::uint32_t>(body.size()));
  return out + body;
}

// An empty body is valid and gives no fields. On false, the fields read before the bad spot remain
// in the list.
bool NuxDecode(const std::string& body, NuxFields& fields) {
  fields.clear();
  std::size_t pos = 0;
  while (pos < body.size()) {
    if (body.size() - pos < 4) return false;
    const std::uint32_t len = GetU32(body.data() + pos);
    pos += 4;
    // Compared with the bytes left rather than by adding len to pos, so a huge length cannot
    // overflow the sum.
    if (len > body.size() - pos) return false;
    fields.emplace_back(body, pos, len);
    pos += len;
  }
  return true;
}

int NuxWriteMessage(int fd, const NuxFields& fields) {
  const std::string msg = NuxEncode(fields);
  std::size_t sent = 0;
  while (sent < msg.size()) {
    // A stream may take only part of the block, hence the loop. MSG_NOSIGNAL turns a closed peer
    // into an error return instead of a SIGPIPE that would end the process.
    const ssize_t n = ::send(fd, msg.data() + sent, msg.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    sent += static_cast<std::size_t>(n);
  }
  return 1;
}

int NuxReadMessage(int fd, NuxFields& fields, int timeoutMs, const std::atomic<bool>* cancel) {
  const bool forever = timeoutMs < 0;
  // One deadline covers head and body together, so a slow head leaves less time for the body.
  const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
  char head[4];
  int r = ReadAll(fd, head, 4, deadline, forever, cancel);
  if (r != 1) return r;
  const std::uint32_t len = GetU32(head);
  // Tested before the buffer is made, so a wrong length cannot ask for up to 4 GB.
  if (len > kNuxMaxMessage) return -1;
  std::string body(len, '\0');
  r = ReadAll(fd, body.data(), len, deadline, forever, cancel);
  if (r != 1) return r;
  return NuxDecode(body, fields) ? 1 : -1;
}

bool NuxPeerIsOwnUser(int fd) {
  ucred cred{};
  // The kernel supplies these credentials, not the peer. Only the same user id passes; even root
  // is refused.
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == ::getuid();
}

int NuxConnect(const std::string& path) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // Saved because close may overwrite errno, and the caller needs the reason of the failed
    // connect.
    const int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  // A server of another user could take our device traffic and challenge answers.
  if (!NuxPeerIsOwnUser(fd)) {
    ::close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

int NuxListen(const std::string& path) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  struct stat st{};
  // lstat does not follow a symbolic link, so a link at this path is refused like any other file
  // that is not a socket.
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode) || st.st_uid != ::getuid()) {
      errno = EEXIST;
      return -1;
    }
    // If a server answers, the path is in use and stays untouched; otherwise the socket is taken
    // for a leftover and removed, since bind fails on an existing path.
    const int probe = NuxConnect(path);
    if (probe >= 0) {
      ::close(probe);
      errno = EADDRINUSE;
      return -1;
    }
    ::unlink(path.c_str());
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // The socket is born 0600, so no other user can connect in the gap before chmod.
  const mode_t old = ::umask(077);
  // The mask applies to the whole process, so it is narrowed for this one call and put back
  // straight after.
  const int b = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::umask(old);
  if (b != 0 || ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 16) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

}  // namespace qel
