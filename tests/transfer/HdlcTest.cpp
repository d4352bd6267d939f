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
