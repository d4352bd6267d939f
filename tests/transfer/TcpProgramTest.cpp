// The built dwuwin against the simulated device over TCP text on 127.0.0.1: the batch steps
// connect, fetch, send and terminate as child processes, with variable fields compared field
// by field and a fetch resumed over a repeated block by the dispatcher's second pass.
#include <filesystem>

#include "DwuSpawn.h"
#include "TelFixture.h"
#include "tools/simdevice/SimTcpText.h"

namespace {

using dwutest::dwuwin_run;
using dwutest::read_table;
namespace fs = std::filesystem;

class TcpProgram : public ::testing::Test {
 protected:
  qeltest::TempDir dir;
  SimTcpText dev;
  std::map<std::string, std::string> env;

  void SetUp() override {
    fs::create_directory(dir.file("init"));
    env = {{"DWU_INIT", dir.file("init")}, {"DWU_LOG", dir.str()}};
    // The device file of the installation: a TCP text device on the simulated device's port.
    dwutest::clear_settings();
    DeviceRecord rec{};
    dwu_filldev(dir.file("devtcp").c_str(), &rec);  // creates it with the defaults
    TabHandle* h = tf_open(dir.file("devtcp").c_str());
    ASSERT_NE(h, nullptr);
    ASSERT_GE(tf_goto(h, 1), 0);
    EXPECT_GE(tf_puttext(h, "DEVI", "127.0.0.1"), 0);
    EXPECT_GE(tf_putlong(h, "BASE", dev.port()), 0);
    EXPECT_GE(tf_putint(h, "PROT", 1), 0);
    EXPECT_GE(tf_putint(h, "MOST", 4), 0);
    EXPECT_GE(tf_putint(h, "RCMD", 1), 0);
    EXPECT_GE(tf_putint(h, "MTMO", 0), 0);
    tf_close(h);
    dwu_log_reset();
    dwu_reset();
  }

  int run(const std::string& cmd, const std::string& table = "", const std::string& file = "") {
    std::vector<std::string> a{"/devfdevtcp", "/cmd" + cmd};
    if (!table.empty()) a.insert(a.end(), {"/tab" + table, "/tid0", "/datf" + file});
    return dwuwin_run(dir.str(), env, a, dir.file("out.txt"));
  }
  std::string out() { return dwutest::slurp(dir.file("out.txt")) + dwutest::slurp(dir.file("dwu_err.log")); }
};

TEST_F(TcpProgram, BatchOverTcpText) {
  sim::SimTable vars = sim::sim_var_table(9);
  dev.setTable("VARS", vars);
  dev.setTable("COPY", sim::SimTable{vars.fields, {}});
  sim::SimTable arti = sim::sim_var_table(7);
  dev.setTable("ARTI", arti);
  dev.repeatBlock("ARTI", 4);

  ASSERT_EQ(run("I"), 0) << out();
  ASSERT_TRUE(fs::exists(dir.file("init/dwuinit.0")));
  TabHandle* st = tf_open(dir.file("init/dwuinit.0").c_str());
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(std::string(st->progno, 8), "SIM-4711") << "the device identity in the state file";
  tf_close(st);

  EXPECT_EQ(run("H", "VARS", "vars"), 0) << out();
  auto got = read_table(dir.file("vars"), vars.fields);
  ASSERT_EQ(got.size(), vars.records.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i][0], vars.records[i][0]) << i;
    EXPECT_EQ(got[i][1], vars.records[i][1]) << i;
    EXPECT_EQ(got[i][2], vars.records[i][2]) << i << " VARDATA";
  }
  EXPECT_EQ(run("S", "COPY", "vars"), 0) << out();
  sim::SimTable copy = dev.table("COPY");
  ASSERT_EQ(copy.records.size(), vars.records.size());
  for (size_t i = 0; i < copy.records.size(); ++i)
    for (size_t k = 0; k < vars.fields.size(); ++k)
      EXPECT_EQ(copy.records[i][k], vars.records[i][k]) << i << " " << vars.fields[k].sym;

  // The first pass stops at block 4 with 52050; the second steps back over it and goes on.
  EXPECT_EQ(run("Hx", "ARTI", "arti"), 0) << out();
  auto a = read_table(dir.file("arti"), arti.fields);
  ASSERT_EQ(a.size(), arti.records.size()) << "each record once";
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i][0].num, arti.records[i][0].num) << i;
  TabHandle* h = tf_open(dir.file("arti").c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(tf_reccount(h), 7);
  tf_close(h);

  EXPECT_EQ(run("T"), 0) << out();
  EXPECT_FALSE(fs::exists(dir.file("init/dwuinit.0")));
  int fetches = 0;
  for (const auto& r : dev.requests())
    if (r.size() > 1 && r[0] == "ARTI  " && r[1] == "H00") ++fetches;
  EXPECT_EQ(fetches, 2) << "one fetch per pass";
}

}  // namespace
