// The HDLC/A link against the simulated device.
#include <gtest/gtest.h>

#include "HdlcFixture.h"
#include "platform/Tick.h"
#include "transfer/EdvLinkTab.h"

namespace dwutest {
namespace {

using sim::Bytes;

class HdlcBoth : public HdlcTest, public ::testing::WithParamInterface<LineKind> {};

TEST_P(HdlcBoth, SetUpDataAndDisconnection) {
  device(GetParam());
  ASSERT_EQ(EdvInit(&edv_chan, &edv_conf, &dwu_conf), 0);
  EXPECT_FALSE(edv_connected());
  const Bytes m1 = {0x10, 0x10, 0x03, 0x02, 0x11, 0x13, 0x1B};  // DLEs, ETX and the flow-control bytes
  ASSERT_EQ(put(m1), 0) << "the link is set up on the first send";
  EXPECT_TRUE(edv_connected());
  ASSERT_EQ(put(Bytes(990, 0x10)), 0) << "a long message of DLEs";
  ASSERT_TRUE(dev->waitReceived(2, 5000));
  EXPECT_EQ(dev->received()[0], m1);
  EXPECT_EQ(dev->received()[1], Bytes(990, 0x10));

  dev->send({'A', 'N', 'T', 'W'});
  dev->send({0x10, 0x03});
  Bytes got;
  ASSERT_TRUE(get(&got));
  EXPECT_EQ(got, (Bytes{'A', 'N', 'T', 'W'}));
  ASSERT_TRUE(get(&got));
  EXPECT_EQ(got, (Bytes{0x10, 0x03}));
  EXPECT_TRUE(dev->waitSent(3000)) << "the device saw its frames acknowledged";

  // High priority: a UI frame each way.
  ASSERT_EQ(put({'H', 'I'}, EDV_PRIO_HIGH), 0);
  ASSERT_TRUE(dev->waitReceived(3, 3000));
  EXPECT_EQ(dev->received()[2], (Bytes{'H', 'I'}));
  dev->send({'U', 'I'}, true);
  ASSERT_TRUE(get(&got, EDV_PRIO_HIGH));
  EXPECT_EQ(got, (Bytes{'U', 'I'}));

  EdvStats st{};
  ASSERT_EQ(EdvStatus(0, &st), 0);
  EXPECT_EQ(st.iFramesSent, 2);
  EXPECT_EQ(st.iFramesRecvd, 3);
  ASSERT_EQ(EdvStatus(0, &st), 0);
  EXPECT_EQ(st.iFramesSent, 0) << "read and cleared";

  EXPECT_EQ(EdvExit(), EDV_E_CONNECTED);
  ASSERT_EQ(EdvDisc(), 0);
  EXPECT_FALSE(edv_connected());
  for (int i = 0; i < 100 && dev->connected(); ++i) plat::SleepMs(10);
  EXPECT_FALSE(dev->connected());
  EXPECT_EQ(EdvDisc(), EDV_E_NOCONN);
  EXPECT_EQ(EdvExit(), 0);
  EXPECT_EQ(put({1}), EDV_INIT_E);
}

INSTANTIATE_TEST_SUITE_P(Lines, HdlcBoth, ::testing::Values(LineKind::Pty, LineKind::Socket),
                         [](const auto& i) { return i.param == LineKind::Pty ? "Pty" : "Socket"; });

}  // namespace
}  // namespace dwutest

namespace dwutest {
namespace {

using sim::Bytes;

class HdlcFaults : public HdlcTest, public ::testing::WithParamInterface<LineKind> {};

// With about one frame in twenty lost, doubled or damaged, every message arrives once and
// in order both ways. A send that gives up is repeated by the caller, as the telegram layer
// does.
TEST_P(HdlcFaults, EveryMessageOnceAndInOrder) {
  sim::SimHdlcConfig cfg;
  cfg.faults.seed = 20240;
  cfg.faults.oneIn = 20;
  device(GetParam(), cfg);
  ASSERT_EQ(EdvInit(&edv_chan, &edv_conf, &dwu_conf), 0);
  const int N = 40;
  std::vector<Bytes> sent, back;
  for (int i = 0; i < N; ++i) {
    Bytes m = {uint8_t(i), 0x10, 0x03, uint8_t(i * 7)};
    m.resize(4 + (i % 5) * 30, uint8_t(i));
    sent.push_back(m);
    DwuResult r = 1;
    for (int t = 0; t < 6 && r != 0; ++t) r = put(m);
    ASSERT_EQ(r, 0) << i;
    Bytes reply = {'R', uint8_t(i)};
    dev->send(reply);
    Bytes got;
    ASSERT_TRUE(get(&got, EDV_PRIO_LOW, 200)) << i;
    back.push_back(got);
  }
  ASSERT_TRUE(dev->waitReceived(N, 5000));
  EXPECT_EQ(dev->received(), sent);
  ASSERT_EQ(back.size(), size_t(N));
  for (int i = 0; i < N; ++i) EXPECT_EQ(back[i], (Bytes{'R', uint8_t(i)})) << i;
  EXPECT_GT(dev->faultsInjected(), 3u) << "the faults did happen";
  EdvStats st{};
  EdvStatus(0, &st);
  EXPECT_GT(st.retries, 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, HdlcFaults, ::testing::Values(LineKind::Pty, LineKind::Socket),
                         [](const auto& i) { return i.param == LineKind::Pty ? "Pty" : "Socket"; });

int count_sabm(const std::vector<sim::SimSeen>& seen, bool* lastLrc) {
  int n = 0;
  for (const auto& s : seen)
    if ((s.crcOk || s.lrcOk) && s.ctrl == 0x3F) {
      ++n;
      *lastLrc = s.lrcOk && !s.crcOk;
    }
  return n;
}

TEST_F(HdlcTest, SetUpWithASilentDeviceSwitchesTheBlockCheckForTheLastTry) {
  sim::SimHdlcConfig cfg;
  cfg.silent = true;
  device(LineKind::Pty, cfg);
  ASSERT_EQ(EdvInit(&edv_chan, &edv_conf, &dwu_conf), 0);
  EXPECT_EQ(put({1, 2}), DWU_E_NOCONNECT);
  bool lastLrc = false;
  EXPECT_EQ(count_sabm(dev->seen(), &lastLrc), 4) << "RETR 3: four SABM|P";
  EXPECT_TRUE(lastLrc) << "the fourth with the other block check";
  EXPECT_EQ(edv_conf.bchk, 1) << "block check restored";
  EXPECT_EQ(g_tel._waits, 4);
}

TEST_F(HdlcTest, AnAnswerOnlyOnTheOtherBlockCheck) {
  sim::SimHdlcConfig cfg;
  cfg.crc = false;  // the device speaks LRC, the PC starts with CRC-16
  device(LineKind::Pty, cfg);
  edv_conf.bchk = 1;
  ASSERT_EQ(EdvInit(&edv_chan, &edv_conf, &dwu_conf), 0);
  EXPECT_EQ(put({1}), EDV_E_OTHERCHECK);
  EXPECT_EQ(edv_conf.bchk, 1);
  EXPECT_FALSE(edv_connected());
}

TEST_F(HdlcTest, DisconnectModeAnswerToSetUp) {
  sim::SimHdlcConfig cfg;
  cfg.dmOnSabm = true;
  device(LineKind::Pty, cfg);
  ASSERT_EQ(EdvInit(&edv_chan, &edv_conf, &dwu_conf), 0);
  const uint64_t t0 = plat::TickCount64Ms();
  EXPECT_EQ(put({1}), EDV_E_DM);
  EXPECT_GE(plat::TickCount64Ms() - t0, 9000u) << "twice 5 seconds";
}

// A late answer: the PC polls with RR|P after pfTimer and takes the device's RR|F. The
// device holds its acknowledgement until the poll comes, so that no machine load can move
// the answer out of the poll's window (the link rightly gives up when the poll finds nothing).
TEST_F(HdlcTest, LateAcknowledgementIsFetchedByThePoll) {
  sim::SimHdlcConfig cfg;
  device(LineKind::Pty, cfg);
  ASSERT_EQ(EdvInit(&edv_chan, &edv_conf, &dwu_conf), 0);
  ASSERT_EQ(put({1}), 0);
  dev->holdAcks(1);
  ASSERT_EQ(put({2}), 0);
  ASSERT_TRUE(dev->waitReceived(2, 3000));
  EXPECT_EQ(dev->received(), (std::vector<Bytes>{{1}, {2}}));
  int polls = 0;
  for (const auto& s : dev->seen())
    if (s.crcOk && s.addr == 3 && s.ctrl == 0x11) ++polls;
  EXPECT_EQ(polls, 1);
  EdvStats st{};
  ASSERT_EQ(EdvStatus(0, &st), 0);
  EXPECT_EQ(st.iFramesSent, 2) << "the poll's answer acknowledged the frame";
}

// A put time-out of 255 from a setting is an ordinary value: the send gives up after its
// tries; only EDV_WAIT_FOREVER waits without end.
TEST_F(HdlcTest, WaitOf255IsNotForever) {
  device(LineKind::Pty);
  ASSERT_EQ(EdvInit(&edv_chan, &edv_conf, &dwu_conf), 0);
  ASSERT_EQ(put({1}), 0);
  dev->setSilent(true);
  edv_conf.pfTimer = 3;
  EXPECT_EQ(put({2}, EDV_PRIO_LOW, 255), EDV_E_QUEUED) << "gave up, not waiting for ever";
  EdvBuf b{};
  const uint64_t t0 = plat::TickCount64Ms();
  EXPECT_EQ(EdvCheckGet(EDV_PRIO_LOW, &b, 255), HDLC_E_NODATA);
  EXPECT_LT(plat::TickCount64Ms() - t0, 60000u);
  edv_conf.pfTimer = 255;  // a pfTimer of 255 counts attempts too
  dev->setSilent(false);
  EXPECT_EQ(put({3}), 0);
}

TEST_F(HdlcTest, WaitForeverTakesALateAnswerWithoutPolling) {
  sim::SimHdlcConfig cfg;
  device(LineKind::Pty, cfg);
  ASSERT_EQ(EdvInit(&edv_chan, &edv_conf, &dwu_conf), 0);
  ASSERT_EQ(put({1}), 0);
  dev->setLate(400, 1);
  edv_conf.pfTimer = 2;
  EXPECT_EQ(put({2}, EDV_PRIO_LOW, EDV_WAIT_FOREVER), 0);
  for (const auto& s : dev->seen()) EXPECT_FALSE(s.addr == 3 && s.ctrl == 0x11) << "no poll";
}

// Ten I frames fill the queue; the eleventh is refused with RNR|F without being counted, so
// the device sends it again and nothing is lost.
TEST_F(HdlcTest, FullReceiveQueueLosesNothing) {
  device(LineKind::Pty);
  ASSERT_EQ(EdvInit(&edv_chan, &edv_conf, &dwu_conf), 0);
  ASSERT_EQ(put({0}), 0);
  for (int i = 0; i < 11; ++i) dev->send({uint8_t(i)});
  // Waiting at high priority takes the I frames into the low queue without handing them out.
  EdvBuf b{};
  for (int i = 0; i < 60; ++i) EdvCheckGet(EDV_PRIO_HIGH, &b, 5);
  std::vector<sim::SimSeen> seen = dev->seen();
  bool rnr = false;
  for (const auto& s : seen) rnr = rnr || (s.crcOk && s.addr == 1 && (s.ctrl & 0x1F) == 0x15);
  EXPECT_TRUE(rnr);
  for (int i = 0; i < 11; ++i) {
    Bytes got;
    ASSERT_TRUE(get(&got, EDV_PRIO_LOW, 100)) << i;
    EXPECT_EQ(got, (Bytes{uint8_t(i)}));
  }
}

TEST_F(HdlcTest, BuffersAndStatesRefused) {
  EdvBuf b{EDV_MAXMSG, 1, nullptr};
  EXPECT_EQ(EdvClear(), EDV_INIT_E);
  EXPECT_EQ(EdvPut(&b, 0, 0), EDV_INIT_E);
  EXPECT_EQ(EdvCheckGet(0, &b, 0), EDV_INIT_E);
  EXPECT_EQ(EdvDisc(), EDV_INIT_E);
  device(LineKind::Pty);
  ASSERT_EQ(EdvInit(&edv_chan, &edv_conf, &dwu_conf), 0);
  EXPECT_EQ(put(Bytes(2001, 1)), HDLC_E_TOOLONG);
  EXPECT_EQ(EdvFreeBuf(&b), 0) << "queues empty: nothing to do";
  dev->send({7});
  dev->send({8});
  Bytes got;
  ASSERT_EQ(put({1}), 0);
  EdvBuf h{};
  for (int i = 0; i < 40; ++i) EdvCheckGet(EDV_PRIO_HIGH, &h, 5);
  EdvBuf r{};
  ASSERT_EQ(EdvCheckGet(EDV_PRIO_LOW, &r, 5), 0);
  uint8_t other[4];
  EdvBuf bad{4, 1, other};
  EXPECT_EQ(EdvFreeBuf(&bad), EDV_PARNOTOK_E);
  EXPECT_EQ(r.data[0], 7) << "unchanged";
  EXPECT_EQ(EdvFreeBuf(&r), 0);
  ASSERT_TRUE(get(&got));
  EXPECT_EQ(got, (Bytes{8}));
}

TEST_F(HdlcTest, LinkTableCallsTheLink) {
  device(LineKind::Socket);
  ASSERT_EQ(EdvInit(&edv_chan, &edv_conf, &dwu_conf), 0);
  EdvLinkTab t{};
  edv_linktab(&t, 512);
  EXPECT_EQ(t.pack, 512);
  uint8_t m[] = {'P', 'K'};
  EdvBuf b{EDV_MAXMSG, 2, m};
  ASSERT_EQ(t.put_low(t.link, &b, 0), 0);
  ASSERT_EQ(t.put_high(t.link, &b, 0), 0);
  ASSERT_TRUE(dev->waitReceived(2, 3000));
  dev->send({'U'}, true);
  EdvBuf r{};
  DwuResult g = 1;
  for (int i = 0; i < 40 && g != 0; ++i) g = t.get_high(t.link, &r, 5);
  ASSERT_EQ(g, 0);
  EXPECT_EQ(r.data[0], 'U');
  EXPECT_EQ(t.free_high(t.link, &r), 0);
}

}  // namespace
}  // namespace dwutest

// Answer sequences of a device that the link must read right; each is scripted on the
// simulated device, so that no test depends on timing.
namespace dwutest {
namespace {

using sim::Bytes;
using sim::SimAnswer;
using sim::SimFrameOut;

constexpr uint8_t kDev = 3, kPc = 1;

// A scripted answer to the next frame from the PC under the device's address whose control
// matches.
SimAnswer on(uint8_t match, uint8_t mask = 0xFF, std::vector<SimFrameOut> frames = {}) {
  SimAnswer a;
  a.addr = kDev, a.match = match, a.mask = mask;
  a.frames = std::move(frames);
  return a;
}
constexpr uint8_t kIFrame = 0x00, kIMask = 0x01, kUi = 0x03, kUiMask = 0xEF;

class HdlcScripted : public HdlcTest {
 protected:
  // The link set up by a first message {1}, delivered.
  void linked(sim::SimHdlcConfig cfg = {}) {
    device(LineKind::Pty, cfg);
    ASSERT_EQ(EdvInit(&edv_chan, &edv_conf, &dwu_conf), 0);
    ASSERT_EQ(put({1}), 0);
  }
};

int frames_seen(const std::vector<sim::SimSeen>& seen, uint8_t addr, uint8_t ctrl, uint8_t mask = 0xFF) {
  int n = 0;
  for (const auto& s : seen)
    if (s.crcOk && s.addr == addr && (s.ctrl & mask) == ctrl) ++n;
  return n;
}

// A DM answered to an I frame is consumed there: when the device's next set-up answer starts
// with its own poll (no answer), set-up tries again instead of reading the old DM and
// sleeping 10 s in disconnect mode.
TEST_F(HdlcScripted, AnOldDisconnectModeIsNotReadAgainBySetUp) {
  linked();
  // The device forgot the link: DM|F, then its own poll.
  SimAnswer dm = on(kIFrame, kIMask, {SimFrameOut{kDev, 0x1F}, SimFrameOut{kPc, 0x11, {}, true}});
  dm.dropConnection = true;
  dev->script(dm);
  SimAnswer sabm = on(0x3F, 0xFF, {SimFrameOut{kPc, 0x11, {}, true}});  // a poll before the UA|F
  sabm.normalToo = true;
  dev->script(sabm);
  EXPECT_EQ(put({2}), EDV_E_WAITING) << "DM while the frame is queued";
  EXPECT_FALSE(edv_connected());
  EXPECT_EQ(put({3}), 0) << "set-up did not take the old DM for its answer";
  EXPECT_TRUE(edv_connected());
  ASSERT_TRUE(dev->waitReceived(2, 3000));
  EXPECT_EQ(dev->received(), (std::vector<Bytes>{{1}, {3}}));
}

// After the link's REJ the device asks with RR|P under its own address before it repeats:
// the link answers at once with RR|F, and the repeated frame comes.
TEST_F(HdlcScripted, APollAfterTheLinksRejectIsAnsweredAtOnce) {
  sim::SimHdlcConfig cfg;
  cfg.pollOnReject = true;
  linked(cfg);
  dev->corruptNext(1);
  dev->send({'M', 1});
  Bytes got;
  ASSERT_TRUE(get(&got));
  EXPECT_EQ(got, (Bytes{'M', 1}));
  EXPECT_TRUE(dev->waitSent(3000));
  EXPECT_EQ(frames_seen(dev->seen(), kPc, 0x19, 0x1F), 1) << "one REJ|F";
  EXPECT_EQ(dev->pollAnswers(), 1) << "the poll got its RR|F";
}

// High priority: a silent wait is followed by the poll, as at low priority; the UI frame then
// goes again and is delivered once.
TEST_F(HdlcScripted, HighPriorityTimeOutPollsTheDevice) {
  linked();
  dev->script(on(kUi, kUiMask));  // the UI frame is lost
  EXPECT_EQ(put({'H'}, EDV_PRIO_HIGH), 0);
  ASSERT_TRUE(dev->waitReceived(2, 3000));
  EXPECT_EQ(dev->received(), (std::vector<Bytes>{{1}, {'H'}}));
  EXPECT_EQ(frames_seen(dev->seen(), kDev, 0x11), 1) << "one RR|P poll";
  EXPECT_EQ(frames_seen(dev->seen(), kDev, 0x03, 0xEF), 2) << "the UI frame and its repetition";
}

// High priority: a device that answers the UI frame with an I frame of its own and then falls
// silent kept the PC waiting (25055); its frame is queued.
TEST_F(HdlcScripted, HighPriorityIFrameOfTheDeviceMeansWaiting) {
  linked();
  SimFrameOut own;
  own.data = {'O', 'W', 'N'};
  own.own = true;
  SimAnswer chat = on(kUi, kUiMask, {own});
  chat.thenSilent = true;
  dev->script(chat);
  EXPECT_EQ(put({'H'}, EDV_PRIO_HIGH), EDV_E_WAITING);
  EdvBuf b{};
  ASSERT_EQ(EdvCheckGet(EDV_PRIO_LOW, &b, 1), 0);
  EXPECT_EQ(Bytes(b.data, b.data + b.len), (Bytes{'O', 'W', 'N'}));
  EXPECT_EQ(EdvFreeBuf(&b), 0);
}

// An FRMR answering the poll is followed by the one-attempt wait whatever its information
// says: the frame after it is read there, so that the DM behind it does not answer the
// next set-up (which would sleep in disconnect mode).
TEST_F(HdlcScripted, FrmrAnsweringThePollIsFollowedByItsWait) {
  linked();
  dev->script(on(kIFrame, kIMask));  // the I frame is lost
  dev->script(on(0x11, 0xFF,
                 {SimFrameOut{kDev, 0x87, {0x22, 0x02, 0x10}}, SimFrameOut{kDev, 0x11, {}, true}, SimFrameOut{kDev, 0x1F}}));
  EXPECT_EQ(put({2}), 0);
  ASSERT_TRUE(dev->waitReceived(2, 3000));
  EXPECT_EQ(dev->received(), (std::vector<Bytes>{{1}, {2}}));
  EdvStats st{};
  ASSERT_EQ(EdvStatus(0, &st), 0);
  EXPECT_EQ(st.rejectsSent, 1);
}

}  // namespace
}  // namespace dwutest
