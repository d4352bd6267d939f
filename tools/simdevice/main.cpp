// simdevice: the simulated device as a program, for trying dwuwin by hand. It serves its
// tables over HDLC/A on a pseudo-terminal pair or on a 127.0.0.1 socket, or over TCP text
// telegrams, until it is ended with Ctrl+C or SIGTERM; then it lists its tables.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <pthread.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/File.h"
#include "tools/simdevice/SimHdlc.h"
#include "tools/simdevice/SimTableFile.h"
#include "tools/simdevice/SimTcpText.h"
#include "tools/simdevice/SimTelegram.h"
#include "transfer/DevFile.h"
#include "transfer/TabFile.h"

namespace {

const char kHelp[] =
    "Usage: simdevice [LINE] [OPTIONS]\n"
    "A simulated device for dwuwin. It serves its tables until Ctrl+C or SIGTERM and then\n"
    "lists them with their record counts (what a send brought is seen there).\n"
    "LINE (one of):\n"
    "  --tcp-text          TCP text telegrams on 127.0.0.1 (the default; PROT 1, MOST 4)\n"
    "  --tcp-hdlc          HDLC/A frames on 127.0.0.1 (PROT 2, MOST 2)\n"
    "  --pty               HDLC/A frames on a pseudo-terminal pair (PROT 2, MOST 1); the\n"
    "                      PC's end is printed\n"
    "OPTIONS:\n"
    "  --port N            the TCP port (default: a free one, printed)\n"
    "  --table NAME=N      a table of N sample records (N 0: empty, to send into; at\n"
    "                      most 100000); the default is ARTI=10\n"
    "  --table NAME=FILE   the records of a table file (texts and numbers as the file holds\n"
    "                      them)\n"
    "  --password TEXT     the login's password (default: every login is taken)\n"
    "  --faults N          HDLC/A only: about one frame in N lost, doubled or damaged\n"
    "  --seed N            the faults' seed (default 1)\n"
    "  --late MS           HDLC/A only: every answer MS milliseconds late\n"
    "  --devfile PATH      write a device file for dwuwin that reaches this device\n"
    "  --ready PATH        write the PC's end (port number or terminal path) there when ready\n"
    "  --help              this text\n"
    "Exit code 0, 1 for a usage error, 2 when the line or a table cannot be set up.\n";

// Ctrl+C and SIGTERM, blocked in every thread and taken by the main thread alone: a signal
// that a line thread received would otherwise leave the main thread waiting for ever.
sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

enum class LineKind { TcpText, TcpHdlc, Pty };

struct Options {
  LineKind line = LineKind::TcpText;
  uint16_t port = 0;
  std::vector<std::pair<std::string, std::string>> tables;  // name, count or file
  std::string password, devfile, ready;
  uint32_t faults = 0, seed = 1;
  int lateMs = 0;
};

int usage(const std::string& text) {
  std::fprintf(stderr, "simdevice: %s (simdevice --help)\n", text.c_str());
  return 1;
}

int fail(const std::string& text) {
  std::fprintf(stderr, "simdevice: %s\n", text.c_str());
  return 2;
}

bool number(const char* s, unsigned long max, unsigned long* out) {
  if (!s || !*s) return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long v = std::strtoul(s, &end, 10);
  if (errno || *end || v > max || s[0] == '-') return false;
  *out = v;
  return true;
}

// 0 read, 1 usage error (told), -1 --help.
int parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    unsigned long n = 0;
    auto value = [&](unsigned long max) {
      if (!number(v, max, &n)) return false;
      ++i;
      return true;
    };
    if (a == "--help" || a == "-h") return -1;
    if (a == "--tcp-text") o->line = LineKind::TcpText;
    else if (a == "--tcp-hdlc") o->line = LineKind::TcpHdlc;
    else if (a == "--pty") o->line = LineKind::Pty;
    else if (a == "--port") {
      if (!value(65535)) return usage("--port needs a port number");
      o->port = static_cast<uint16_t>(n);
    } else if (a == "--faults") {
      if (!value(1000000)) return usage("--faults needs a number");
      o->faults = static_cast<uint32_t>(n);
    } else if (a == "--seed") {
      if (!value(0xFFFFFFFFul)) return usage("--seed needs a number");
      o->seed = static_cast<uint32_t>(n);
    } else if (a == "--late") {
      if (!value(60000)) return usage("--late needs milliseconds");
      o->lateMs = static_cast<int>(n);
    } else if (a == "--table" && v) {
      const std::string t = argv[++i];
      const size_t eq = t.find('=');
      if (eq == 0 || eq == std::string::npos || eq > 6 || eq + 1 == t.size())
        return usage("--table needs NAME=N or NAME=FILE (a name of 1 to 6 characters)");
      o->tables.emplace_back(t.substr(0, eq), t.substr(eq + 1));
    } else if ((a == "--password" || a == "--devfile" || a == "--ready") && v) {
      (a == "--password" ? o->password : a == "--devfile" ? o->devfile : o->ready) = argv[++i];
    } else {
      return usage("unknown or incomplete option " + a);
    }
  }
  if (o->tables.empty()) o->tables.emplace_back("ARTI", "10");
  return 0;
}

constexpr unsigned long kMostSampleRecords = 100000;

bool make_table(const std::string& spec, sim::SimTable* t, std::string* error) {
  unsigned long n = 0;
  if (number(spec.c_str(), kMostSampleRecords, &n)) {
    *t = sim::sim_sample_table(static_cast<int>(n));
    return true;
  }
  // A number past the limit is no file name: say what the limit is.
  if (!spec.empty() && spec.find_first_not_of("0123456789") == std::string::npos) {
    *error = spec + ": a sample table holds at most " + std::to_string(kMostSampleRecords) + " records";
    return false;
  }
  return sim::sim_load_table(spec, t, error);
}

// A device file whose one record reaches this device.
bool write_devfile(const Options& o, const std::string& end, uint16_t port, std::string* error) {
  ::unlink(o.devfile.c_str());
  DeviceRecord rec{};
  dwu_filldev(o.devfile.c_str(), &rec);  // a missing file is created with the defaults
  TabHandle* h = tf_open(o.devfile.c_str());
  if (!h || tf_goto(h, 1) < 0) {
    if (h) tf_close(h);
    *error = o.devfile + ": the device file cannot be written";
    return false;
  }
  const bool tcp = o.line != LineKind::Pty;
  // HDLC/A on a socket needs a host name: a dotted address makes dwuwin switch to text.
  const char* host = o.line == LineKind::TcpText ? "127.0.0.1" : o.line == LineKind::TcpHdlc ? "localhost" : end.c_str();
  tf_puttext(h, "DEVI", host);
  if (tcp) tf_putlong(h, "BASE", port);
  tf_putint(h, "PROT", o.line == LineKind::TcpText ? 1 : 2);
  tf_putint(h, "MOST", o.line == LineKind::TcpText ? 4 : o.line == LineKind::TcpHdlc ? 2 : 1);
  if (!tcp) tf_putlong(h, "BAUD", 115200);
  if (!o.password.empty()) {
    tf_putint(h, "PASS", 1);
    tf_puttext(h, "PTXT", o.password.c_str());
  }
  tf_putint(h, "RCMD", 1);
  tf_putint(h, "MTMO", 0);
  if (o.line != LineKind::TcpText) {
    // This device answers at once: a lost answer is asked for again after 300 ms (PFTI
    // counts reads of 100 ms on a socket, of 20 ms on a terminal), and a telegram is awaited
    // half a second (TOUT, in ms), which its repetitions every 300 ms fit into. The PC
    // repeats a frame as often as the device repeats its own (RETR), so that a send heals
    // on a line where a fetch does.
    tf_putint(h, "PFTI", tcp ? 3 : 15);
    tf_putint(h, "TOUT", 500);
    tf_putint(h, "RETR", sim::kSimRepeats);
  }
  tf_close(h);
  return true;
}

// The two sides of the device behind one interface for the run below.
struct Device {
  virtual ~Device() = default;
  virtual void setTable(const std::string& name, const sim::SimTable& t) = 0;
  virtual sim::SimTable table(const std::string& name) = 0;
};

struct TextDevice : Device {
  SimTcpText dev;
  explicit TextDevice(uint16_t port) : dev(port) {}
  void setTable(const std::string& n, const sim::SimTable& t) override { dev.setTable(n, t); }
  sim::SimTable table(const std::string& n) override { return dev.table(n); }
};

struct HdlcDevice : Device {
  sim::SimLine line;
  std::unique_ptr<sim::SimHdlcDevice> link;
  std::unique_ptr<sim::SimTelegramDevice> dev;
  void setTable(const std::string& n, const sim::SimTable& t) override { dev->setTable(n, t); }
  sim::SimTable table(const std::string& n) override { return dev->table(n); }
};

int run(const Options& o) {
  std::unique_ptr<Device> device;
  std::string end;
  uint16_t port = 0;
  if (o.line == LineKind::TcpText) {
    auto d = std::make_unique<TextDevice>(o.port);
    if (d->dev.port() == 0) return fail("cannot listen on 127.0.0.1 port " + std::to_string(o.port));
    d->dev.password = o.password;
    port = d->dev.port();
    end = std::to_string(port);
    device = std::move(d);
  } else {
    auto d = std::make_unique<HdlcDevice>();
    if (o.line == LineKind::Pty ? !d->line.openPty() : !d->line.listenLoopback(o.port))
      return fail(o.line == LineKind::Pty ? "cannot open a pseudo-terminal pair"
                                          : "cannot listen on 127.0.0.1 port " + std::to_string(o.port));
    sim::SimHdlcConfig hc;
    hc.faults.oneIn = o.faults;
    hc.faults.seed = o.seed;
    hc.faults.lateMs = o.lateMs;
    // Its own frames are repeated soon enough for the PC's wait of a telegram (TOUT below)
    // to see a lost one again, for three seconds before the link is given up.
    hc.ackTimeoutMs = 150;
    hc.maxRepeats = 20;
    sim::SimDeviceConfig dc;
    dc.password = o.password;
    d->link = std::make_unique<sim::SimHdlcDevice>(d->line, hc);
    d->dev = std::make_unique<sim::SimTelegramDevice>(*d->link, dc);
    port = d->line.port();
    end = o.line == LineKind::Pty ? d->line.slavePath() : std::to_string(port);
    d->link->start();
    device = std::move(d);
  }
  for (const auto& [name, spec] : o.tables) {
    sim::SimTable t;
    std::string error;
    if (!make_table(spec, &t, &error)) return fail(error);
    device->setTable(name, t);
  }
  std::string error;
  if (!o.devfile.empty() && !write_devfile(o, end, port, &error)) return fail(error);
  std::printf("%s %s\n", o.line == LineKind::Pty ? "terminal" : "port", end.c_str());
  std::fflush(stdout);
  if (!o.ready.empty() && !plat::WriteFileAtomic(o.ready, end + "\n")) return fail(o.ready + ": cannot be written");
  const sigset_t stop = StopSignals();
  int signal = 0;
  while (sigwait(&stop, &signal) != 0) {
  }
  for (const auto& [name, spec] : o.tables)
    std::printf("table %s: %zu records\n", name.c_str(), device->table(name).records.size());
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  const int p = parse(argc, argv, &o);
  if (p == -1) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (p != 0) return p;
  // Blocked before any line thread starts, so that each thread inherits the mask.
  const sigset_t stop = StopSignals();
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  return run(o);
}
