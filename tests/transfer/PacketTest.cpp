#include <gtest/gtest.h>

#include <thread>

#include "DwuFixture.h"
#include "SegmentFakeLink.h"
#include "tools/simdevice/SimPacket.h"
#include "platform/ByteOrder.h"
#include "transfer/Packet.h"
#include "transfer/Rle.h"

namespace {

using segtest::FakeLink;
using segtest::Frame;

constexpr uint32_t kTmo = 300;       // ms in the fake link
constexpr uint32_t kSendTmo = 1500;  // a sender waits longer than the receiver's passes

Frame sample(size_t n) {
  Frame m(n);
  for (size_t i = 0; i < n; ++i) m[i] = (i / 40) % 2 ? 0x20 : static_cast<uint8_t>(i * 13);
  return m;
}

class Packet : public dwutest::DwuTest {
 protected:
  void open(uint16_t kenn, uint16_t comp, uint16_t pack, int inmo = 0) {
    dwu_run.inmo = static_cast<int16_t>(inmo);
    edv_conf.kenn = static_cast<int16_t>(kenn);
    edv_conf.comp = static_cast<int16_t>(comp);
    edv_conf.pack = static_cast<int16_t>(pack);
    ASSERT_EQ(pack_open(kenn), RET_OK);
    link.plainAsNoHead = false;  // the raw link hands out every frame
    pack_setlower(link.tab(0, pack));
    device = SimPackConf{kenn, comp, pack, inmo == 1};
  }
  DwuResult put(const Frame& m, int prio = 0) {
    Frame copy = m;
    EdvBuf b{static_cast<uint16_t>(copy.size()), static_cast<uint16_t>(copy.size()), copy.data()};
    DwuResult r = EdvPackPut(&b, kSendTmo, prio);
    EXPECT_EQ(copy, m) << "the caller's message was changed";
    return r;
  }
  // The PC sends, the device receives.
  DwuResult toDevice(const Frame& m, Frame* got, uint16_t* flags) {
    DwuResult dr = 1;
    std::thread dev([&] { dr = sim_pack_recv(link.tab(1, device.paketSize), device, kTmo, got, flags); });
    DwuResult r = put(m);
    dev.join();
    EXPECT_EQ(dr, RET_OK);
    return r;
  }
  // The device sends, the PC receives.
  DwuResult fromDevice(const Frame& m, Frame* got) {
    DwuResult dr = 1;
    std::thread dev([&] { dr = sim_pack_send(link.tab(1, device.paketSize), device, kSendTmo, m); });
    EdvBuf rec{};
    DwuResult r = EdvPackCheckGet(&rec, kTmo);
    dev.join();
    EXPECT_EQ(dr, RET_OK);
    if (r == RET_OK) {
      EXPECT_EQ(rec.cap, PACK_MSGMAX);
      got->assign(rec.data, rec.data + rec.len);
      EXPECT_EQ(EdvPackFreeBuf(&rec), RET_OK);
    }
    return r;
  }
  // The device gets m with these envelope flags.
  void expectDelivered(const Frame& m, uint16_t wantFlags) {
    Frame got;
    uint16_t flags = 0xEEEE;
    EXPECT_EQ(toDevice(m, &got, &flags), RET_OK);
    EXPECT_EQ(got, m);
    EXPECT_EQ(flags, wantFlags);
  }
  FakeLink link;
  SimPackConf device{};
};

TEST_F(Packet, LayerOffSendsEverythingUnchanged) {
  open(0, 10, 30);
  Frame m(300, 0x41);
  expectDelivered(m, 0);
  EXPECT_EQ(link.sent(0, 0), std::vector<Frame>{m});
  EXPECT_TRUE(link.sent(1, 1).empty());
}

TEST_F(Packet, CodedMessageGoesAsOneSinglePacket) {
  open(2, 100, 0);
  expectDelivered(Frame(300, 0x41), PACK_FLAG_COMPRESSED);
  const Frame wire = {'@', 'H', 'W', 1, 2, 0, 0, 0, 0, 0, 0, 0,          // envelope, flags 2
                      1, 0, 0, 0, 1, 0, 1, 0xFF, 3, 0, 0, 0,             // packet 1 of 1, PACK 0
                      0x80, 0x41, 0x80, 0x41, 0xD7, 0x41};
  EXPECT_EQ(link.sent(0, 0), std::vector<Frame>{wire});
}

TEST_F(Packet, MotorolaOrderOnTheWire) {
  open(3, 100, 60, 1);
  expectDelivered(Frame(300, 0x41), PACK_FLAG_COMPRESSED);
  const Frame wire = {'@', 'H', 'W', 1, 0, 2, 0, 0, 0, 0, 0, 0,
                      0, 1, 0, 60, 0, 1, 1, 0xFF, 3, 0, 0, 0,
                      0x80, 0x41, 0x80, 0x41, 0xD7, 0x41};
  EXPECT_EQ(link.sent(0, 0), std::vector<Frame>{wire});

  expectDelivered(sample(200), 3);  // coded still longer than 60: segmented and coded
  Frame first = link.sent(0, 0).at(1);
  EXPECT_EQ(Frame(first.begin() + 4, first.begin() + 18), (Frame{0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 60, 0,
                                                                  static_cast<uint8_t>(link.sent(0, 0).size() - 1)}));
  // The device's answer comes back in its order too: count 0x00FF and no missing packets.
  Frame ack = link.sent(1, 1).at(0);
  EXPECT_EQ(Frame(ack.begin() + 12, ack.end()),
            (Frame{0, 0xFF, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 8, 0xFF, 0xFF, 0xFF, 0, 0}));
}

TEST_F(Packet, RoundTripsBothWays) {
  struct Config {
    uint16_t kenn, comp, pack;
  } configs[] = {{1, 0, 100}, {3, 50, 100}, {2, 10, 0}, {3, 0, 0}, {1, 0, 24}, {1, 0, 25}};
  for (int inmo : {0, 1})
    for (const Config& c : configs)
      for (size_t len : {1, 50, 200, 1000, 1900}) {
        if (c.pack == 25 && len > 100) continue;  // one byte a packet: at most 100
        SCOPED_TRACE(testing::Message() << "kenn " << c.kenn << " comp " << c.comp << " pack " << c.pack
                                        << " inmo " << inmo << " len " << len);
        open(c.kenn, c.comp, c.pack, inmo);
        Frame m = sample(len), got;
        uint16_t flags = 0;
        EXPECT_EQ(toDevice(m, &got, &flags), RET_OK);
        EXPECT_EQ(got, m);
        got.clear();
        EXPECT_EQ(fromDevice(m, &got), RET_OK);
        EXPECT_EQ(got, m);
        EXPECT_EQ(link.lentNow(), 0);
      }
}

TEST_F(Packet, SmallPacketSizeMeansNoSegmentation) {
  for (uint16_t pack : {0, 1, 24}) {
    open(1, 0, pack);
    Frame m = sample(500);
    EXPECT_EQ(put(m), RET_OK);
    EXPECT_EQ(link.sent(0, 0).back(), m);
  }
}

TEST_F(Packet, UncodedMessageTooLongForThePacketWay) {
  open(1, 0, 100);
  EXPECT_EQ(put(sample(1901)), PACK_E_TOOLONG);
  EXPECT_TRUE(link.sent(0, 0).empty());
}

TEST_F(Packet, StaleRepeatRequestIsThrownAway) {
  open(1, 0, 100);
  Frame stale(26, 0xFF);
  link.inject(0, 1, stale);
  EXPECT_EQ(put(sample(10)), RET_OK);
  EXPECT_EQ(link.queued(0, 1), 0u);
  EXPECT_EQ(link.lentNow(), 0);
}

Frame enveloped(uint8_t version, uint16_t flags, uint32_t id, uint8_t kind, const Frame& payload) {
  Frame f = {'@', 'H', 'W', version, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 100, 0, 1, 0, 1, 0xFF, kind, 0, 0, 0};
  plat::PutLe16(&f[4], flags);
  plat::PutLe32(&f[8], id);
  for (uint8_t v : payload) f.push_back(v);
  return f;
}

TEST_F(Packet, DamagedMessagesFromTheDevice) {
  struct Case {
    const char* what;
    Frame frame;
    DwuResult result;
  } cases[] = {
      {"another version", enveloped(2, 2, 0, 3, {0, 1}), PACK_E_ENVELOPE},
      {"another message id", enveloped(1, 2, 7, 3, {0, 1}), PACK_E_ENVELOPE},
      {"an envelope without flags", enveloped(1, 0, 0, 3, {0, 1}), PACK_E_ENVELOPE},
      {"an envelope too short for the heads", Frame{'@', 'H', 'W', 1, 2, 0}, PACK_E_ENVELOPE},
      {"code that expands beyond the buffer", enveloped(1, 2, 0, 3, {0x80, 1, 0x80, 1, 0x80, 1, 0x80, 1, 0x80, 1,
                                                                      0x80, 1, 0x80, 1, 0x80, 1, 0x80, 1, 0x80, 1,
                                                                      0x80, 1, 0x80, 1, 0x80, 1, 0x80, 1, 0x80, 1}),
       RLE_E_SPACE},
      {"a damaged code", enveloped(1, 2, 0, 3, {9, 1}), RLE_E_SPACE},
      {"a plain telegram longer than the buffer", Frame(1901, 'x'), PACK_E_TOOLONG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(3, 0, 100);
    link.inject(0, 0, c.frame);
    EdvBuf rec{};
    EXPECT_EQ(EdvPackCheckGet(&rec, 50), c.result);
    EXPECT_EQ(link.lentNow(), 0);
    // Nothing stays lent: the next message comes.
    link.inject(0, 0, Frame{'O', 'K'});
    ASSERT_EQ(EdvPackCheckGet(&rec, 50), RET_OK);
    EXPECT_EQ(Frame(rec.data, rec.data + rec.len), (Frame{'O', 'K'}));
    EXPECT_EQ(EdvPackFreeBuf(&rec), RET_OK);
  }
}

TEST_F(Packet, ReceiveBufferIsLentUntilGivenBack) {
  open(3, 0, 100);
  link.inject(0, 0, Frame{'A'});
  link.inject(0, 0, Frame{'B'});
  EdvBuf rec{};
  ASSERT_EQ(EdvPackCheckGet(&rec, 50), RET_OK);
  EXPECT_EQ(rec.data[0], 'A');
  EdvBuf again{};
  EXPECT_EQ(EdvPackCheckGet(&again, 50), PACK_E_LENT);
  EXPECT_EQ(link.queued(0, 0), 1u);
  EdvBuf other{0, 0, rec.data + 1};
  EXPECT_EQ(EdvPackFreeBuf(&other), EDV_PARNOTOK_E);
  EXPECT_EQ(EdvPackFreeBuf(&rec), RET_OK);
  ASSERT_EQ(EdvPackCheckGet(&rec, 50), RET_OK);
  EXPECT_EQ(rec.data[0], 'B');
  EXPECT_EQ(EdvPackFreeBuf(&rec), RET_OK);
}

TEST(PackSwap, FormatItems) {
  uint8_t b[24];
  for (int i = 0; i < 24; ++i) b[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(pack_swapfmt(b, 24, "2bssl3s3b"), 24);
  const uint8_t want[24] = {0, 1, 2, 3, 5, 4, 7, 6, 8, 9, 10, 11, 13, 12, 15, 14, 17, 16, 18, 19, 20, 21, 22, 23};
  EXPECT_EQ(0, std::memcmp(b, want, 24));
  EXPECT_EQ(pack_swapfmt(b, 24, "2bssl3s3b"), 24);  // its own inverse
  for (int i = 0; i < 24; ++i) EXPECT_EQ(b[i], i);
  EXPECT_EQ(pack_swapfmt(b, 24, "n_p?s"), 7);       // unknown letters are skipped
  EXPECT_EQ(b[5], 6);
  EXPECT_EQ(pack_swapfmt(b, 4, "10s"), 4);          // never beyond the buffer
}

}  // namespace

// The packet layer on the real link, against the simulated device over a pty and a socket.
#include "HdlcFixture.h"

namespace {

using dwutest::LineKind;

class PacketOnLink : public dwutest::HdlcTest, public ::testing::WithParamInterface<LineKind> {
 protected:
  void start(uint32_t oneIn) {
    sim::SimHdlcConfig cfg;
    cfg.faults.oneIn = oneIn;
    cfg.faults.seed = 7;
    device(GetParam(), cfg);
    edv_conf.kenn = 3;
    edv_conf.comp = 50;
    edv_conf.pack = 240;
    dwu_run.inmo = 1;
    ASSERT_EQ(EdvPackInit(&edv_chan, &edv_conf, &dwu_conf), RET_OK);
    peer = std::make_unique<SimPacketLink>(*dev);
    conf = SimPackConf{3, 50, 240, true};
  }
  // Receive attempts of the PC's waits: a few seconds on either line.
  uint32_t attempts() const { return GetParam() == LineKind::Pty ? 150 : 30; }

  std::unique_ptr<SimPacketLink> peer;
  SimPackConf conf{};
};

TEST_P(PacketOnLink, MessagesBothWays) {
  for (uint32_t oneIn : {0u, 20u}) {
    SCOPED_TRACE(oneIn);
    start(oneIn);
    for (size_t len : {1, 40, 300, 1200}) {
      SCOPED_TRACE(len);
      Frame m = sample(len), got;
      uint16_t flags = 0;
      DwuResult dr = 1;
      std::thread d([&] { dr = sim_pack_recv(peer->tab(240), conf, 4000, &got, &flags); });
      EdvBuf b{static_cast<uint16_t>(m.size()), static_cast<uint16_t>(m.size()), m.data()};
      EXPECT_EQ(EdvPackPut(&b, attempts(), EDV_PRIO_LOW), RET_OK);
      d.join();
      EXPECT_EQ(dr, RET_OK);
      EXPECT_EQ(got, m);

      std::thread s([&] { dr = sim_pack_send(peer->tab(240), conf, 4000, m); });
      EdvBuf rec{};
      DwuResult r = 1;
      for (int i = 0; i < 5 && r != RET_OK; ++i) r = EdvPackCheckGet(&rec, attempts());
      s.join();
      ASSERT_EQ(r, RET_OK);
      EXPECT_EQ(Frame(rec.data, rec.data + rec.len), m);
      EXPECT_EQ(EdvPackFreeBuf(&rec), RET_OK);
    }
    if (oneIn) {
      EXPECT_GT(dev->faultsInjected(), 0u);
    }
    if (edv_connected()) EdvDisc();
    EdvExit();
    endehdlc();
    hdlc_rxreset();
    dev->stop();
    peer.reset();
    dev.reset();
    line.close();
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, PacketOnLink, ::testing::Values(LineKind::Pty, LineKind::Socket),
                         [](const auto& i) { return i.param == LineKind::Pty ? "Pty" : "Socket"; });

}  // namespace
