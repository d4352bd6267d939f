#include "platform/Socket.h"

#include "platform/Serial.h"
#include "platform/Signal.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plat {

ResolveError ResolveIPv4(const std::string& host, uint32_t* addr) {
  in_addr a{};
  if (::inet_pton(AF_INET, host.c_str(), &a) == 1) {
    *addr = ntohl(a.s_addr);
    return ResolveError::None;
  }
  if (host.empty()) return ResolveError::NotFound;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &res);
  if (rc != 0) {
    switch (rc) {
      case EAI_NONAME: return ResolveError::NotFound;
      case EAI_AGAIN: return ResolveError::TryAgain;
      case EAI_FAIL: return ResolveError::NoRecovery;
#ifdef EAI_NODATA
      case EAI_NODATA: return ResolveError::NoAddress;
#endif
#ifdef EAI_ADDRFAMILY
      case EAI_ADDRFAMILY: return ResolveError::NoAddress;
#endif
      default: return ResolveError::Other;
    }
  }
  ResolveError r = ResolveError::NoAddress;
  for (addrinfo* p = res; p; p = p->ai_next) {
    if (p->ai_family == AF_INET) {
      *addr = ntohl(reinterpret_cast<sockaddr_in*>(p->ai_addr)->sin_addr.s_addr);
      r = ResolveError::None;
      break;
    }
  }
  ::freeaddrinfo(res);
  return r;
}

std::string FormatIPv4(uint32_t addr) {
  char b[16];
  std::snprintf(b, sizeof b, "%u.%u.%u.%u", (addr >> 24) & 0xFF, (addr >> 16) & 0xFF, (addr >> 8) & 0xFF,
                addr & 0xFF);
  return b;
}

int SocketCreate() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  return fd;
}

void SocketClose(int fd) {
  if (fd >= 0) ::close(fd);
}

bool SocketSetBlocking(int fd, bool blocking) {
  int fl = ::fcntl(fd, F_GETFL);
  if (fl < 0) return false;
  fl = blocking ? (fl & ~O_NONBLOCK) : (fl | O_NONBLOCK);
  return ::fcntl(fd, F_SETFL, fl) == 0;
}

int SocketConnectStart(int fd, uint32_t addr, uint16_t port) {
  if (!SocketSetBlocking(fd, false)) return errno;
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) return 0;
  return errno == EINTR ? EINPROGRESS : errno;
}

int SocketConnectWait(int fd, int timeoutMs) {
  pollfd p{fd, POLLOUT, 0};
  int n = ::poll(&p, 1, timeoutMs);
  if (n < 0) return errno == EINTR ? 0 : -1;
  if (n == 0) return 0;
  int err = 0;
  socklen_t len = sizeof err;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return -1;
  if (err != 0) {
    errno = err;
    return -1;
  }
  return 1;
}

long SocketRead(int fd, void* buf, size_t size, int timeoutMs) { return ReadTimed(fd, buf, size, timeoutMs); }

long SocketWrite(int fd, const void* data, size_t size) {
  const auto* b = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t w = ::send(fd, b + done, size - done, MSG_NOSIGNAL);
    if (w < 0) {
      if (errno == EINTR && !SignalBreakPending()) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 1000) <= 0) return done > 0 ? static_cast<long>(done) : -1;
        continue;
      }
      return done > 0 ? static_cast<long>(done) : -1;
    }
    done += static_cast<size_t>(w);
  }
  return static_cast<long>(done);
}

}  // namespace plat
