// Devices behind a modem: the AT dialogue, dialling, carrier loss and hang-up, with the
// simulated modem on a pseudo-terminal in front of the simulated device.
#include <filesystem>

#include "TelFixture.h"
#include "tools/simdevice/SimModem.h"
#include "transfer/DwuExit.h"
#include "transfer/DwuModem.h"

namespace {

using dwutest::read_table;
namespace fs = std::filesystem;

sim::SimModem* g_modem = nullptr;
int modem_carrier() { return g_modem && g_modem->carrier() ? 1 : 0; }

class Modem : public dwutest::TelTest {
 protected:
  std::unique_ptr<sim::SimModem> modem;
  int (*savedStatus)() = nullptr;

  void modemDevice(sim::SimModemConfig mc = {}, int type = 1) {
    modem = std::make_unique<sim::SimModem>(mc);
    ASSERT_TRUE(modem->open());
    g_modem = modem.get();
    savedStatus = dwu_linestatus;
    dwu_linestatus = &modem_carrier;
    dwu_modem_pace = 2;
    link = std::make_unique<sim::SimHdlcDevice>(modem->deviceLine(), sim::SimHdlcConfig{});
    dev = std::make_unique<sim::SimTelegramDevice>(*link, sim::SimDeviceConfig{});
    dev->setTable("ARTI", sim::sim_sample_table(6));
    link->start();
    modem->start();
    dwu_init();
    dwu_devdefaults(&g_device);
    dwu_settext(g_device.DEVI, sizeof g_device.DEVI, modem->pcPath().c_str());
    g_device.BAUD = 115200;
    g_device.TOUT = 1500;
    g_device.PFTI = 10;
    g_device.RCMD = 0;
    g_device.MTMO = 5;  // the default: room for a loaded machine, the answers come at once
    g_device.FLOW = 0;
    g_device.MOTY = static_cast<int16_t>(type);
    g_device.IAKT[0] = ' ';
    dwu_settext(g_device.TELN, sizeof g_device.TELN, "0;12k3");
    dwu_ipar(&g_device);
  }
  void TearDown() override {
    dwu_close();
    dwu_release(1);
    if (modem) modem->stop();
    dwu_linestatus = savedStatus ? savedStatus : dwu_linestatus;
    dwu_modem_pace = 100;
    g_modem = nullptr;
    dwutest::TelTest::TearDown();
  }
  bool sent(const std::string& c) {
    for (const std::string& s : modem->commands())
      if (s == c) return true;
    return false;
  }
};

TEST_F(Modem, DialFetchAndHangUp) {
  modemDevice();
  TransferJob j = job('H', "ARTI", "arti");
  EXPECT_EQ(dwu_tcm(&j, &g_device), 0) << j._E_Status;
  EXPECT_EQ(read_table(dir.file("arti"), sim::sim_sample_table(6).fields).size(), 6u);
  auto c = modem->commands();
  ASSERT_GE(c.size(), 4u);
  EXPECT_EQ(c[0], "AT") << "without modem.ini: AT and ATZ first";
  EXPECT_EQ(c[1], "ATZ");
  EXPECT_TRUE(sent("ATE0V0X0"));
  EXPECT_TRUE(sent("ATD0 12,3")) << "';' dialled as a blank, 'k' as a pause";
  EXPECT_TRUE(sent("ATH"));
  EXPECT_FALSE(modem->carrier()) << "the self-connecting run hangs up";
}

TEST_F(Modem, RepeatedDialEndsWithCr) {
  modemDevice(sim::SimModemConfig{'0', {'0', '1'}});
  TransferJob w{};
  w.letter = 'W';
  std::memcpy(w.P_Feld, "4711", 5);
  w.P_len = 4;
  ASSERT_EQ(dwu_open(), 0);
  EXPECT_EQ(dwu_trans(&w), 0) << w._E_Status;
  int dials = 0;
  for (const std::string& s : modem->commands()) dials += s == "ATD4711";
  EXPECT_EQ(dials, 2);
  EXPECT_EQ(modem->unterminated(), 0);
  EXPECT_TRUE(modem->carrier());
}

TEST_F(Modem, AnswersOfTheModem) {
  struct Case {
    sim::SimModemConfig mc;
    uint16_t status, level;
  };
  for (const Case& k : {Case{{'4', {'1'}}, 25072, 6}, Case{{'0', {'7'}}, 25073, 3}, Case{{'0', {'3'}}, 25074, 3},
                        Case{{'0', {'6'}}, 25076, 3}, Case{{'0', {'4'}}, 25075, 4}}) {
    modemDevice(k.mc);
    ASSERT_EQ(dwu_open(), 0);
    TransferJob w{};
    w.letter = 'W';
    std::memcpy(w.P_Feld, "1", 2);
    w.P_len = 1;
    EXPECT_EQ(dwu_trans(&w), k.level);
    EXPECT_EQ(w._E_Status, k.status);
    dwu_close();
    dwu_release(1);
    modem->stop();
    link->stop();
    dev.reset();
    link.reset();
    modem.reset();
  }
}

TEST_F(Modem, CarrierLossSkipsTheHangUp) {
  modemDevice();
  ASSERT_EQ(dwu_open(), 0);
  TransferJob cj{};
  uint16_t st = 0;
  ASSERT_EQ(dwu_batch_con(&cj, &st), 0) << st;
  EXPECT_TRUE(modem->carrier());
  modem->dropCarrier();
  EXPECT_EQ(dwu_chkmo(), 25080);
  size_t before = modem->commands().size();
  TransferJob t{};
  t.letter = 'T';
  EXPECT_EQ(dwu_trans(&t), 0);
  EXPECT_EQ(modem->commands().size(), before) << "no hang-up dialogue without carrier";
}

TEST_F(Modem, TerminateHangsUpAConnectedModem) {
  modemDevice();
  ASSERT_EQ(dwu_open(), 0);
  TransferJob cj{};
  uint16_t st = 0;
  ASSERT_EQ(dwu_batch_con(&cj, &st), 0) << st;
  dwu_close();
  dwu_release(0);
  TransferJob t{};
  t.letter = 'T';
  dwu_settext(t.table, sizeof t.table, "DISC");
  EXPECT_EQ(dwu_tcm(&t, &g_device), 0);
  EXPECT_TRUE(sent("ATH"));
  EXPECT_TRUE(sent("ATZ"));
  EXPECT_FALSE(modem->carrier());
}

}  // namespace

namespace {

// A type-2 modem dials in two halves: "ATD" with '+' in place of the number's first
// character, then with a blank there; the number ends in ';'. Its answer is the second one.
TEST_F(Modem, TypeTwoDialsInTwoHalvesAndHangsUp) {
  modemDevice({}, 2);
  TransferJob j = job('H', "ARTI", "arti");
  EXPECT_EQ(dwu_tcm(&j, &g_device), 0) << j._E_Status;
  EXPECT_EQ(read_table(dir.file("arti"), sim::sim_sample_table(6).fields).size(), 6u);
  EXPECT_TRUE(sent("ATD+ 12,;"));
  EXPECT_TRUE(sent("ATD  12,;"));
  EXPECT_TRUE(sent("ATH"));
  EXPECT_FALSE(modem->carrier());
}

// A type-3 modem speaks its own three-letter commands, never the AT set.
TEST_F(Modem, TypeThreeCommandSetAndHangUp) {
  modemDevice({}, 3);
  TransferJob j = job('H', "ARTI", "arti");
  EXPECT_EQ(dwu_tcm(&j, &g_device), 0) << j._E_Status;
  EXPECT_EQ(read_table(dir.file("arti"), sim::sim_sample_table(6).fields).size(), 6u);
  for (const char* c : {"RSW", "VV0", "VQ0", "DIC", "EOF", "CRN0 12,3", "VH0"}) EXPECT_TRUE(sent(c)) << c;
  for (const std::string& c : modem->commands()) EXPECT_NE(c.rfind("AT", 0), 0u) << c;
  EXPECT_FALSE(modem->carrier());
}

TEST_F(Modem, AnswersOfTypesTwoAndThree) {
  struct Case {
    int type;
    sim::SimModemConfig mc;
    uint16_t status, level;
    const char* then;  // a command the failure sends
  };
  for (const Case& k : {Case{2, {'0', {'7'}}, 25075, 4, nullptr}, Case{2, {'0', {'3'}}, 25074, 3, "ATZ"},
                        Case{3, {'4', {'1'}}, 25072, 6, nullptr}, Case{3, {'0', {'9'}}, 25075, 4, nullptr},
                        Case{3, {'0', {'3'}}, 25074, 3, "VH0"}}) {
    modemDevice(k.mc, k.type);
    ASSERT_EQ(dwu_open(), 0);
    TransferJob w{};
    w.letter = 'W';
    std::memcpy(w.P_Feld, "123", 4);
    w.P_len = 3;
    EXPECT_EQ(dwu_trans(&w), k.level) << "type " << k.type;
    EXPECT_EQ(w._E_Status, k.status) << "type " << k.type;
    if (k.then) { EXPECT_TRUE(sent(k.then)) << k.then; }
    EXPECT_FALSE(modem->carrier());
    dwu_close();
    dwu_release(1);
    modem->stop();
    link->stop();
    dev.reset();
    link.reset();
    modem.reset();
  }
}

}  // namespace

namespace {

struct Ended {
  int code;
};
void end_by_throw(int code) { throw Ended{code}; }

// A break during a modem connection writes its entry, hangs the modem up and ends with 6.
TEST_F(Modem, BreakHangsUpTheModem) {
  modemDevice();
  ASSERT_EQ(dwu_log_open(), 0);
  ASSERT_EQ(dwu_open(), 0);
  TransferJob cj{};
  uint16_t st = 0;
  ASSERT_EQ(dwu_batch_con(&cj, &st), 0) << st;
  ASSERT_TRUE(modem->carrier());
  void (*saved)(int) = dwu_exit_hook;
  dwu_exit_hook = &end_by_throw;
  int code = -1;
  try {
    dwu_break(1);
  } catch (const Ended& e) {
    code = e.code;
  }
  dwu_exit_hook = saved;
  EXPECT_EQ(code, 6);
  EXPECT_TRUE(sent("ATH"));
  EXPECT_FALSE(modem->carrier());
  EXPECT_NE(dwutest::slurp(dir.file("dwu_bat.log")).find(" BREAK-SIGNAL  Abbruch durch Anwender"), std::string::npos);
}

}  // namespace
