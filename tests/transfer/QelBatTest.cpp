// The steps of the batch that qel writes for a Qo device, each a dwuwin run against the
// simulated device on a pseudo-terminal: connect, fetch ETST, FOST, LOST and REST,
// terminate; then the way back: connect twice, send the four tables, terminate.
#include <filesystem>

#include "DwuSpawn.h"
#include "TelFixture.h"

namespace {

using dwutest::dwuwin_run;
using dwutest::read_table;
namespace fs = std::filesystem;

class QelBat : public ::testing::Test {
 protected:
  qeltest::TempDir dir;
  sim::SimLine line;
  std::unique_ptr<sim::SimHdlcDevice> link;
  std::unique_ptr<sim::SimTelegramDevice> dev;
  std::map<std::string, std::string> env;

  void SetUp() override {
    fs::create_directory(dir.file("init"));
    ASSERT_TRUE(line.openPty());
    ASSERT_LT(line.slavePath().size(), 18u);
    link = std::make_unique<sim::SimHdlcDevice>(line, sim::SimHdlcConfig{});
    dev = std::make_unique<sim::SimTelegramDevice>(*link, sim::SimDeviceConfig{});
    link->start();
    env = {{"DWU_INIT", dir.file("init")}, {"DWU_LOG", dir.str()}, {"DWU_BAUD", "115200"}};
    // The device file of the installation: the defaults, created once.
    dwutest::clear_settings();
    DeviceRecord rec{};
    dwu_filldev(dir.file("devtcp").c_str(), &rec);
    dwu_log_reset();
    dwu_reset();
  }
  void TearDown() override {
    link->stop();
    dev.reset();
    link.reset();
  }

  // One line of the batch, with the pseudo-terminal in place of the address.
  int run(const std::string& cmd, const std::string& table = "") {
    std::vector<std::string> a{"/devfdevtcp", "/host" + line.slavePath(), "/cmd" + cmd};
    if (!table.empty()) {
      std::string lower = table;
      for (char& c : lower) c = static_cast<char>(std::tolower(c));
      a.insert(a.end(), {"/tab" + table, "/tid0", "/datf" + lower});
    }
    return dwuwin_run(dir.str(), env, a, dir.file("out.txt"));
  }
};

TEST_F(QelBat, UploadAndDownload) {
  auto tables = sim::sim_qo_tables();
  for (auto& [n, t] : tables) dev->setTable(n, t);
  const char* names[] = {"ETST", "FOST", "LOST", "REST"};

  EXPECT_EQ(run("I"), 0) << dwutest::slurp(dir.file("out.txt"));
  EXPECT_TRUE(fs::exists(dir.file("init/dwuinit.0")));
  for (const char* n : names) EXPECT_EQ(run("H", n), 0) << n << dwutest::slurp(dir.file("out.txt"));
  EXPECT_EQ(run("T"), 0);
  EXPECT_FALSE(fs::exists(dir.file("init/dwuinit.0")));
  EXPECT_FALSE(fs::exists(dir.file("dwu_err.log"))) << dwutest::slurp(dir.file("dwu_err.log"));
  for (const char* n : names) {
    std::string lower = n;
    for (char& c : lower) c = static_cast<char>(std::tolower(c));
    const sim::SimTable& t = tables[n];
    auto got = read_table(dir.file(lower), t.fields);
    ASSERT_EQ(got.size(), t.records.size()) << n;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i] == t.records[i]) << n << " record " << i;
  }

  // The way back: the device's tables emptied, the files sent.
  for (auto& [n, t] : tables) {
    sim::SimTable e;
    e.fields = t.fields;
    dev->setTable(n, e);
  }
  EXPECT_EQ(run("I"), 0);
  EXPECT_EQ(run("I"), 0);
  for (const char* n : names) EXPECT_EQ(run("S", n), 0) << n << dwutest::slurp(dir.file("out.txt"));
  EXPECT_EQ(run("T"), 0);
  for (const char* n : names) {
    sim::SimTable got = dev->table(n);
    ASSERT_EQ(got.records.size(), tables[n].records.size()) << n;
    for (size_t i = 0; i < got.records.size(); ++i)
      for (size_t k = 0; k < got.records[i].size(); ++k)
        EXPECT_EQ(got.records[i][k].text + "/" + std::to_string(got.records[i][k].num),
                  tables[n].records[i][k].text + "/" + std::to_string(tables[n].records[i][k].num))
            << n << " " << i;
  }
}

}  // namespace
