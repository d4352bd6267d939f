#include "tools/simdevice/SimLine.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include "platform/Serial.h"
#include "platform/Socket.h"

namespace sim {

SimLine::~SimLine() { close(); }

bool SimLine::openPty() {
  int m = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m < 0) return false;
  if (::grantpt(m) != 0 || ::unlockpt(m) != 0) {
    ::close(m);
    return false;
  }
  char name[128];
  if (::ptsname_r(m, name, sizeof name) != 0) {
    ::close(m);
    return false;
  }
  // Raw from the start, so that nothing is echoed back before the PC sets its end up.
  int s = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (s >= 0) {
    termios t{};
    if (::tcgetattr(s, &t) == 0) {
      ::cfmakeraw(&t);
      ::tcsetattr(s, TCSANOW, &t);
    }
    ::close(s);
  }
  fd_ = m;
  slave_ = name;
  return true;
}

bool SimLine::listenLoopback(uint16_t port) {
  int l = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (l < 0) return false;
  int one = 1;
  ::setsockopt(l, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  socklen_t len = sizeof a;
  if (::bind(l, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(l, 1) != 0 ||
      ::getsockname(l, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(l);
    return false;
  }
  listen_ = l;
  port_ = ntohs(a.sin_port);
  return true;
}

bool SimLine::accept(int timeoutMs) {
  if (listen_ < 0) return false;
  if (fd_ >= 0) return true;
  pollfd p{listen_, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return false;
  fd_ = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
  return fd_ >= 0;
}

long SimLine::read(uint8_t* buf, size_t size, int timeoutMs) {
  if (fd_ < 0) return -1;
  if (listen_ >= 0) return plat::SocketRead(fd_, buf, size, timeoutMs);
  long n = plat::ReadTimed(fd_, buf, size, timeoutMs);
  // The master reads EIO while no one has the slave open; that is silence, not an end.
  if (n < 0 && errno == EIO) {
    ::usleep(static_cast<useconds_t>(timeoutMs) * 1000);
    return 0;
  }
  return n;
}

bool SimLine::write(const uint8_t* data, size_t size) {
  if (fd_ < 0) return false;
  if (listen_ >= 0) return plat::SocketWrite(fd_, data, size) == static_cast<long>(size);
  return plat::WriteTimed(fd_, data, size, 2000) == static_cast<long>(size);
}

void SimLine::drop() {
  if (fd_ >= 0 && listen_ >= 0) ::close(fd_), fd_ = -1;
}

void SimLine::close() {
  if (fd_ >= 0) ::close(fd_);
  if (listen_ >= 0) ::close(listen_);
  fd_ = listen_ = -1;
}

}  // namespace sim
