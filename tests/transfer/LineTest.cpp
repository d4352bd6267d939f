// Line access: raw pseudo-terminals, the loopback socket, failures to open and the probe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "DwuFixture.h"
#include "platform/Tick.h"
#include "tools/simdevice/SimLine.h"
#include "transfer/DwuLineIo.h"
#include "transfer/DwuModem.h"
#include "transfer/HdlcLine.h"
#include "transfer/HdlcFrame.h"

namespace dwutest {
namespace {

using Bytes = std::vector<uint8_t>;

class Line : public DwuTest {
 protected:
  void TearDown() override {
    endehdlc();
    DwuTest::TearDown();
  }
  Bytes readAll(sim::SimLine& l, size_t n) {
    Bytes out;
    uint8_t b[512];
    for (int i = 0; i < 200 && out.size() < n; ++i) {
      long k = l.read(b, sizeof b, 10);
      if (k > 0) out.insert(out.end(), b, b + k);
    }
    return out;
  }
};

TEST_F(Line, PseudoTerminalIsRawBothWays) {
  sim::SimLine dev;
  ASSERT_TRUE(dev.openPty());
  std::snprintf(edv_chan.ddId, sizeof edv_chan.ddId, "%s", dev.slavePath().c_str());
  dwu_conf._modart = 1;
  edv_conf.baud = 9600;
  edv_conf.parity = 'e';
  edv_conf.databits = 8;
  edv_conf.stopbits = 2;
  int probe = ::open(dev.slavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(probe, 0);
  termios t{};
  ASSERT_EQ(::tcgetattr(probe, &t), 0);
  t.c_lflag |= ICANON | ECHO | ISIG;
  t.c_iflag |= IXON;
  ASSERT_EQ(::tcsetattr(probe, TCSANOW, &t), 0);
  ASSERT_EQ(open_tty_hd(&edv_chan, 0), 0);
  ASSERT_EQ(init_dfue_hd(), 0);
  ASSERT_EQ(::tcgetattr(probe, &t), 0);
  EXPECT_EQ(t.c_lflag & (ISIG | ICANON | ECHO | IEXTEN), 0u) << "0x03 raises no signal";
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | INLCR), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(cfgetospeed(&t), B9600);  // a pseudo-terminal keeps no parity, so only the rate is seen

  const Bytes all = [] {
    Bytes b;
    for (int i = 0; i < 256; ++i) b.push_back(uint8_t(i));
    return b;
  }();
  ASSERT_EQ(os_write(all.data(), uint32_t(all.size())), 256);
  EXPECT_EQ(readAll(dev, 256), all) << "every byte unchanged, 0x03, XON, XOFF and CR included";
  ASSERT_TRUE(dev.write(all.data(), all.size()));
  Bytes in;
  uint8_t b[300];
  for (int i = 0; i < 100 && in.size() < 256; ++i) {
    int32_t n = os_read(b, sizeof b);
    in.insert(in.end(), b, b + n);
  }
  EXPECT_EQ(in, all);
  bool err = false;
  EXPECT_EQ(os_read(b, sizeof b, &err), 0) << "silence";
  EXPECT_FALSE(err);

  // Restoring puts the settings back while the port stays open; closing restores them too.
  os_restore_com();
  EXPECT_TRUE(line_isopen());
  ASSERT_EQ(::tcgetattr(probe, &t), 0);
  EXPECT_TRUE(t.c_lflag & ICANON) << "restored, still open";
  ASSERT_EQ(init_dfue_hd(), 0);
  ASSERT_EQ(::tcgetattr(probe, &t), 0);
  EXPECT_FALSE(t.c_lflag & ICANON);
  endehdlc();
  EXPECT_FALSE(line_isopen());
  ASSERT_EQ(::tcgetattr(probe, &t), 0);
  EXPECT_TRUE(t.c_lflag & ICANON) << "the settings before the open are back";
  EXPECT_TRUE(t.c_iflag & IXON);
  ::close(probe);
}

int NoCarrier() { return 0; }

TEST_F(Line, SilenceOnAModemLineWithoutCarrierIsReported) {
  sim::SimLine dev;
  ASSERT_TRUE(dev.openPty());
  std::snprintf(edv_chan.ddId, sizeof edv_chan.ddId, "%s", dev.slavePath().c_str());
  dwu_conf._modart = 1;
  edv_conf.baud = 9600;
  edv_conf.parity = 'n';
  edv_conf.databits = 8;
  edv_conf.stopbits = 1;
  ASSERT_EQ(open_tty_hd(&edv_chan, 0), 0);
  ASSERT_EQ(init_dfue_hd(), 0);
  DwuResult silent = hdlcempf(10);
  EXPECT_NE(silent, 0);
  int (*saved)() = dwu_linestatus;
  dwu_linestatus = &NoCarrier;
  dwu_conf._modem = 1;
  EXPECT_EQ(hdlcempf(10), DWU_E_CARRIERLOST);
  dwu_conf._modem = 0;
  EXPECT_EQ(hdlcempf(10), silent);  // not a modem line: plain silence
  dwu_linestatus = saved;
}

TEST_F(Line, SerialPortThatCannotBeOpened) {
  std::snprintf(edv_chan.ddId, sizeof edv_chan.ddId, "%s", "ttyNOSUCH9");
  dwu_conf._modart = 1;
  EXPECT_EQ(open_tty_hd(&edv_chan, 0), LINE_E_OPEN);
  EXPECT_EQ(g_tel._Q_Nummer, LINE_E_OPEN);
  EXPECT_EQ(g_tel._E_level, 5);
  EXPECT_FALSE(line_isopen());
  EXPECT_EQ(init_dfue_hd(), HDLC_E_SETUP);
  std::snprintf(edv_chan.ddId, sizeof edv_chan.ddId, "%s", dir.file("plain").c_str());
  spit(dir.file("plain"), "x");
  EXPECT_EQ(open_tty_hd(&edv_chan, 0), LINE_E_OPEN) << "a plain file is no serial port";
}

TEST_F(Line, RefusedConnectionByAttempt) {
  sim::SimLine l;
  ASSERT_TRUE(l.listenLoopback());
  const uint16_t port = l.port();
  l.close();  // nothing listens there any more
  std::snprintf(edv_chan.ddId, sizeof edv_chan.ddId, "127.0.0.1");
  edv_chan.PortAddr = port;
  edv_conf.retry = 1;
  for (int kind : {1, 3}) {
    int fd = -1;
    EXPECT_EQ(conn_socket("127.0.0.1", port, &fd, kind), LINE_E_CONNECT);
    EXPECT_EQ(g_tel._E_level, kind == 3 ? 6 : 4);
    ::close(fd);
  }
  dwu_conf._modart = 4;
  dwu_conf._modem_tmo = 1;
  dwu_run.rcmd = 0;
  EXPECT_EQ(open_tty_hd(&edv_chan, 0), LINE_E_CONNECT);
  EXPECT_FALSE(line_isopen());
}

TEST_F(Line, LargeWritesOnAnHdlcSocketGoInPieces) {
  sim::SimLine l;
  ASSERT_TRUE(l.listenLoopback());
  std::snprintf(edv_chan.ddId, sizeof edv_chan.ddId, "127.0.0.1");
  edv_chan.PortAddr = l.port();
  dwu_conf._modart = 2;
  ASSERT_EQ(open_tty_hd(&edv_chan, 0), 0);
  ASSERT_TRUE(line_issocket());
  ASSERT_TRUE(l.accept(2000));
  Bytes data(300, 0x5A);
  std::vector<size_t> pieces;
  std::thread reader([&] {
    uint8_t b[400];
    size_t total = 0;
    for (int i = 0; i < 200 && total < 300; ++i) {
      long n = l.read(b, sizeof b, 20);
      if (n > 0) {
        pieces.push_back(size_t(n));
        total += size_t(n);
      }
    }
  });
  EXPECT_EQ(os_write(data.data(), 300), 300);
  reader.join();
  EXPECT_EQ(pieces, (std::vector<size_t>{127, 127, 46}));
  // The text link sends in one piece.
  dwu_conf._modart = 4;
  ASSERT_EQ(os_write(data.data(), 300), 300);
  l.close();
  uint8_t b[400];
  bool err = false;
  for (int i = 0; i < 50 && !err; ++i) os_read(b, sizeof b, &err);
  EXPECT_TRUE(err) << "a closed peer is an error, not silence";
}

TEST_F(Line, ProbeRunsWithoutAShell) {
  dwu_conf._modart = 2;
  const std::string cwd = std::filesystem::current_path().string();
  ASSERT_EQ(::chdir(dir.str().c_str()), 0);
  const char* saved = dwu_ping_program;
  dwu_ping_program = "/nonexistent/ping";
  EXPECT_EQ(dwu_ping("127.0.0.1", 128), -1) << "a missing program is a failure, not a crash";
  dwu_ping_program = "/bin/echo";
  EXPECT_EQ(dwu_ping("127.0.0.1; rm -rf x", 128), 0);
  EXPECT_EQ(slurp(dir.file("ping.log")), "-c 2 -s 128 -- 127.0.0.1; rm -rf x\n") << "one argument, no shell";
  dwu_ping_program = saved;
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
}

}  // namespace
}  // namespace dwutest
