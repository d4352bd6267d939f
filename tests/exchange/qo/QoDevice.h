#pragma once
// A simulated Qo scale on a loopback socket (TCP text telegrams) with the four tables laid out
// as the shipped seeds lay them out, and a transfer folder that reaches it: the device file
// "devtcp", the converter's seeds and descriptions, dwuwin's state and log folders, and PATH
// leading to the built dwuwin, qoascii and kyt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "exchange/qo/TransferBatch.h"
#include "foundation/TextConv.h"
#include "tools/simdevice/SimTableFile.h"
#include "tools/simdevice/SimTcpText.h"
#include "transfer/DevFile.h"
#include "transfer/TabFile.h"

namespace qotest {

inline std::string DataDir() { return std::string(QEL_SOURCE_DIR) + "/data"; }

// Where the test program's "installed" transfer programs lie: beside the test program.
inline std::filesystem::path InstalledFolder() {
  return std::filesystem::path(DWUWIN_PATH).parent_path().parent_path() / "test-installed-programs";
}

// The built transfer programs as the installed ones (a folder of links to them standing for
// the program's own), PATH with them first.
inline void UseBuiltPrograms() {
  static const bool done = [] {
    const std::string dirs = std::filesystem::path(DWUWIN_PATH).parent_path().string() + ":" +
                             std::filesystem::path(QOASCII_PATH).parent_path().string() + ":" +
                             std::filesystem::path(KYT_PATH).parent_path().string();
    const char* old = std::getenv("PATH");
    ::setenv("PATH", (dirs + ":" + (old ? old : "/usr/bin:/bin")).c_str(), 1);
    ::setenv("QEL_DATA_DIR", DataDir().c_str(), 1);
    const std::filesystem::path installed = InstalledFolder();
    std::error_code ec;
    std::filesystem::create_directories(installed, ec);
    for (const char* program : {DWUWIN_PATH, QOASCII_PATH}) {
      const std::filesystem::path link = installed / std::filesystem::path(program).filename();
      // Tests run side by side: a link another one made first is the same.
      if (!std::filesystem::exists(link, ec)) std::filesystem::create_symlink(program, link, ec);
    }
    ::setenv("QEL_PROGRAM_DIR", installed.c_str(), 1);
    return true;
  }();
  (void)done;
}

// The device file of a folder: TCP text telegrams to 127.0.0.1 on the port.
inline bool WriteDevFile(const std::string& path, std::uint16_t port) {
  ::unlink(path.c_str());
  DeviceRecord rec{};
  dwu_filldev(path.c_str(), &rec);
  TabHandle* h = tf_open(path.c_str());
  if (!h || tf_goto(h, 1) < 0) return false;
  tf_puttext(h, "DEVI", "127.0.0.1");
  tf_putlong(h, "BASE", port);
  tf_putint(h, "PROT", 1);
  tf_putint(h, "MOST", 4);
  tf_putint(h, "RCMD", 1);
  tf_putint(h, "MTMO", 0);
  return tf_close(h) == 0;
}

class QoDevice {
 public:
  QoDevice() {
    for (const char* t : {"etst", "fost", "lost", "rest"}) {
      sim::SimTable table;
      std::string error;
      EXPECT_TRUE(sim::sim_load_table(DataDir() + "/qoascii/" + t + ".zap", &table, &error)) << error;
      std::string name = t;
      for (char& c : name) c = static_cast<char>(c - 'a' + 'A');
      dev.setTable(name, table);
    }
  }
  std::uint16_t port() const { return dev.port(); }
  SimTcpText dev;
};

// A folder a batch runs in: the converter's files, the device file and dwuwin's folders.
inline void PrepareFolder(const std::string& folder, std::uint16_t port) {
  UseBuiltPrograms();
  std::filesystem::create_directories(folder + "/init");
  ASSERT_TRUE(qel::ProvideQoConverterFiles(qel::U16(folder)));
  ASSERT_TRUE(WriteDevFile(folder + "/devtcp", port));
  ::setenv("DWU_INIT", (folder + "/init").c_str(), 1);
  ::setenv("DWU_LOG", folder.c_str(), 1);
}

}  // namespace qotest
