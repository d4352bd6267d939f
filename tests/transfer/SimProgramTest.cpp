// The simulated device as a program and the built dwuwin against it, both child processes:
// on each line the device writes the device file, and dwuwin connects, fetches, sends and
// terminates.
#include <csignal>
#include <filesystem>

#include "DwuSpawn.h"
#include "TelFixture.h"

namespace {

using dwutest::dwuwin_run;
using dwutest::slurp;
namespace fs = std::filesystem;

class SimProgram : public ::testing::Test {
 protected:
  qeltest::TempDir dir;
  std::map<std::string, std::string> env;
  pid_t sim = -1;

  void SetUp() override {
    fs::create_directory(dir.file("init"));
    env = {{"DWU_INIT", dir.file("init")}, {"DWU_LOG", dir.str()}};
  }
  void TearDown() override {
    if (sim > 0) stop();
  }

  // Starts the device and waits until it says it is ready.
  void start(std::vector<std::string> args) {
    args.insert(args.end(), {"--devfile", "dev", "--ready", "ready"});
    sim = dwutest::program_start(SIMDEVICE_PATH, dir.str(), {}, args, dir.file("sim.txt"));
    ASSERT_GT(sim, 0);
    for (int i = 0; i < 1000 && !fs::exists(dir.file("ready")); ++i) ::usleep(10000);
    ASSERT_TRUE(fs::exists(dir.file("ready"))) << slurp(dir.file("sim.txt"));
  }
  // Ends the device (SIGTERM) and gives its exit code; its table list is in sim.txt.
  int stop() {
    ::kill(sim, SIGTERM);
    const int rc = dwutest::dwuwin_wait(sim, 20000);
    sim = -1;
    return rc;
  }
  int run(const std::string& cmd, const std::string& table = "", const std::string& file = "") {
    std::vector<std::string> a{"/devfdev", "/cmd" + cmd};
    if (!table.empty()) a.insert(a.end(), {"/tab" + table, "/tid0", "/datf" + file});
    return dwuwin_run(dir.str(), env, a, dir.file("out.txt"));
  }
  std::string out() { return slurp(dir.file("out.txt")) + slurp(dir.file("dwu_err.log")) + slurp(dir.file("sim.txt")); }
};

class SimProgramLines : public SimProgram, public ::testing::WithParamInterface<const char*> {};

TEST_P(SimProgramLines, FetchAndSendWithThePassword) {
  start({GetParam(), "--table", "ARTI=6", "--table", "COPY=0", "--password", "geheim"});
  ASSERT_EQ(run("I"), 0) << out();
  ASSERT_EQ(run("H", "ARTI", "arti"), 0) << out();
  const sim::SimTable want = sim::sim_sample_table(6);
  const auto got = dwutest::read_table(dir.file("arti"), want.fields);
  ASSERT_EQ(got.size(), 6u);
  const bool text = std::string(GetParam()) == "--tcp-text";
  for (size_t i = 0; i < got.size(); ++i)
    for (size_t k = 0; k < want.fields.size(); ++k) {
      if (text && want.fields[k].typ == 7) continue;  // an INTBFDB field comes as 0 over text telegrams
      EXPECT_TRUE(got[i][k] == want.records[i][k]) << i << " " << want.fields[k].sym;
    }
  ASSERT_EQ(run("S", "COPY", "arti"), 0) << out();
  EXPECT_EQ(run("T"), 0) << out();
  EXPECT_EQ(stop(), 0);
  const std::string listing = slurp(dir.file("sim.txt"));
  EXPECT_NE(listing.find("table ARTI: 6 records"), std::string::npos) << listing;
  EXPECT_NE(listing.find("table COPY: 6 records"), std::string::npos) << "the send arrived: " << listing;
}

INSTANTIATE_TEST_SUITE_P(Lines, SimProgramLines, ::testing::Values("--tcp-text", "--tcp-hdlc", "--pty"),
                         [](const auto& i) { return std::string(i.param + 2) == "tcp-text"  ? "TcpText"
                                                    : std::string(i.param + 2) == "tcp-hdlc" ? "TcpHdlc"
                                                                                             : "Pty"; });

// A table file to serve: what one device gave is served by the next one, record for record.
TEST_F(SimProgram, ServesATableFile) {
  start({"--tcp-hdlc", "--table", "ARTI=4"});
  ASSERT_EQ(run("H", "ARTI", "arti"), 0) << out();
  EXPECT_EQ(stop(), 0);
  fs::remove(dir.file("ready"));
  start({"--tcp-hdlc", "--table", "BACK=" + dir.file("arti")});
  ASSERT_EQ(run("H", "BACK", "back"), 0) << out();
  const sim::SimTable want = sim::sim_sample_table(4);
  EXPECT_TRUE(dwutest::read_table(dir.file("back"), want.fields) == want.records);
}

TEST_F(SimProgram, HelpAndUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    int rc;
    const char* text;
  };
  const Case cases[] = {
      {{"--help"}, 0, "--table NAME=FILE"},
      {{"--port", "99999"}, 1, "--port needs a port number"},
      {{"--table", "TOOLONGNAME=3"}, 1, "--table needs NAME=N or NAME=FILE"},
      {{"--bogus"}, 1, "unknown or incomplete option --bogus"},
      {{"--table", "ARTI=/no/such/file"}, 2, "/no/such/file: no table file"},
  };
  for (const Case& c : cases) {
    fs::remove(dir.file("o.txt"));
    pid_t p = dwutest::program_start(SIMDEVICE_PATH, dir.str(), {}, c.args, dir.file("o.txt"));
    ASSERT_GT(p, 0);
    EXPECT_EQ(dwutest::dwuwin_wait(p, 20000), c.rc) << c.args[0];
    EXPECT_NE(slurp(dir.file("o.txt")).find(c.text), std::string::npos) << slurp(dir.file("o.txt"));
  }
}

}  // namespace
