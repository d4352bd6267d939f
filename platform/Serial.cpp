#include "platform/Serial.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/Signal.h"
#include "platform/Tick.h"

namespace plat {

namespace {

struct BaudEntry {
  uint32_t baud;
  speed_t constant;
};

constexpr BaudEntry kBauds[] = {
    {50, B50},       {75, B75},       {110, B110},     {134, B134},       {150, B150},
    {200, B200},     {300, B300},     {600, B600},     {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400},
};

tcflag_t char_size(int bits) {
  switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

}  // namespace

speed_t SerialBaudConstant(uint32_t baud) {
  for (const BaudEntry& e : kBauds)
    if (e.baud == baud) return e.constant;
  return 0;
}

int SerialOpen(const std::string& path) {
  // Non-blocking throughout: a modem line without carrier does not hang the open, and reads
  // and writes wait in poll with their own time-outs.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (!::isatty(fd)) {
    ::close(fd);
    errno = ENOTTY;
    return -1;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int e = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  ::ioctl(fd, TIOCEXCL);
  return fd;
}

bool SerialSetup(int fd, const SerialSettings& s, termios* saved) {
  speed_t speed = SerialBaudConstant(s.baud);
  if (speed == 0) {
    errno = EINVAL;
    return false;
  }
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return false;
  if (saved) *saved = t;
  ::cfmakeraw(&t);
  t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP | BRKINT | IGNBRK | PARMRK);
  t.c_lflag &= ~(ISIG | ICANON | ECHO | ECHONL | IEXTEN);
  t.c_oflag &= ~OPOST;
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= char_size(s.databits) | CREAD | CLOCAL;
  if (s.parity == 'e') t.c_cflag |= PARENB;
  if (s.parity == 'o') t.c_cflag |= PARENB | PARODD;
  if (s.stopbits == 2) t.c_cflag |= CSTOPB;
  if (s.ctsFlow) t.c_cflag |= CRTSCTS;
  t.c_cc[VMIN] = 0;  // reads wait through poll, never in the driver
  t.c_cc[VTIME] = 0;
  if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0) return false;
  if (::tcsetattr(fd, TCSANOW, &t) != 0) return false;
  // Without hardware flow control DTR and RTS are dropped as the line set-up asks;
  // with it RTS stays on. Pseudo-terminals have no modem lines, so failures are ignored.
  int bits = TIOCM_RTS | TIOCM_DTR;
  if (s.ctsFlow) {
    int rts = TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &rts);
  } else {
    ::ioctl(fd, TIOCMBIC, &bits);
  }
  return true;
}

void SerialRestore(int fd, const termios& saved) { ::tcsetattr(fd, TCSANOW, &saved); }

long ReadTimed(int fd, void* buf, size_t size, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  int n;
  do {
    n = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
    // A console break cuts the wait short, so that the program can answer it at once.
    if (n < 0 && errno == EINTR && SignalBreakPending()) return 0;
  } while (n < 0 && errno == EINTR);
  if (n < 0) return -1;
  if (n == 0) return 0;
  if (p.revents & POLLNVAL) {
    errno = EBADF;
    return -1;
  }
  ssize_t got;
  do {
    got = ::read(fd, buf, size);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
  if (got == 0) {
    errno = EPIPE;  // readable but empty: the other end has gone
    return -1;
  }
  return got;
}

long WriteTimed(int fd, const void* data, size_t size, int timeoutMs) {
  const auto* b = static_cast<const unsigned char*>(data);
  size_t done = 0;
  uint64_t end = TickCount64Ms() + static_cast<uint64_t>(timeoutMs < 0 ? 0 : timeoutMs);
  while (done < size) {
    uint64_t now = TickCount64Ms();
    if (now >= end) break;
    pollfd p{fd, POLLOUT, 0};
    int n = ::poll(&p, 1, static_cast<int>(end - now));
    if (n < 0 && errno == EINTR && SignalBreakPending()) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    if (p.revents & (POLLERR | POLLNVAL)) {
      errno = EIO;
      return -1;
    }
    ssize_t w = ::write(fd, b + done, size - done);
    if (w < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return -1;
    }
    done += static_cast<size_t>(w);
  }
  return static_cast<long>(done);
}

}  // namespace plat
