// Link throughput: payload bytes per second of acknowledged I frames against the simulated
// device, over a pseudo-terminal at 115200 baud (set against the line rate baud/10; a
// pseudo-terminal does not slow down to the rate, so the ratio shows the protocol's own cost)
// and over a loopback socket.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "tools/simdevice/SimHdlc.h"
#include "transfer/DwuGlobals.h"
#include "transfer/DwuLineIo.h"
#include "transfer/DwuSettings.h"
#include "transfer/EdvLink.h"
#include "transfer/HdlcLine.h"

namespace {

void link_throughput(benchmark::State& state, bool socket) {
  dwu_reset();
  dwu_conf_reset();
  sim::SimLine line;
  if (socket) {
    if (!line.listenLoopback()) return state.SkipWithError("no loopback socket");
    std::snprintf(edv_chan.ddId, sizeof edv_chan.ddId, "127.0.0.1");
    edv_chan.PortAddr = line.port();
    dwu_conf._modart = 2;
  } else {
    if (!line.openPty()) return state.SkipWithError("no pseudo-terminal");
    std::snprintf(edv_chan.ddId, sizeof edv_chan.ddId, "%s", line.slavePath().c_str());
    dwu_conf._modart = 1;
  }
  edv_conf.baud = 115200;
  edv_conf.bchk = 1;
  edv_conf.pfTimer = 50;
  edv_conf.retry = 3;
  edv_conf.dsta = 3;
  edv_conf.srca = 1;
  dwu_conf._tmo_exec = 1000;
  sim::SimHdlcDevice dev(line, {});
  dev.start();
  if (EdvInit(&edv_chan, &edv_conf, &dwu_conf) != 0) return state.SkipWithError("line not opened");
  std::vector<uint8_t> msg(static_cast<size_t>(state.range(0)));
  for (size_t i = 0; i < msg.size(); ++i) msg[i] = static_cast<uint8_t>(i * 31);
  EdvBuf b{EDV_MAXMSG, static_cast<uint16_t>(msg.size()), msg.data()};
  int64_t bytes = 0;
  for (auto _ : state) {
    if (EdvPut(&b, 0, EDV_PRIO_LOW) != 0) return state.SkipWithError("send failed");
    bytes += static_cast<int64_t>(msg.size());
  }
  state.SetBytesProcessed(bytes);
  state.counters["payload_Bps"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kIsRate);
  if (!socket)
    state.counters["of_line_rate"] =
        benchmark::Counter(static_cast<double>(bytes) / (115200.0 / 10.0), benchmark::Counter::kIsRate);
  EdvDisc();
  EdvExit();
  endehdlc();
  hdlc_rxreset();
  dev.stop();
}

void BM_LinkPty115200(benchmark::State& s) { link_throughput(s, false); }
void BM_LinkLoopbackTcp(benchmark::State& s) { link_throughput(s, true); }

BENCHMARK(BM_LinkPty115200)->Arg(100)->Arg(1000)->Arg(1900)->UseRealTime();
BENCHMARK(BM_LinkLoopbackTcp)->Arg(100)->Arg(1000)->Arg(1900)->UseRealTime();

}  // namespace
