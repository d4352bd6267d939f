// Moving a table of 10000 records: fetch and send against the simulated device, over a
// pseudo-terminal at 115200 baud and over a loopback socket. Record bytes per second are set
// against the line rate of 115200 baud (11520 bytes per second) in both cases; a
// pseudo-terminal does not slow down to the rate, so the ratio shows the protocol's own cost.
// "blocked" runs a device of 5.00 that takes and sends many records per block (BLCK 1800).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "tools/simdevice/SimHdlc.h"
#include "tools/simdevice/SimTcpText.h"
#include "tools/simdevice/SimTelegram.h"
#include "transfer/DwuGlobals.h"
#include "transfer/DwuLine.h"
#include "transfer/DwuLog.h"
#include "transfer/DwuRun.h"
#include "transfer/DwuSettings.h"
#include "transfer/DwuText.h"
#include "transfer/DwuTrans.h"
#include "transfer/TcpText.h"

namespace {

// The test run's single pass (QEL_BENCH_ONCE set) moves a small table: it only shows that
// every transfer still ends.
const int kRecords = std::getenv("QEL_BENCH_ONCE") ? 100 : 10000;

// Takes the device record, opens the line and sets up the connection as dwuwin does.
bool start_link() {
  g_device.IAKT[0] = ' ';
  dwu_ipar(&g_device);
  if (dwu_open() != 0) return false;
  TransferJob cj{};
  uint16_t st = 0;
  return dwu_batch_con(&cj, &st) == 0;
}

struct Setup {
  sim::SimLine line;
  std::unique_ptr<sim::SimHdlcDevice> link;
  std::unique_ptr<sim::SimTelegramDevice> dev;
  std::string folder;
  uint16_t reclen = 0;

  bool open(bool socket, bool blocked) {
    char tmpl[] = "/tmp/qelbench-XXXXXX";
    if (!::mkdtemp(tmpl)) return false;
    folder = tmpl;
    if (::chdir(folder.c_str()) != 0) return false;
    dwu_log_reset();
    dwu_reset();
    dwu_conf_reset();
    if (socket ? !line.listenLoopback() : !line.openPty()) return false;
    sim::SimDeviceConfig cfg;
    if (blocked) cfg.version = 5, cfg.revision = 0, cfg.recordsPerBlock = 12;
    link = std::make_unique<sim::SimHdlcDevice>(line, sim::SimHdlcConfig{});
    dev = std::make_unique<sim::SimTelegramDevice>(*link, cfg);
    sim::SimTable t = sim::sim_sample_table(kRecords);
    reclen = sim::sim_reclen(t.fields);
    dev->setTable("ARTI", t);
    dev->setTable("COPY", sim::SimTable{t.fields, {}});
    link->start();
    dwu_init();
    dwu_devdefaults(&g_device);
    dwu_settext(g_device.DEVI, sizeof g_device.DEVI, socket ? "127.0.0.1" : line.slavePath().c_str());
    g_device.BASE = line.port();
    g_device.MOST = socket ? 2 : 1;
    g_device.BAUD = 115200;
    g_device.TOUT = 2000;
    g_device.RCMD = 0;
    g_device.FLOW = 0;
    g_device.BLCK = blocked ? 1800 : 0;
    return start_link();
  }
  ~Setup() {
    dwu_close();
    dwu_release(1);
    if (link) link->stop();
    dev.reset();
    link.reset();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

TransferJob job(char letter, const char* table) {
  TransferJob j{};
  j.letter = letter;
  j.dataletter = 'D';
  j.resume = letter == 'S';
  dwu_settext(j.table, sizeof j.table, table);
  dwu_settext(j._D_Name, sizeof j._D_Name, "arti");
  return j;
}

// Fetches ARTI, or sends it back as COPY, once per iteration over the open link, and reports
// the rate as a share of a 115200-baud line.
void measure(benchmark::State& state, bool send, int64_t reclen) {
  if (send) {
    TransferJob f = job('H', "ARTI");
    if (dwu_trans(&f) != 0) return state.SkipWithError("fetch failed");
  }
  int64_t bytes = 0;
  for (auto _ : state) {
    g_resume = SendResume{};
    TransferJob j = job(send ? 'S' : 'H', send ? "COPY" : "ARTI");
    if (dwu_trans(&j) != 0 || j.done != static_cast<uint32_t>(kRecords)) return state.SkipWithError("transfer failed");
    bytes += static_cast<int64_t>(kRecords) * reclen;
  }
  state.SetBytesProcessed(bytes);
  state.counters["records_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kRecords, benchmark::Counter::kIsRate);
  state.counters["of_line_rate"] =
      benchmark::Counter(static_cast<double>(bytes) / (115200.0 / 10.0), benchmark::Counter::kIsRate);
}

void table_transfer(benchmark::State& state, bool socket, bool send, bool blocked) {
  Setup s;
  if (!s.open(socket, blocked)) return state.SkipWithError("device not reached");
  measure(state, send, s.reclen);
}

BENCHMARK_CAPTURE(table_transfer, fetch_pty, false, false, false)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(table_transfer, fetch_loopback, true, false, false)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(table_transfer, fetch_pty_blocked, false, false, true)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(table_transfer, send_pty_blocked, false, true, true)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(table_transfer, fetch_loopback_blocked, true, false, true)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(table_transfer, send_loopback_blocked, true, true, true)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
// The socket of MOST 2 writes in pieces of 127 bytes with 50 ms pauses, so a send over it
// takes minutes. One record per block: each block but the last looks once for an early
// answer; the look does not wait (it took one receive attempt of 20 ms per block before,
// 210 s for the table against about 4.5 s now).
BENCHMARK_CAPTURE(table_transfer, send_pty, false, true, false)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// TCP text (PROT 1, MOST 4) on 127.0.0.1: the same table as text telegrams, one record per
// telegram. A fetch streams its blocks; a send waits for the device's answer to each record
// before the next goes out, so its rate is one round trip per record.
struct TcpSetup {
  std::unique_ptr<SimTcpText> dev = std::make_unique<SimTcpText>();
  std::string folder;
  uint16_t reclen = 0;

  bool open() {
    char tmpl[] = "/tmp/qelbench-XXXXXX";
    if (!::mkdtemp(tmpl)) return false;
    folder = tmpl;
    if (::chdir(folder.c_str()) != 0) return false;
    dwu_log_reset();
    dwu_reset();
    dwu_conf_reset();
    sim::SimTable t = sim::sim_sample_table(kRecords);
    reclen = sim::sim_reclen(t.fields);
    dev->setTable("ARTI", t);
    dev->setTable("COPY", sim::SimTable{t.fields, {}});
    dwu_init();
    dwu_devdefaults(&g_device);
    dwu_settext(g_device.DEVI, sizeof g_device.DEVI, "127.0.0.1");
    dwu_devtcp(&g_device);
    g_device.BASE = dev->port();
    g_device.RCMD = 0;
    g_device.MTMO = 0;
    g_device.TOUT = 2000;
    return start_link();
  }
  ~TcpSetup() {
    dwu_close();
    dwu_release(1);
    dev.reset();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

void tcp_table_transfer(benchmark::State& state, bool send) {
  TcpSetup s;
  if (!s.open()) return state.SkipWithError("device not reached");
  measure(state, send, s.reclen);
}

BENCHMARK_CAPTURE(tcp_table_transfer, fetch_tcptext, false)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(tcp_table_transfer, send_tcptext, true)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
