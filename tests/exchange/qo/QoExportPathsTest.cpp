// The Qo export paths: the version file of the export folder, the send through the device's
// folder and the generated batch to the simulated scale, the ZIP package of one label read
// back by unzip and zipinfo, and the store-software stand-in driven through the link, its
// touch-key record read from its folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "QoDevice.h"
#include "codes/fielddb/FieldDbFiles.h"
#include "exchange/pym/PymLink.h"
#include "exchange/qo/ParserDwuAscii.h"
#include "exchange/qo/QoExportPaths.h"
#include "foundation/Registry.h"
#include "foundation/UtilsSystemOps.h"
#include "label/Label.h"
#include "label/LayoutFieldFactory.h"
#include "platform/Process.h"
#include "support/CaptureMessages.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

using namespace qel;
namespace fs = std::filesystem;

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class QoEnvironment : public CLabelEnvironment {
 public:
  QoEnvironment() { LoadFieldDatabase(db, kDeviceQo); }
  CDbLayoutFields* GetFieldDatabase() const override { return &db; }
  CCodeStructureSource* GetCodeStructureManager() const override { return nullptr; }
  const std::uint8_t* GetSizeTable(int*) const override { return nullptr; }
  mutable CDbLayoutFields db;
};

TEST(QoVersionFile, PassesOnlyTheVersionsItNeeds) {
  qeltest::TempDir dir;
  struct Case {
    const char* text;
    int result;
  } cases[] = {
      {"setup 7.77 dedoz 8.51 if 7.76\r\n", 1},
      {"Setup 8 and DeDoz 9.5\nIf 7.76 is the interface\n", 1},
      {"setup 7.765 dedoz 8.51 if 7.76\n", 0},  // 776
      {"setup 9.00 dedoz 9.00 if 7.77\n", 0},
      {"setup 7.77 dedoz 8.51\n", 0},  // If counts as 0
      {"setup 7.77 dedoz 8.51 if\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    qeltest::CaptureMessages messages;
    std::ofstream(dir.file("VersionDeDozQel.txt"), std::ios::binary) << c.text;
    EXPECT_EQ(CQoExportPaths::CheckDeDozVersion(U16(dir.file("VersionDeDozQel.txt"))), c.result);
    EXPECT_EQ(messages.count(), c.result ? 0u : 1u);
    if (!c.result) {
      EXPECT_NE(messages.text(0).find("Falsche Version von DeDoz"), std::string::npos);
    }
  }
  qeltest::CaptureMessages messages;
  std::ofstream(dir.file("VersionDeDozQel.txt")) << "setup 7.765 dedoz 8.51 if 7.76\n";
  CQoExportPaths::CheckDeDozVersion(U16(dir.file("VersionDeDozQel.txt")));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.text(0).find("Setup:\t7.76\t>=7.77\nDeDoz:\t8.51\t>=8.51\nIf:\t7.76\t==7.76"), std::string::npos)
      << messages.text(0);
  messages.clear();
  EXPECT_EQ(CQoExportPaths::CheckDeDozVersion(U16(dir.file("none.txt"))), 0);
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.text(0).find("Keine Versionsdatei"), std::string::npos);
  messages.clear();
  EXPECT_EQ(CQoExportPaths::CheckDeDozVersion(u""), 0);
  EXPECT_TRUE(messages.empty());
}

// A label of three fields, its texts and one logo chunk in the paths' memory files.
void Collect(CQoExportPaths& paths, CLabel& label) {
  for (VariableId id : {901, 902, 904}) {
    auto f = CLayoutFieldFactory::CreateField(&label, id, Rect{2000, 2000 + 5000 * (id - 901), 30000, 6000 + 5000 * (id - 901)});
    ASSERT_TRUE(f && label.InsertField(99, f));
  }
  ASSERT_TRUE(ExportLabelQoTables(label, TableTextForm::kDeviceCode, false, &paths.Etst(), &paths.Fost(), nullptr));
  paths.Lost().Write("0|0005|0000|4100\r\n", 18);
}

class QoExportToDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder);
    device.qo.QOEXPORT = U16(folder);
    device.qo.QOCOMDOWN = u"KWTCP_DOWN.bat";
    device.qo.QOUSEIPADR = 1;
    device.qo.QOIPADR = 0x7F000001;
  }
  qeltest::TempDir dir;
  std::string folder = dir.file("export");
  QoDeviceTarget device;
  QoEnvironment env;
  qotest::QoDevice scale;
  qeltest::CaptureMessages messages;
};

TEST_F(QoExportToDevice, ThroughTheGeneratedBatchNotTheDevicesOwn) {
  std::ofstream(folder + "/VersionDeDozQel.txt") << "Setup 7.77 DeDoz 8.51 If 7.76\r\n";
  qotest::PrepareFolder(folder, scale.port());
  std::ofstream(folder + "/KWTCP_DOWN.bat") << "copy a b\r\n";
  CQoExportPaths paths;
  CLabel label(kDeviceQo, &env);
  Collect(paths, label);
  EXPECT_TRUE(paths.ExportToQoDevice(device)) << (messages.empty() ? "" : messages.text(0));
  EXPECT_TRUE(fs::exists(folder + "/qel.bat"));
  EXPECT_EQ(scale.dev.table("FOST").records.size(), 3u);
  EXPECT_EQ(scale.dev.table("LOST").records.size(), 1u);
  ASSERT_EQ(paths.GetLog().size(), 3u);
  EXPECT_EQ(Utf16ToUtf8(paths.GetLog()[0]), "Schreibe Datei " + folder + "/etst.txt...");
}

TEST_F(QoExportToDevice, WithoutVersionFileOrKytNothingIsWritten) {
  CQoExportPaths paths;
  CLabel label(kDeviceQo, &env);
  Collect(paths, label);
  EXPECT_FALSE(paths.ExportToQoDevice(device));
  EXPECT_FALSE(fs::exists(folder + "/etst.txt"));
  ASSERT_EQ(paths.GetLog().size(), 1u);
  EXPECT_EQ(Utf16ToUtf8(paths.GetLog()[0]), "No version file!");
  EXPECT_EQ(messages.count(), 1u);

  device.qo.KYTSYSTEMNR = 3;  // Kyt's folder is not in the registry of this test
  CQoExportPaths kyt;
  EXPECT_FALSE(kyt.ExportToQoDevice(device));
  ASSERT_EQ(kyt.GetLog().size(), 1u);
  EXPECT_EQ(Utf16ToUtf8(kyt.GetLog()[0]), "KYT not found!");
}

TEST(QoFileNames, NamesOfTheUserCleaned) {
  EXPECT_EQ(Utf16ToUtf8(CleanFileNamePart(u"../../etc/passwd")), "etcpasswd");
  EXPECT_EQ(Utf16ToUtf8(CleanFileNamePart(u"Theke 1\\Wurst:Käse")), "Theke 1WurstKäse");
  EXPECT_EQ(Utf16ToUtf8(CleanFileNamePart(u"a....b")), "ab");
  EXPECT_EQ(Utf16ToUtf8(CleanFileNamePart(u"Etikett 3")), "Etikett 3");
}

TEST(QoTouchKeyFile, WholePathComponentsCompared) {
  struct Case {
    const char16_t *folder, *file;
    const char* relative;
  } cases[] = {
      {u"C:\\Exchange", u"C:\\EXCHANGE\\Pkg\\a.zip", "pkg\\a.zip"},
      {u"C:\\Exchange\\", u"C:\\Exchange\\a.zip", "a.zip"},
      {u"C:\\Exchange", u"C:\\Exchange2\\a.zip", ""},
      {u"/srv/Pym", u"/srv/pym/Ü.zip", "ü.zip"},
      {u"/srv/pym", u"/srv/pym", ""},
      {u"", u"/a.zip", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf16ToUtf8(RelativeTouchKeyFile(c.folder, c.file)), c.relative) << Utf16ToUtf8(c.file);
}

// The store software's stand-in as a child process on a socket in the test's folder.
class StoreSoftware : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(keys);
    fs::create_directories(exchange + "/Pakete");
    ::setenv("QEL_PYM_SOCKET_DIR", dir.str().c_str(), 1);
    pid = plat::StartProcess(PYMSERVER_PATH, {"--keys", keys, "--ready", dir.file("ready")});
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 500 && !fs::exists(dir.file("ready")); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(dir.file("ready")));
  }
  void TearDown() override {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      plat::WaitProcess(pid);
    }
  }
  int Registrations() {
    const std::string log = Slurp(keys + "/clients.log");
    int n = 0;
    for (std::size_t at = 0; (at = log.find("register ", at)) != std::string::npos; ++at)
      if (at == 0 || log[at - 1] == '\n') ++n;
    return n;
  }
  qeltest::TempDir dir;
  std::string keys = dir.file("keys"), exchange = dir.file("Exchange");
  pid_t pid = -1;
};

TEST_F(StoreSoftware, TouchKeyGetsThePackageInsideTheExchangeFolder) {
  struct stat st {};
  ASSERT_EQ(::stat(pym::SocketPath(CPymServer::kProgId).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "only its user may reach the server";

  CPymInterface link;
  ASSERT_TRUE(link.SetSession(true, U16(exchange)));
  ASSERT_TRUE(link.Connect()) << "a second connect keeps the first registration";
  EXPECT_EQ(Registrations(), 1);
  EXPECT_NE(link.SetTouchKeyFile(U16(dir.file("EXCHANGE/Pakete/Laden_007_Wurst.zip"))), 0);
  EXPECT_EQ(Slurp(keys + "/taste_0.txt"), "TasteNr=\r\nTastaturTouch=1\r\nTastaturTouchFile=pakete/laden_007_wurst.zip\r\n");
  fs::remove(keys + "/taste_0.txt");
  EXPECT_EQ(link.SetTouchKeyFile(U16(dir.file("Exchange2/a.zip"))), 0);
  EXPECT_EQ(link.SetTouchKeyFile(U16("/elsewhere/a.zip")), 0);
  EXPECT_FALSE(fs::exists(keys + "/taste_0.txt")) << "the key is not changed";
  link.SetSession(false, u"");
  EXPECT_NE(Slurp(keys + "/clients.log").find("unregister 1"), std::string::npos);
  EXPECT_EQ(link.SetTouchKeyFile(U16(exchange + "/a.zip")), 0) << "not connected";
}

TEST_F(StoreSoftware, PackageOfTheLabelReadByUnzipAndRegistered) {
  qeltest::CaptureMessages messages;
  QoEnvironment env;
  CLabel label(kDeviceQo, &env);
  CQoExportPaths paths;
  paths.SetExchangeFolder(U16(exchange));
  Collect(paths, label);
  QoDeviceTarget store;
  store.internal = true;
  store.qo.PYM_STORE = 1;
  const std::string package = exchange + "/Laden 1_007_Wurst.zip";
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // A name with separators and ".." stays inside the exchange folder.
    EXPECT_NE(paths.ExportQoPackage(store, label, u"../Laden 1", 7, u"Wu/rst"), 0);
    ASSERT_TRUE(fs::exists(package));
    EXPECT_EQ(qeltest::RunProgram({"unzip", "-tq", package}), 0);
    const std::string list = dir.file("list.txt");
    ASSERT_EQ(qeltest::RunProgram({"zipinfo", "-1", package}, {"/dev/null", list}), 0);
    EXPECT_EQ(Slurp(list), "etst.txt\nfost.txt\nlost.txt\n") << "bare names, each once";
    ASSERT_EQ(qeltest::RunProgram({"unzip", "-p", package, "lost.txt"}, {"/dev/null", list}), 0);
    EXPECT_EQ(Slurp(list), "0|0005|0000|4100\r\n");
    ASSERT_EQ(qeltest::RunProgram({"unzip", "-p", package, "fost.txt"}, {"/dev/null", list}), 0);
    EXPECT_EQ(Slurp(list).size(), 3u * (87 + 500 + 2));
  }
  EXPECT_EQ(Slurp(keys + "/taste_0.txt"), "TasteNr=\r\nTastaturTouch=1\r\nTastaturTouchFile=laden 1_007_wurst.zip\r\n");
  EXPECT_TRUE(messages.empty());
}

TEST(StoreSoftwareMissing, ConnectFailsQuietly) {
  qeltest::TempDir dir;
  ::setenv("QEL_PYM_SOCKET_DIR", dir.str().c_str(), 1);
  qeltest::CaptureMessages messages;
  CPymInterface link;
  EXPECT_FALSE(link.SetSession(true, u"/x"));
  EXPECT_EQ(link.SetTouchKeyFile(u"/x/a.zip"), 0);
  std::string error;
  CPymServer server(&error);
  EXPECT_NE(error.find("PymServer.Application"), std::string::npos) << error;
  CQoExportPaths paths;
  paths.SetExchangeFolder(u"/x");
  EXPECT_EQ(paths.SetPymTouchKeyFile(u"/x/a.zip"), 0);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
