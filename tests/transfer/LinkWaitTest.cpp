// How the HDLC/A link waits for a message: a look that does not wait, and the first block of
// a transfer that does not wait twice.
#include <gtest/gtest.h>

#include "DwuFixture.h"
#include "HdlcFixture.h"
#include "platform/Tick.h"
#include "transfer/DwuText.h"

namespace dwutest {
namespace {

using sim::Bytes;

class LinkWait : public HdlcTest, public ::testing::WithParamInterface<LineKind> {};

// A look takes a message that has come and reports silence as no data; it never polls the
// device and sends no sync characters.
TEST_P(LinkWait, LookTakesWhatHasComeAndOnlyThat) {
  device(GetParam());
  edv_conf.synchar = 1;
  ASSERT_EQ(EdvInit(&edv_chan, &edv_conf, &dwu_conf), 0);
  ASSERT_EQ(put({1}), 0);
  EdvBuf b{};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(EdvCheckGet(EDV_PRIO_LOW, &b, EDV_WAIT_NONE), HDLC_E_NODATA);
  dev->send({'L', 'O', 'O', 'K'});
  DwuResult r = HDLC_E_NODATA;
  for (int i = 0; i < 500 && r != 0; ++i) {
    r = EdvCheckGet(EDV_PRIO_LOW, &b, EDV_WAIT_NONE);
    if (r != 0) plat::SleepMs(5);
  }
  ASSERT_EQ(r, 0);
  EXPECT_EQ(Bytes(b.data, b.data + b.len), (Bytes{'L', 'O', 'O', 'K'}));
  EXPECT_EQ(EdvFreeBuf(&b), 0);
  EXPECT_TRUE(dev->waitSent(3000)) << "the message was acknowledged";
  for (const auto& s : dev->seen()) EXPECT_FALSE(s.addr == 3 && s.ctrl == 0x11) << "no poll";
}

INSTANTIATE_TEST_SUITE_P(Lines, LinkWait, ::testing::Values(LineKind::Pty, LineKind::Socket));

// A silent wait for the first block of a transfer ends at once and says why in the debug
// file; for a later block it ends as its one pass.
TEST_F(HdlcTest, FirstBlockWithoutAnswerBreaksAtOnce) {
  device(LineKind::Pty);
  dwu_run.testlevel = 3;
  dwu_settext(g_cmdpar.debg, sizeof g_cmdpar.debg, dir.file("dbg").c_str());
  dwu_debug_open();
  ASSERT_EQ(EdvInit(&edv_chan, &edv_conf, &dwu_conf), 0);
  ASSERT_EQ(put({1}), 0);
  EdvBuf b{};
  g_tel._ablk = 2;
  EXPECT_EQ(EdvCheckGet(EDV_PRIO_LOW, &b, 3), HDLC_E_NODATA);
  EXPECT_EQ(slurp(dir.file("dbg")).find("break weil keine Meldung"), std::string::npos);
  g_tel._ablk = 1;
  EXPECT_EQ(EdvCheckGet(EDV_PRIO_LOW, &b, 3), HDLC_E_NODATA);
  EXPECT_NE(slurp(dir.file("dbg")).find("EdvCheckGet   : break weil keine Meldung"), std::string::npos);
}

}  // namespace
}  // namespace dwutest
