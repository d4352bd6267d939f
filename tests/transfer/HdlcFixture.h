#pragma once
// The PC's link against the simulated device over a pseudo-terminal pair or a loopback
// socket. The device runs on its own thread.
#include <memory>
#include <string>

#include "DwuFixture.h"
#include "tools/simdevice/SimHdlc.h"
#include "transfer/DwuLineIo.h"
#include "transfer/EdvLink.h"
#include "transfer/HdlcLine.h"

namespace dwutest {

enum class LineKind { Pty, Socket };

class HdlcTest : public DwuTest {
 protected:
  sim::SimLine line;
  std::unique_ptr<sim::SimHdlcDevice> dev;

  // Sets up the device and the PC's configuration; the PC's line opens with EdvInit.
  void device(LineKind kind, sim::SimHdlcConfig cfg = {}) {
    if (kind == LineKind::Pty) {
      ASSERT_TRUE(line.openPty());
      ASSERT_LT(line.slavePath().size(), sizeof edv_chan.ddId);
      std::snprintf(edv_chan.ddId, sizeof edv_chan.ddId, "%s", line.slavePath().c_str());
      dwu_conf._modart = 1;
    } else {
      ASSERT_TRUE(line.listenLoopback());
      std::snprintf(edv_chan.ddId, sizeof edv_chan.ddId, "127.0.0.1");
      edv_chan.PortAddr = line.port();
      dwu_conf._modart = 2;
    }
    edv_conf.baud = 115200;
    edv_conf.parity = 'n';
    edv_conf.databits = 8;
    edv_conf.stopbits = 1;
    edv_conf.bchk = cfg.crc ? 1 : 0;
    edv_conf.pfTimer = kind == LineKind::Pty ? 10 : 3;
    edv_conf.retry = 3;
    edv_conf.dsta = cfg.dsta;
    edv_conf.srca = cfg.srca;
    dwu_conf._tmo_exec = 1000;
    dev = std::make_unique<sim::SimHdlcDevice>(line, cfg);
    dev->start();
  }

  void TearDown() override {
    if (edv_connected()) EdvDisc();
    EdvExit();
    endehdlc();
    hdlc_rxreset();
    if (dev) dev->stop();
    DwuTest::TearDown();
  }

  // The next low-priority message, asking a bounded number of times.
  bool get(sim::Bytes* out, int prio = EDV_PRIO_LOW, int asks = 40) {
    for (int i = 0; i < asks; ++i) {
      EdvBuf b{};
      if (EdvCheckGet(prio, &b, 5) == 0) {
        out->assign(b.data, b.data + b.len);
        EXPECT_EQ(b.cap, EDV_MAXMSG);
        EXPECT_EQ(EdvFreeBuf(&b), 0);
        return true;
      }
    }
    return false;
  }

  DwuResult put(const sim::Bytes& m, int prio = EDV_PRIO_LOW, uint32_t tmo = 0) {
    EdvBuf b{EDV_MAXMSG, static_cast<uint16_t>(m.size()), const_cast<uint8_t*>(m.data())};
    return EdvPut(&b, tmo, prio);
  }
};

}  // namespace dwutest
