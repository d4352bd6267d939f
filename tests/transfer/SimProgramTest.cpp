// The simulated device as a program and the built dwuwin against it, both child processes:
// on each line the device writes the device file, and dwuwin connects, fetches, sends and
// terminates.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <thread>

#include "DwuSpawn.h"
#include "platform/ByteOrder.h"
#include "transfer/TabFormat.h"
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

class SimProgramLines : public SimProgram, public ::testing::WithParamInterface<const char*> {
 protected:
  // A key of the device file's record.
  void devkey(const char* key, int value) {
    TabHandle* h = tf_open(dir.file("dev").c_str());
    ASSERT_TRUE(h && tf_goto(h, 1) >= 0);
    tf_putint(h, key, static_cast<int16_t>(value));
    tf_close(h);
  }
  void devtext(const char* key, const char* value) {
    TabHandle* h = tf_open(dir.file("dev").c_str());
    ASSERT_TRUE(h && tf_goto(h, 1) >= 0);
    tf_puttext(h, key, value);
    tf_close(h);
  }
  bool own_files_left(const std::string& stem) {
    for (const auto& e : fs::directory_iterator(dir.path())) {
      const std::string n = e.path().filename().string();
      if (n.rfind(stem + ".", 0) == 0) return true;
    }
    return false;
  }
  // Waits until the fetch's temporary file beside stem holds more than a header.
  bool fetch_running(const std::string& stem, int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string n = e.path().filename().string();
        std::error_code ec;
        if (n.rfind(stem + ".", 0) == 0 && n != stem + ".tmp" && fs::file_size(e.path(), ec) > 3000) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
};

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

// A send only reads its data file: after sends that end well, send nothing, fail to log in,
// find no device or are broken off, the file is the same, byte for byte.
TEST_P(SimProgramLines, SendLeavesTheDataFileAsItWas) {
  start({GetParam(), "--table", "ARTI=30", "--table", "COPY=0", "--password", "geheim"});
  ASSERT_EQ(run("H", "ARTI", "arti"), 0) << out();
  const std::string before = slurp(dir.file("arti"));
  ASSERT_GT(before.size(), 2946u);
  dwutest::spit(dir.file("head"), before.substr(0, plat::GetLe16(reinterpret_cast<const uint8_t*>(before.data()))));
  const std::string head = slurp(dir.file("head"));
  struct Case {
    const char* what;
    const char* cmd;
    const char* file;
    bool ok;
  };
  const Case cases[] = {
      {"a send", "S", "arti", true},
      {"the same send again", "S", "arti", true},
      {"a send of selected fields", "R", "arti", true},
      {"a file of its header only", "S", "head", false},
  };
  for (const Case& c : cases) {
    const int rc = run(c.cmd, "COPY", c.file);
    EXPECT_EQ(rc == 0, c.ok) << c.what << " " << rc << out();
    EXPECT_EQ(slurp(dir.file("arti")), before) << c.what;
    EXPECT_EQ(slurp(dir.file("head")), head) << c.what;
  }
  if (std::string(GetParam()) != "--tcp-text") {  // text telegrams have no login
    devtext("PTXT", "falsch");
    EXPECT_NE(run("S", "COPY", "arti"), 0) << "a refused login";
    EXPECT_EQ(slurp(dir.file("arti")), before) << "after a refused login";
    devtext("PTXT", "geheim");
  }
  // Broken off while it sends.
  pid_t pid = dwutest::dwuwin_start(dir.str(), env, {"/devfdev", "/cmdS", "/tabCOPY", "/tid0", "/datfarti"}, dir.file("out.txt"));
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  ::kill(pid, SIGINT);
  dwutest::dwuwin_wait(pid, 20000);
  EXPECT_EQ(slurp(dir.file("arti")), before) << "after a break";
  EXPECT_EQ(stop(), 0);
  EXPECT_NE(run("S", "COPY", "arti"), 0) << "no device";
  EXPECT_EQ(slurp(dir.file("arti")), before) << "without a device";
  EXPECT_FALSE(own_files_left("arti")) << "no file of the run is left";
}

// A fetch that breaks keeps the old data file as it was and what came beside it, and says so.
TEST_P(SimProgramLines, BrokenFetchKeepsItsPartBesideTheOldFile) {
  // Text telegrams are fast, and the socket holds much of the table when the device ends.
  const int records = std::string(GetParam()) == "--tcp-text" ? 60000 : 4000;
  start({GetParam(), "--table", "ARTI=3", "--table", "BIG=" + std::to_string(records)});
  ASSERT_EQ(run("H", "ARTI", "big"), 0) << out();
  const std::string before = slurp(dir.file("big"));
  // A file of the user's under the name a broken fetch would choose first is left alone.
  dwutest::spit(dir.file("big.partial"), "the user's own\n");
  ASSERT_EQ(run("H", "ARTI", "big"), 0) << out();
  EXPECT_EQ(slurp(dir.file("big.partial")), "the user's own\n") << "a whole fetch deletes no file it did not make";
  env["DWU_RCMD"] = "0";
  devkey("LOZE", 5);  // the status line, where the run's end is told, on the terminal below
  dwutest::Terminal term;
  ASSERT_TRUE(term.open());
  pid_t pid = dwutest::dwuwin_start(dir.str(), env, {"/devfdev", "/cmdH", "/tabBIG", "/tid0", "/datfbig"}, term.path);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(fetch_running("big", 20000)) << out();
  ::kill(sim, SIGKILL);  // the device is gone in the middle of the table
  dwutest::dwuwin_wait(sim, 5000);
  sim = -1;
  const int rc = dwutest::dwuwin_wait(pid, 60000);
  EXPECT_NE(rc, 0);
  EXPECT_NE(rc, -1);
  EXPECT_EQ(slurp(dir.file("big")), before) << "the old file is untouched";
  EXPECT_EQ(slurp(dir.file("big.partial")), "the user's own\n") << "a broken fetch overwrites no file";
  const sim::SimTable want = sim::sim_sample_table(records);
  const auto got = dwutest::read_table(dir.file("big.partial.1"), want.fields);
  ASSERT_GT(got.size(), 0u) << out();
  ASSERT_LT(got.size(), static_cast<size_t>(records));
  const bool text = std::string(GetParam()) == "--tcp-text";
  for (size_t i = 0; i < got.size(); i += 97)
    for (size_t k = 0; k < want.fields.size(); ++k)
      if (!text || want.fields[k].typ != 7) EXPECT_TRUE(got[i][k] == want.records[i][k]) << i << " " << k;
  TabHandle* h = tf_open(dir.file("big.partial.1").c_str());
  ASSERT_TRUE(h);
  EXPECT_EQ(static_cast<size_t>(tf_reccount(h)), got.size()) << "the header counts what is there";
  tf_close(h);
  const std::string log = slurp(dir.file("dwu_bat.log"));
  EXPECT_NE(log.find("Saetze in big.partial.1"), std::string::npos) << log;
  EXPECT_EQ(log.find("#M4294967295"), std::string::npos) << "the log counts what came";
  EXPECT_NE(term.text().find("received part kept in big.partial.1"), std::string::npos) << term.text();
}

// dwuwin on a disk that takes files of at most `bytes`: its writes beyond fail (EFBIG, the
// signal ignored), as on a full disk.
int run_on_small_disk(const std::string& folder, const std::map<std::string, std::string>& env,
                      const std::vector<std::string>& args, const std::string& out, rlim_t bytes) {
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = bytes;
  auto* before = std::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &small);
  const pid_t pid = dwutest::dwuwin_start(folder, env, args, out);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, before);
  return pid < 0 ? -2 : dwutest::dwuwin_wait(pid, 60000);
}

// A table of one answer (WARE) replaces its old data file only when the new one is written
// whole beside it: a disk that is full, a device that is gone or frozen and a break leave
// the old file byte for byte, and nothing of the run beside it.
TEST_P(SimProgramLines, SingleAnswerReplacesTheOldFileOnlyWhenWritten) {
  start({GetParam(), "--table", "ARTI=3"});
  env["DWU_RCMD"] = "0";
  const std::vector<std::string> ware{"/devfdev", "/cmdN", "/tabWARE", "/tid0", "/datfware"};
  dwutest::spit(dir.file("ware"), "the user's own file");
  ASSERT_EQ(dwuwin_run(dir.str(), env, ware, dir.file("out.txt")), 0) << out();
  const std::string fetched = slurp(dir.file("ware"));
  ASSERT_GE(fetched.size(), 1346u) << "a table file with its header";
  EXPECT_FALSE(own_files_left("ware"));
  struct Case {
    const char* what;
    std::function<int()> run;
  };
  const Case cases[] = {
      {"a full disk",
       [&] {
         for (const char* log : {"dwu_bat.log", "dwu_err.log", "out.txt"}) fs::remove(dir.file(log));
         return run_on_small_disk(dir.str(), env, ware, dir.file("out.txt"), 1024);
       }},
      {"broken off while the device is frozen",
       [&] {
         ::kill(sim, SIGSTOP);
         pid_t pid = dwutest::dwuwin_start(dir.str(), env, ware, dir.file("out.txt"));
         std::this_thread::sleep_for(std::chrono::milliseconds(500));
         ::kill(pid, SIGINT);
         const int rc = dwutest::dwuwin_wait(pid, 20000);
         ::kill(sim, SIGCONT);
         return rc;
       }},
      {"no device",
       [&] {
         EXPECT_EQ(stop(), 0);
         return dwuwin_run(dir.str(), env, ware, dir.file("out.txt"));
       }},
  };
  for (const Case& c : cases) {
    const int rc = c.run();
    EXPECT_NE(rc, 0) << c.what;
    EXPECT_NE(rc, -1) << c.what << ": the run ends by itself";
    const std::string now = slurp(dir.file("ware"));
    EXPECT_TRUE(now == fetched) << c.what << ": " << now.size() << " bytes of " << fetched.size();
    EXPECT_FALSE(own_files_left("ware")) << c.what;
  }
}

// A fetch of many records on a disk that fills up in the middle: the old file stays as it
// was, and the run says it failed.
TEST_P(SimProgramLines, FetchOnAFullDiskKeepsTheOldFile) {
  start({GetParam(), "--table", "ARTI=3", "--table", "BIG=400"});
  ASSERT_EQ(run("H", "ARTI", "big"), 0) << out();
  const std::string before = slurp(dir.file("big"));
  for (const char* log : {"dwu_bat.log", "dwu_err.log", "out.txt"}) fs::remove(dir.file(log));
  const int rc = run_on_small_disk(dir.str(), env, {"/devfdev", "/cmdH", "/tabBIG", "/tid0", "/datfbig"},
                                   dir.file("out.txt"), 8192);
  EXPECT_NE(rc, 0) << out();
  EXPECT_NE(rc, -1);
  const std::string now = slurp(dir.file("big"));
  EXPECT_TRUE(now == before) << "the old file is untouched: " << now.size() << " bytes of " << before.size();
  for (const auto& e : fs::directory_iterator(dir.path())) {
    const std::string n = e.path().filename().string();
    EXPECT_TRUE(n.rfind("big.", 0) != 0 || n == "big.partial") << "left behind: " << n;
  }
}

// Ctrl+C ends the run in every state with exit code 6, in a second, with the break's log
// line and nothing of the run left behind; a frozen device does not hold the hang-up.
TEST_P(SimProgramLines, BreakEndsEveryState) {
  start({GetParam(), "--table", "BIG=4000"});
  env["DWU_RCMD"] = "0";
  auto brk = [&](const char* state, bool freezeFirst, bool midTransfer) {
    fs::remove(dir.file("dwu_err.log"));
    if (freezeFirst) ::kill(sim, SIGSTOP);
    pid_t pid = dwutest::dwuwin_start(dir.str(), env, {"/devfdev", "/cmdH", "/tabBIG", "/tid0", "/datfbig"}, dir.file("out.txt"));
    ASSERT_GT(pid, 0);
    if (midTransfer) {
      ASSERT_TRUE(fetch_running("big", 20000)) << state << out();
      ::kill(sim, SIGSTOP);
    } else {
      // The marker file says the run has begun (its break handling stands); then it waits.
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!fs::exists(dir.file("big.tmp")) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ASSERT_TRUE(fs::exists(dir.file("big.tmp"))) << state;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    const auto sent = std::chrono::steady_clock::now();
    ::kill(pid, SIGINT);
    EXPECT_EQ(dwutest::dwuwin_wait(pid, 20000), 6) << state << out();
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1)) << state;
    ::kill(sim, SIGCONT);
    EXPECT_NE(slurp(dir.file("dwu_err.log")).find("BREAK-SIGNAL  Abbruch durch Anwender"), std::string::npos) << state;
    EXPECT_FALSE(own_files_left("big")) << state;
    EXPECT_FALSE(fs::exists(dir.file("big"))) << state;
  };
  brk("logging in at a frozen device", true, false);
  brk("in the middle of a fetch", false, true);
}

// A fetch replaces the data file's records only: its mode and owner stay, and a data file
// reached through a symbolic link is written through the link, which stays a link.
TEST_P(SimProgramLines, FetchKeepsModeOwnerAndLink) {
  start({GetParam(), "--table", "ARTI=3", "--table", "BIG=5"});
  ASSERT_EQ(run("H", "ARTI", "arti"), 0) << out();
  ASSERT_EQ(::chmod(dir.file("arti").c_str(), 0664), 0);
  fs::create_directory(dir.file("real"));
  fs::create_symlink("real/target", dir.file("link"));  // a link whose target is not there yet
  ASSERT_EQ(run("H", "BIG", "arti"), 0) << out();
  ASSERT_EQ(run("H", "ARTI", "link"), 0) << out();
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("arti").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(st.st_uid, ::getuid());
  EXPECT_EQ(dwutest::read_table(dir.file("arti"), sim::sim_sample_table(5).fields).size(), 5u);
  ASSERT_EQ(run("H", "BIG", "link"), 0) << out();
  EXPECT_TRUE(fs::is_symlink(dir.file("link")));
  EXPECT_EQ(dwutest::read_table(dir.file("real/target"), sim::sim_sample_table(5).fields).size(), 5u);
  EXPECT_FALSE(own_files_left("link")) << "nothing of the run beside the link";
}

// A data file that cannot be made ends the fetch with 25133 before the device is asked, and
// not with a line's or a command line's result after asking it again and again.
TEST_P(SimProgramLines, DataFileThatCannotBeMadeEndsWith25133) {
  start({GetParam(), "--table", "ARTI=3"});
  const int rc = run("H", "ARTI", "nodir/arti");
  EXPECT_NE(rc, 0);
  EXPECT_NE(rc, 10) << "no command line fault";
  const std::string log = slurp(dir.file("dwu_bat.log"));
  EXPECT_NE(log.find("Q25133 L3"), std::string::npos) << log;
  EXPECT_EQ(log.find("Q25091"), std::string::npos) << log;
  EXPECT_EQ(log.find("Q25093"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(dir.file("dwu_err.log")));
}

// A fetch killed while it receives leaves its receiving file; the next run on that data file
// removes it, as its marker names it, and leaves every file of the user's alone.
TEST_P(SimProgramLines, KilledFetchIsClearedByTheNextRun) {
  const int records = std::string(GetParam()) == "--tcp-text" ? 60000 : 4000;
  start({GetParam(), "--table", "ARTI=3", "--table", "BIG=" + std::to_string(records)});
  dwutest::spit(dir.file("big.user01"), "the user's own\n");  // named as a receiving file is
  pid_t pid = dwutest::dwuwin_start(dir.str(), env, {"/devfdev", "/cmdH", "/tabBIG", "/tid0", "/datfbig"}, dir.file("out.txt"));
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(fetch_running("big", 20000)) << out();
  ::kill(pid, SIGKILL);
  dwutest::dwuwin_wait(pid, 5000);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("big.", 0) == 0) left.push_back(e.path().filename().string());
  ASSERT_EQ(left.size(), 3u) << "the receiving file, the marker and the user's file";
  ASSERT_EQ(run("H", "ARTI", "big"), 0) << out();
  EXPECT_EQ(slurp(dir.file("big.user01")), "the user's own\n");
  for (const auto& e : fs::directory_iterator(dir.path())) {
    const std::string n = e.path().filename().string();
    if (n.rfind("big.", 0) == 0) {
      EXPECT_EQ(n, "big.user01") << "left over";
    }
  }
  EXPECT_EQ(dwutest::read_table(dir.file("big"), sim::sim_sample_table(3).fields).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Lines, SimProgramLines, ::testing::Values("--tcp-text", "--tcp-hdlc", "--pty"),
                         [](const auto& i) { return std::string(i.param + 2) == "tcp-text"  ? "TcpText"
                                                    : std::string(i.param + 2) == "tcp-hdlc" ? "TcpHdlc"
                                                                                             : "Pty"; });

// A line that spoils about one frame in ten: HDLC/A's repetitions carry a fetch and a send
// through, every record, and the link comes back after a pass that failed.
class SimProgramFaults : public SimProgram, public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {};

TEST_P(SimProgramFaults, FetchAndSendCarryOn) {
  const auto [line, seed] = GetParam();
  start({line, "--table", "ARTI=40", "--table", "COPY=0", "--faults", "10", "--seed", seed});
  const auto begun = std::chrono::steady_clock::now();
  ASSERT_EQ(run("H", "ARTI", "arti"), 0) << out();
  const sim::SimTable want = sim::sim_sample_table(40);
  EXPECT_TRUE(dwutest::read_table(dir.file("arti"), want.fields) == want.records);
  ASSERT_EQ(run("S", "COPY", "arti"), 0) << out();
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(60));
  // A table the device does not have is its own answer, at once.
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_NE(run("H", "NOPE", "nope"), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(10));
  EXPECT_NE(slurp(dir.file("dwu_bat.log")).find("Tabelle unbekannt"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.file("nope")));
  EXPECT_EQ(stop(), 0);
  EXPECT_NE(slurp(dir.file("sim.txt")).find("table COPY: 40 records"), std::string::npos) << out();
}

INSTANTIATE_TEST_SUITE_P(Seeds, SimProgramFaults,
                         ::testing::Combine(::testing::Values("--tcp-hdlc", "--pty"), ::testing::Values("2", "4")),
                         [](const auto& i) {
                           return std::string(std::get<0>(i.param) + 2 == std::string("pty") ? "Pty" : "TcpHdlc") +
                                  "Seed" + std::get<1>(i.param);
                         });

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

// Ctrl+C while the connection is still being made: the peer's queue is full and it takes no
// more connections.
TEST_F(SimProgram, BreakWhileConnecting) {
  start({"--tcp-text", "--table", "ARTI=3"});
  env["DWU_RCMD"] = "0";
  EXPECT_EQ(stop(), 0);
  uint16_t port = 0;
  const int lst = dwutest::loopback_listener(0, &port);
  ASSERT_GE(lst, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  std::vector<int> fill;
  for (int i = 0; i < 4; ++i) {
    int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
    fill.push_back(c);
  }
  TabHandle* h = tf_open(dir.file("dev").c_str());
  ASSERT_TRUE(h && tf_goto(h, 1) >= 0);
  tf_putlong(h, "BASE", port);
  tf_putint(h, "MTMO", 20);  // a long wait for the connection
  tf_close(h);
  pid_t pid = dwutest::dwuwin_start(dir.str(), env, {"/devfdev", "/cmdH", "/tabARTI", "/tid0", "/datfarti"}, dir.file("out.txt"));
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto sent = std::chrono::steady_clock::now();
  ::kill(pid, SIGINT);
  EXPECT_EQ(dwutest::dwuwin_wait(pid, 20000), 6) << out();
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1));
  EXPECT_NE(slurp(dir.file("dwu_err.log")).find("BREAK-SIGNAL  Abbruch durch Anwender"), std::string::npos) << out();
  for (int c : fill) ::close(c);
  ::close(lst);
  EXPECT_FALSE(fs::exists(dir.file("arti.tmp")));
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
      {{"--table", "ARTI=100001"}, 2, "100001: a sample table holds at most 100000 records"},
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

namespace {

// A line that spoils one frame in five, ten or twenty: a send heals where a fetch heals, on
// the pseudo-terminal and over TCP, and the device ends with every record once.
class SimProgramFaultyLine
    : public SimProgram,
      public ::testing::WithParamInterface<std::tuple<const char*, std::tuple<const char*, const char*>>> {};

TEST_P(SimProgramFaultyLine, FetchAndSendEveryRecord) {
  const auto [line, rateSeed] = GetParam();
  const auto [rate, seed] = rateSeed;
  start({line, "--table", "ARTI=100", "--table", "COPY=0", "--faults", rate, "--seed", seed});
  ASSERT_EQ(run("H", "ARTI", "arti"), 0) << out();
  const sim::SimTable want = sim::sim_sample_table(100);
  EXPECT_TRUE(dwutest::read_table(dir.file("arti"), want.fields) == want.records);
  EXPECT_EQ(run("S", "COPY", "arti"), 0) << out();
  EXPECT_EQ(stop(), 0);
  EXPECT_NE(slurp(dir.file("sim.txt")).find("table COPY: 100 records"), std::string::npos) << out();
}

// Two seeds where faults are many, one where they are fewer: the suite stays short on CI.
INSTANTIATE_TEST_SUITE_P(Rates, SimProgramFaultyLine,
                         ::testing::Combine(::testing::Values("--tcp-hdlc", "--pty"),
                                            ::testing::Values(std::make_tuple("5", "3"), std::make_tuple("5", "9"),
                                                              std::make_tuple("10", "9"), std::make_tuple("20", "9"))),
                         [](const auto& i) {
                           return std::string(std::get<0>(i.param) + 2 == std::string("pty") ? "Pty" : "TcpHdlc") +
                                  "OneIn" + std::get<0>(std::get<1>(i.param)) + "Seed" +
                                  std::get<1>(std::get<1>(i.param));
                         });

// A line too bad to heal: the run ends with the line's own result (an answer of a letter the
// dialogue did not expect is no fault of the command line) and always writes its error log,
// also when the last pass only set the connection up again.
class SimProgramBrokenLine
    : public SimProgram, public ::testing::WithParamInterface<std::tuple<const char*, const char*, const char*>> {};

TEST_P(SimProgramBrokenLine, EndsWithTheLinesResultAndItsErrorLog) {
  const auto [line, rate, seed] = GetParam();
  start({line, "--table", "ARTI=100", "--faults", rate, "--seed", seed});
  const int rc = run("H", "ARTI", "arti");
  EXPECT_NE(rc, 0);
  EXPECT_NE(rc, -1);
  EXPECT_NE(rc, 10) << "no command line fault: " << slurp(dir.file("dwu_bat.log"));
  EXPECT_NE(slurp(dir.file("dwu_err.log")).find("H   ARTI"), std::string::npos) << slurp(dir.file("dwu_bat.log"));
}

INSTANTIATE_TEST_SUITE_P(Seeds, SimProgramBrokenLine,
                         ::testing::Values(std::make_tuple("--pty", "3", "5"), std::make_tuple("--tcp-hdlc", "2", "1")),
                         [](const auto& i) {
                           return std::string(std::get<0>(i.param) + 2 == std::string("pty") ? "Pty" : "TcpHdlc") +
                                  "OneIn" + std::get<1>(i.param) + "Seed" + std::get<2>(i.param);
                         });

// A table file whose header counts other records than it holds is refused before anything
// goes out, with its result in the error log; the device keeps what it had.
TEST_F(SimProgram, DamagedTableFileIsNotSent) {
  start({"--tcp-hdlc", "--table", "ARTI=100", "--table", "COPY=0"});
  ASSERT_EQ(run("H", "ARTI", "arti"), 0) << out();
  std::string good = slurp(dir.file("arti"));
  const uint16_t headsize = plat::GetLe16(reinterpret_cast<const uint8_t*>(good.data()));
  struct Damage {
    const char* what;
    size_t at;
    uint8_t bit;
    bool cut;
  } damages[] = {
      {"count 228", tab_countofs(headsize), 0x80, false},
      {"count 0x10064", tab_countofs(headsize) + 2, 0x01, false},
      {"last record cut short", 0, 0, true},
  };
  for (const Damage& d : damages) {
    std::string bad = good;
    if (d.cut) bad.pop_back();
    else bad[d.at] = static_cast<char>(bad[d.at] ^ d.bit);
    dwutest::spit(dir.file("bad"), bad);
    fs::remove(dir.file("dwu_err.log"));
    const int rc = run("S", "COPY", "bad");
    EXPECT_NE(rc, 0) << d.what;
    EXPECT_NE(rc, -1) << d.what;
    EXPECT_NE(slurp(dir.file("dwu_err.log")).find("Q25135"), std::string::npos) << d.what << out();
  }
  EXPECT_EQ(stop(), 0);
  EXPECT_NE(slurp(dir.file("sim.txt")).find("table COPY: 0 records"), std::string::npos) << out();
}

// The error log has one name, whatever failed: a device file that cannot be read too.
TEST_F(SimProgram, ErrorLogHasOneName) {
  dwutest::spit(dir.file("dev"), "no device file\r\n");
  EXPECT_NE(run("H", "ARTI", "arti"), 0);
  EXPECT_TRUE(fs::exists(dir.file("dwu_err.log"))) << out();
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_NE(e.path().filename().string(), "DWU_ERR.LOG");
}

}  // namespace
