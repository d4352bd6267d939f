#pragma once
// The PC's transfer against the simulated device in this process: a device record for a
// pseudo-terminal pair, the device's link and telegram sides, and reading a fetched data
// file back field by field.
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "DwuFixture.h"
#include "tools/simdevice/SimHdlc.h"
#include "tools/simdevice/SimTableFile.h"
#include "tools/simdevice/SimTelegram.h"
#include "transfer/DwuLine.h"
#include "transfer/DwuLineIo.h"
#include "transfer/DwuLog.h"
#include "transfer/DwuRun.h"
#include "transfer/DwuSettings.h"
#include "transfer/DwuText.h"
#include "transfer/DwuTrans.h"
#include "transfer/EdvLink.h"
#include "transfer/HdlcLine.h"
#include "transfer/TabFile.h"

namespace dwutest {

class TelTest : public DwuTest {
 protected:
  sim::SimLine line;
  std::unique_ptr<sim::SimHdlcDevice> link;
  std::unique_ptr<sim::SimTelegramDevice> dev;
  std::string cwd;

  void SetUp() override {
    DwuTest::SetUp();
    char b[4096];
    cwd = ::getcwd(b, sizeof b) ? b : ".";
    ASSERT_EQ(::chdir(dir.str().c_str()), 0);
    std::filesystem::create_directory(dir.file("init"));
    ::setenv("DWU_INIT", dir.file("init").c_str(), 1);
    ::setenv("DWU_LOG", dir.str().c_str(), 1);
  }

  // The device on a pseudo-terminal and the PC's device record for it.
  void device(sim::SimDeviceConfig cfg = {}, sim::SimHdlcConfig hc = {}) {
    ASSERT_TRUE(line.openPty());
    link = std::make_unique<sim::SimHdlcDevice>(line, hc);
    dev = std::make_unique<sim::SimTelegramDevice>(*link, cfg);
    link->start();
    dwu_init();
    dwu_devdefaults(&g_device);
    dwu_settext(g_device.DEVI, sizeof g_device.DEVI, line.slavePath().c_str());
    g_device.BAUD = 115200;
    g_device.TOUT = 1500;
    g_device.PFTI = 10;
    g_device.RCMD = 0;
    g_device.MTMO = 0;
    g_device.FLOW = 0;
    g_device.IAKT[0] = ' ';
    if (!cfg.password.empty()) {
      g_device.PASS = 1;
      dwu_settext(g_device.PTXT, sizeof g_device.PTXT, cfg.password.c_str());
    }
    dwu_ipar(&g_device);
  }

  // Open, connect and log in.
  void connect() {
    ASSERT_EQ(dwu_open(), 0);
    TransferJob cj{};
    uint16_t st = 0;
    ASSERT_EQ(dwu_batch_con(&cj, &st), 0) << st;
  }

  TransferJob job(char letter, const char* table, const char* file) {
    TransferJob j{};
    j.letter = letter;
    j.dataletter = 'D';
    dwu_settext(j.table, sizeof j.table, table);
    dwu_settext(j._D_Name, sizeof j._D_Name, file);
    return j;
  }

  void TearDown() override {
    dwu_close();
    dwu_release(1);
    if (link) link->stop();
    dev.reset();
    link.reset();
    ::unsetenv("DWU_INIT");
    ::unsetenv("DWU_LOG");
    if (::chdir(cwd.c_str()) != 0) {}
    DwuTest::TearDown();
  }
};

// A table file read back into the device's values, in the order of the device's fields.
inline std::vector<sim::SimRecord> read_table(const std::string& path, const std::vector<sim::SimField>& fields) {
  return sim::sim_read_records(path, fields);
}

}  // namespace dwutest
