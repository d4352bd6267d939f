#include "transfer/DwuLineIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/Serial.h"
#include "platform/Socket.h"
#include "transfer/DwuConsole.h"
#include "transfer/DwuExit.h"
#include "transfer/DwuLog.h"
#include "transfer/HdlcFrame.h"

extern char** environ;

const char* dwu_ping_program = "/bin/ping";

namespace {

struct Line {
  int fd = -1;
  bool socket = false;
  bool saved = false;
  termios tio{};
};
Line g_line;

// Port names without a folder are device names under /dev ("ttyS0", "ttyUSB0").
std::string port_path(const char* devi) {
  if (std::strchr(devi, '/')) return devi;
  return std::string("/dev/") + devi;
}

void status_text(const char* text) {
  char b[81];
  std::snprintf(b, sizeof b, "%-79.79s", text);
  dwu_statpos(0, b);
}

DwuResult open_socket(const EdvChan* chan) {
  const char* host = chan->ddId;
  const uint32_t port = static_cast<uint32_t>(chan->PortAddr);
  dwu_debug(1, "open_tty_hd   : Connecting to server %s, port number %ld at %s\n", host, static_cast<long>(port),
            dwu_ctime().c_str());
  char b[120];
  std::snprintf(b, sizeof b, "connecting to server %s (port number %ld)", host, static_cast<long>(port));
  status_text(b);
  const int tries = dwu_conf._modem_tmo != 0 ? (dwu_run.rcmd < 0 ? 0 : dwu_run.rcmd) + 1 : 1;
  DwuResult r = 0;
  for (int k = 0; k < tries; ++k) {
    if (dwu_conf._modem_tmo != 0 && dwu_run.rcmd > 0) dwu_ping(host, 128);
    int fd = -1;
    r = conn_socket(host, port, &fd, k + 1 == tries ? 3 : 1);
    if (r == 0) {
      g_line.fd = fd;
      g_line.socket = true;
      g_line.saved = false;
      break;
    }
    plat::SocketClose(fd);
  }
  status_text(r == 0 ? "connected ..." : "refused ...");
  return r;
}

DwuResult open_serial(const EdvChan* chan) {
  int fd = plat::SerialOpen(port_path(chan->ddId));
  if (fd < 0) {
    const char* sys = std::strerror(errno);
    dwu_debug(1, "open_tty_hd   : CreateFile (%s) error: %s\n", chan->ddId, sys);
    char text[229];
    std::snprintf(text, sizeof text, "%s: %s", chan->ddId, sys);
    g_tel._Q_Nummer = LINE_E_OPEN;
    g_tel._E_level = 5;
    elog_from_tel();
    elog_final(text, 3, LINE_E_OPEN, 5);
    return LINE_E_OPEN;
  }
  g_line.fd = fd;
  g_line.socket = false;
  g_line.saved = false;
  return 0;
}

void set_error(uint16_t level, DwuResult number) {
  g_tel._E_level = level;
  g_tel._Q_Nummer = number;
}

// The final entry of a failed connect: ">Keine Verbindung " and the details.
void connect_log(const char* detail, int kind) {
  char text[229];
  std::snprintf(text, sizeof text, ">Keine Verbindung %s", detail);
  elog_from_tel();
  elog_final(text, static_cast<uint8_t>(kind), g_tel._Q_Nummer, g_tel._E_level);
}

const char* resolve_text(plat::ResolveError e) {
  switch (e) {
    case plat::ResolveError::NotFound: return "gethostbyname: Host not found";
    case plat::ResolveError::TryAgain: return "gethostbyname: Try again";
    case plat::ResolveError::NoRecovery: return "gethostbyname: No recovery";
    case plat::ResolveError::NoAddress: return "gethostbyname: NO address";
    default: return nullptr;
  }
}

}  // namespace

bool line_isopen() { return g_line.fd >= 0; }
bool line_issocket() { return g_line.fd >= 0 && g_line.socket; }

DwuResult open_tty_hd(const EdvChan* chan, int attempt) {
  dwu_debug(5, "open_tty_hd   : attempt %d\n", attempt);
  if (g_line.fd >= 0) return 0;
  if (dwu_conf._modart == 2 || dwu_conf._modart == 4) return open_socket(chan);
  return open_serial(chan);
}

DwuResult init_dfue_hd() {
  if (g_line.fd < 0) return HDLC_E_SETUP;
  if (g_line.socket) return 0;
  plat::SerialSettings s;
  s.baud = edv_conf.baud < 0 ? 0 : static_cast<uint32_t>(edv_conf.baud);
  s.databits = edv_conf.databits;
  s.parity = edv_conf.parity;
  s.stopbits = edv_conf.stopbits;
  s.ctsFlow = edv_conf.flow > 1;
  termios saved{};
  if (!plat::SerialSetup(g_line.fd, s, &saved)) {
    dwu_debug(1, "init_dfue_hd  : set-up of the port failed: %s\n", std::strerror(errno));
    return HDLC_E_SETUP;
  }
  g_line.tio = saved;
  g_line.saved = true;
  return 0;
}

void os_restore_com() {
  if (g_line.fd < 0 || g_line.socket || !g_line.saved) return;
  plat::SerialRestore(g_line.fd, g_line.tio);
}

void endehdlc() {
  if (g_line.fd < 0) return;
  if (g_line.socket) {
    plat::SocketClose(g_line.fd);
  } else {
    os_restore_com();
    ::close(g_line.fd);
  }
  g_line = Line{};
}

DwuResult conn_socket(const char* host, uint32_t port, int* fdOut, int kind) {
  set_error(0, 0);
  *fdOut = -1;
  int fd = plat::SocketCreate();
  if (fd < 0) {
    dwu_debug(1, "conn_socket   : socket error\n");
    status_text("socket error");
    return LINE_E_SOCKET;
  }
  *fdOut = fd;
  uint32_t addr = 0;
  plat::ResolveError re = plat::ResolveIPv4(host, &addr);
  char detail[200];
  if (re != plat::ResolveError::None) {
    if (const char* t = resolve_text(re)) {
      status_text(t);
      dwu_debug(1, "conn_socket   : %s\n", t);
      status_text("gethostbyname error");
    } else {
      dwu_debug(1, "conn_socket   : gethostbyname error\n");
    }
    set_error(5, LINE_E_HOST);
    std::snprintf(detail, sizeof detail, "%s %s[%s]", host, "", "");
    connect_log(detail, 1);
    return LINE_E_HOST;
  }
  const std::string ip = plat::FormatIPv4(addr);
  int rc = plat::SocketConnectStart(fd, addr, static_cast<uint16_t>(port));
  // Linux may refuse a loopback connect at once; that is the refusal the wait would report.
  const bool refusedAtOnce = rc == ECONNREFUSED;
  if (rc != 0 && rc != EINPROGRESS && !refusedAtOnce) {
    status_text("connect error");
    set_error(6, LINE_E_CONNECT);
    std::snprintf(detail, sizeof detail, "%s %s[%s] errno: %i", host, host, ip.c_str(), rc);
    connect_log(detail, 1);
    return LINE_E_CONNECT;
  }
  if (rc == EINPROGRESS || refusedAtOnce) {
    const int waits = (edv_conf.retry < 0 ? 0 : edv_conf.retry) * 40 + 1;
    const int ms = ((dwu_conf._modem_tmo < 0 ? 0 : dwu_conf._modem_tmo) + 1) * 50;
    int w = refusedAtOnce ? -1 : 0;
    errno = rc;
    for (int i = 0; i < waits && w == 0; ++i) {
      w = plat::SocketConnectWait(fd, ms);
      dwu_breakpoll();  // Ctrl+C while the peer does not answer the connect
    }
    if (w != 1) {
      int err = w < 0 ? errno : ETIMEDOUT;
      set_error(kind == 3 ? 6 : 4, LINE_E_CONNECT);
      std::snprintf(detail, sizeof detail, "%s %s[%s] select: %i", host, host, ip.c_str(), err);
      connect_log(detail, kind);
      return LINE_E_CONNECT;
    }
  }
  status_text("connected");
  if (!plat::SocketSetBlocking(fd, true)) {
    set_error(6, LINE_E_CONNECT);
    return LINE_E_CONNECT;
  }
  return 0;
}

namespace {

int32_t read_line(uint8_t* buf, uint32_t size, bool* err, bool wait) {
  if (err) *err = false;
  if (g_line.fd < 0) {
    if (err) *err = true;
    return 0;
  }
  if (dwu_breakexpired()) {
    if (err) *err = true;
    return 0;
  }
  const int ms = !wait ? 0 : g_line.socket ? LINE_SOCKET_READMS : LINE_SERIAL_READMS;
  long n = g_line.socket ? plat::SocketRead(g_line.fd, buf, size, ms) : plat::ReadTimed(g_line.fd, buf, size, ms);
  // A fast transfer never sleeps: a break is answered here, between reads.
  dwu_breakpoll();
  if (n < 0) {
    dwu_debug(3, "os_read       : read error: %s\n", std::strerror(errno));
    if (err) *err = true;
    return 0;
  }
  return static_cast<int32_t>(n);
}

}  // namespace

int32_t os_read(uint8_t* buf, uint32_t size, bool* err) { return read_line(buf, size, err, true); }
int32_t os_read_now(uint8_t* buf, uint32_t size, bool* err) { return read_line(buf, size, err, false); }

int32_t os_write(const uint8_t* data, uint32_t size) {
  if (g_line.fd < 0) return 0;
  dwu_breakpoll();
  if (!g_line.socket) {
    // The port's write time-out: 100 ms per byte plus 100 ms.
    const uint64_t ms = 100 + 100 * static_cast<uint64_t>(size);
    long n = plat::WriteTimed(g_line.fd, data, size, static_cast<int>(ms > 600000 ? 600000 : ms));
    return n < 0 ? 0 : static_cast<int32_t>(n);
  }
  if (dwu_conf._modart != 2 || size < 128) {
    long n = plat::SocketWrite(g_line.fd, data, size);
    return n < 0 ? 0 : static_cast<int32_t>(n);
  }
  // HDLC/A devices on a socket take large frames in pieces.
  int32_t sum = 0;
  for (uint32_t at = 0; at < size; at += 127) {
    uint32_t piece = size - at < 127 ? size - at : 127;
    long n = plat::SocketWrite(g_line.fd, data + at, piece);
    if (n < 0) break;
    sum += static_cast<int32_t>(n);
    os_sleep(50);
  }
  return sum;
}

void os_sleep(uint32_t ms) { dwu_sleep(ms); }
void os_sleep_sec(uint32_t s) { dwu_sleep(s * 1000u); }

int dwu_ping(const char* host, int size) {
  // Started from an argument vector; "--" keeps a host text from being read as an option,
  // and a host that looks like one is not probed at all.
  if (!host || !host[0] || host[0] == '-') {
    dwu_debug(1, "dwu_ping      : host refused\n");
    return -1;
  }
  const std::string sz = std::to_string(size);
  const char* argv[] = {dwu_ping_program, "-c", "2", "-s", sz.c_str(), "--", host, nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "ping.log", O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, dwu_ping_program, &fa, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    dwu_debug(1, "dwu_ping      : %s cannot be started: %s\n", dwu_ping_program, std::strerror(rc));
    return -1;
  }
  int st = 0;
  while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  int code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  dwu_debug(5, "dwu_ping      : %s ended with %d\n", host, code);
  return code;
}
