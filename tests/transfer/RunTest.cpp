// The built dwuwin run as a child process: exit codes, the files it leaves, breaks.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "DwuFixture.h"
#include "DwuSpawn.h"
#include "platform/ByteOrder.h"
#include "transfer/TabFile.h"

namespace {

using dwutest::slurp;
using dwutest::spit;
namespace fs = std::filesystem;

class Run : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(init());
    fs::create_directory(log());
    env["DWU_INIT"] = init();
    env["DWU_LOG"] = log();
  }
  std::string init() { return dir.file("init"); }
  std::string log() { return dir.file("log"); }

  // Starts dwuwin in the temporary folder with exactly the environment of the test.
  pid_t start(const std::vector<std::string>& args) {
    std::vector<std::string> envs;
    for (const auto& [k, v] : env) envs.push_back(k + "=" + v);
    envs.push_back("PATH=/usr/bin:/bin");
    std::vector<char*> argv{const_cast<char*>(DWUWIN_PATH)}, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string out = dir.file("stdout.txt");
    pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir.str().c_str()) != 0) ::_exit(127);
      int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::execve(DWUWIN_PATH, argv.data(), envp.data());
      ::_exit(127);
    }
    return pid;
  }
  int wait_for(pid_t pid) {
    int st = 0;
    ::waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : 1000 + WTERMSIG(st);
  }
  int run(const std::vector<std::string>& args) { return wait_for(start(args)); }

  // A device file with its defaults, then changed key by key (offsets in the record data).
  std::string device(const std::map<int, int16_t>& words = {}, const char* devi = nullptr, const char* ptxt = nullptr) {
    std::string path = dir.file("dev.dat");
    if (!fs::exists(path)) {
      auto e = env;
      EXPECT_EQ(run({"/devf" + path, "/cmdU", "/tabX", "/tid0"}), 4);
    }
    std::string b = slurp(path);
    uint8_t* rec = reinterpret_cast<uint8_t*>(b.data()) + 1348;
    for (const auto& [ofs, v] : words) plat::PutLe16(rec + ofs, static_cast<uint16_t>(v));
    if (devi) {
      std::memset(rec + 8, 0, 22);
      std::memcpy(rec + 8, devi, std::strlen(devi));
    }
    if (ptxt) {
      std::memset(rec + 66, 0, 36);
      std::memcpy(rec + 66, ptxt, std::strlen(ptxt));
    }
    spit(path, b);
    return path;
  }
  std::string errfile() { return slurp(dir.file("log/dwu_err.log")); }

  static constexpr int PASS = 64, RCMD = 148, LOZE = 150, MTMO = 232;
  qeltest::TempDir dir;
  std::map<std::string, std::string> env;
};

TEST_F(Run, CommandLineErrors) {
  EXPECT_EQ(run({}), 1);
  EXPECT_NE(slurp(dir.file("dwu_err.log")).find(">DWU_BAT Kein Dateiname angegeben,ABBRUCH"), std::string::npos);
  EXPECT_NE(slurp(dir.file("stdout.txt")).find("usage: dedoz"), std::string::npos);
  EXPECT_EQ(run({"/devfx", "/cmdS", "/bogus"}), 1);
  EXPECT_EQ(run({"a", "b", "c", "d", "e", "f", "g"}), 1);
  EXPECT_EQ(run({"/devfx", "/cmd"}), 1) << "an empty command counts as missing";
}

TEST_F(Run, DeviceFileResults) {
  std::string dev = dir.file("dev.dat");
  EXPECT_EQ(run({"/devf" + dev, "/cmdS", "/tabETST", "/tid0"}), 4) << "default devicefile created.";
  struct stat st {};
  ASSERT_EQ(::stat(dev.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_NE(errfile().find(">DWU_GO Dateifehler, Name,Pfad,etc. " + dev.substr(0, 20)), std::string::npos);
  std::string good = slurp(dev);

  spit(dev, good.substr(0, 1346));
  EXPECT_EQ(run({"/devf" + dev, "/cmdU", "/tabX", "/tid0"}), 6) << "devicefile empty.";
  spit(dev, good.substr(0, 1400));
  EXPECT_EQ(run({"/devf" + dev, "/cmdU", "/tabX", "/tid0"}), 7) << "devicefile incomplete.";
  std::string huge = good;
  plat::PutLe16(reinterpret_cast<uint8_t*>(huge.data()), 9000);
  spit(dev, huge + std::string(9000, '\0'));
  EXPECT_EQ(run({"/devf" + dev, "/cmdU", "/tabX", "/tid0"}), 5) << "read error devicefile.";
  spit(dev, good);
  env["DWU_PORT"] = "5";
  EXPECT_EQ(run({"/devf" + dev, "/cmdU", "/tabX", "/tid0"}), 3) << "error in devicefile structure.";
  EXPECT_NE(slurp(dir.file("stdout.txt")).find("Parameter error: DWU_PORT = 5"), std::string::npos);
  env.erase("DWU_PORT");
  EXPECT_EQ(run({"/devf" + dev, "/cmdU", "/tabX", "/tid0"}), 0);
}

TEST_F(Run, CheckFailures) {
  std::string dev = device({{LOZE, 0}});
  fs::remove(log() + "/dwu_err.log");
  EXPECT_EQ(run({"/devf" + dev, "/cmdS", "/tabETST"}), 12) << "scale id wrong.";
  EXPECT_NE(slurp(log() + "/dwu_bat.log").find(" INIT-PHASE  HDLC destination adresse -1 ungueltig"), std::string::npos);
  EXPECT_EQ(run({"/devf" + dev, "/cmdS", "/tabETST", "/tid65"}), 12);
  EXPECT_EQ(run({"/devf" + dev, "/cmdS", "/tabETSTXYZ", "/tid0"}), 11) << "table name too long.";
  EXPECT_EQ(run({"/devf" + dev, "/cmdS", "/tab" + std::string(100, 'T'), "/tid0"}), 11);
  EXPECT_EQ(run({"/devf" + dev, "/cmdX", "/tabETST", "/tid0"}), 10) << "action id error.";
  EXPECT_FALSE(fs::exists(log() + "/dwu_err.log")) << "check failures reach the logs, not the error file";
}

TEST_F(Run, LinkCommandsEndAsALineThatCannotBeOpened) {
  std::string dev = device({{LOZE, 0}});
  std::string data = dir.file("etst.dat");
  EXPECT_EQ(run({"/devf" + dev, "/cmdS", "/tabETST", "/tid0", "/datf" + data}), 8);
  std::string e = errfile();
  EXPECT_NE(e.find("Q25213 L5"), std::string::npos) << e;
  EXPECT_NE(e.find("| COM1: "), std::string::npos);
  std::string b = slurp(log() + "/dwu_bat.log");
  EXPECT_NE(b.find("DeDoz START WIN Vers. 8.51"), std::string::npos);
  EXPECT_NE(b.find("DeDoz  END<<<"), std::string::npos);
  EXPECT_NE(slurp(log() + "/dwu_cmd.log").find("Q25213"), std::string::npos);
  EXPECT_FALSE(fs::exists(data + ".tmp")) << "marker file removed";
  for (const char* cmd : {"/cmdI", "/cmdC", "/cmdT", "/cmdHx"})
    EXPECT_EQ(run({"/devf" + dev, cmd, "/tabETST", "/tid0"}), 8) << cmd;
  EXPECT_EQ(run({"/devf" + dev, "/cmdU", "/tabX", "/tid0"}), 0);

  fs::remove(dev);
  dev = device({{LOZE, 0}}, "127.0.0.1");  // loopback: a refused connection
  EXPECT_EQ(run({"/devf" + dev, "/cmdS", "/tabETST", "/tid0", "/host127.0.0.1"}), 8);
  EXPECT_NE(errfile().find("Q25212"), std::string::npos) << "a dotted address is a TCP device: " << errfile();
}

// The marker beside the data file: a file of the user's of its name is neither emptied nor
// removed; an empty one a killed run left goes with the run's own.
TEST_F(Run, MarkerFileTakesNoFileOfTheUsers) {
  std::string dev = device({{LOZE, 0}});
  std::string data = dir.file("etst.dat"), marker = data + ".tmp";
  struct Case {
    const char* what;
    const char* before;  // nullptr: no file
    bool kept;
  } cases[] = {{"a file of the user's", "mine", true}, {"a killed run's marker", "", false}, {"none", nullptr, false}};
  for (const Case& c : cases) {
    if (c.before) dwutest::spit(marker, c.before);
    EXPECT_EQ(run({"/devf" + dev, "/cmdS", "/tabETST", "/tid0", "/datf" + data}), 8) << c.what;
    EXPECT_EQ(fs::exists(marker), c.kept) << c.what;
    if (c.kept) {
      EXPECT_EQ(slurp(marker), c.before) << c.what;
    }
    fs::remove(marker);
  }
}

TEST_F(Run, ConsoleTextLinesByLoze) {
  std::string dev = device({{LOZE, 1}});
  EXPECT_EQ(run({"/devf" + dev, "/cmdS", "/tabETST", "/tid0"}), 8);
  std::string out = slurp(dir.file("stdout.txt"));
  EXPECT_NE(out.find("| S   ETST @  0 #M        0 #B        0 Q25213 L5\n"), std::string::npos) << out;
  EXPECT_NE(out.find("| COM1: "), std::string::npos);
  EXPECT_EQ(out.find("\x1b"), std::string::npos) << "no escape sequences when not a terminal";
  dev = device({{LOZE, 0}});
  EXPECT_EQ(run({"/devf" + dev, "/cmdS", "/tabETST", "/tid0"}), 8);
  EXPECT_EQ(slurp(dir.file("stdout.txt")), "") << "LOZE 0 shows nothing";
}

TEST_F(Run, PasswordNeverReachesAnyLog) {
  std::string dev = device({{LOZE, 0}, {PASS, 1}}, nullptr, "Geheim-PTXT-42");
  env["TESTMODE"] = "9";
  EXPECT_EQ(run({"/devf" + dev, "/cmdI", "/trcm3"}), 8);
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
    if (!e.is_regular_file() || e.path() == dev) continue;
    ++files;
    EXPECT_EQ(slurp(e.path().string()).find("Geheim-PTXT-42"), std::string::npos) << e.path();
  }
  EXPECT_GE(files, 3u);
  EXPECT_NE(slurp(init() + "/stderr.log").find("PTXT: "), std::string::npos);
}

class Breaks : public Run, public ::testing::WithParamInterface<int> {};

// The device lock of another process makes the run wait; a break during the wait ends it.
TEST_P(Breaks, SignalEndsTheRunThroughTheExitRoutine) {
  std::string dev = device({{LOZE, 0}, {MTMO, 4}, {RCMD, 3}});
  spit(init() + "/dwu_lock.0", "1 device locked");
  env["DWU_LOCK"] = "1";
  env["TESTMODE"] = "9";
  pid_t pid = start({"/devf" + dev, "/cmdS", "/tabETST", "/tid0"});
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (slurp(init() + "/stderr.log").find("device locked by ppid") == std::string::npos &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  auto sent = std::chrono::steady_clock::now();
  ::kill(pid, GetParam());
  EXPECT_EQ(wait_for(pid), 6) << "Terminate by signal";
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(5)) << "not after the whole wait";
  std::string e = errfile();
  EXPECT_NE(e.find(" BREAK-SIGNAL  Abbruch durch Anwender"), std::string::npos) << e;
  EXPECT_NE(e.find("Q25128 L4"), std::string::npos);
  std::string b = slurp(log() + "/dwu_bat.log");
  EXPECT_NE(b.find("DeDoz  END<<<"), std::string::npos) << "logs closed";
  EXPECT_NE(slurp(init() + "/stderr.log").find("dwu_dbgtst_close: end"), std::string::npos);
  EXPECT_EQ(slurp(init() + "/dwu_lock.0"), "1 device locked") << "another's lock is left alone";
}

INSTANTIATE_TEST_SUITE_P(Signals, Breaks, ::testing::Values(SIGINT, SIGQUIT, SIGHUP, SIGTERM));

// A device that takes the connection and never answers: the run waits for its answer, and a
// break ends that wait at once instead of after the device's time-outs.
TEST_F(Run, BreakDuringATcpWait) {
  uint16_t port = 0;
  const int listener = dwutest::loopback_listener(1, &port);
  ASSERT_GE(listener, 0);
  std::string dev = device({{LOZE, 0}, {RCMD, 0}}, "127.0.0.1");
  TabHandle* d = tf_open(dev.c_str());
  ASSERT_NE(d, nullptr);
  tf_goto(d, 1);
  tf_putint(d, "PROT", 1);  // text telegrams
  tf_putint(d, "MOST", 4);  // over TCP
  tf_putlong(d, "BASE", port);
  tf_close(d);
  env["TESTMODE"] = "9";
  pid_t pid = start({"/devf" + dev, "/cmdH", "/tabARTI", "/tid0", "/datf" + dir.file("arti")});
  pollfd p{listener, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 20000), 1) << "the run connects";
  int peer = ::accept(listener, nullptr, nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the run waits for the answer
  const auto sent = std::chrono::steady_clock::now();
  ::kill(pid, SIGINT);
  EXPECT_EQ(wait_for(pid), 6);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(3)) << "not after the time-outs";
  EXPECT_NE(errfile().find("Q25128"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.file("arti.tmp")));
  ::close(peer);
  ::close(listener);
}

TEST_F(Run, BreakSwitchedOffIgnoresCtrlC) {
  std::string dev = device({{LOZE, 0}, {MTMO, 1}, {RCMD, 0}});
  spit(init() + "/dwu_lock.0", "1 device locked");
  env["DWU_LOCK"] = "1";
  env["DWU_BREAK"] = "0";
  env["TESTMODE"] = "5";
  pid_t pid = start({"/devf" + dev, "/cmdS", "/tabETST", "/tid0"});
  while (slurp(init() + "/stderr.log").find("device locked by ppid") == std::string::npos)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::kill(pid, SIGINT);
  EXPECT_EQ(wait_for(pid), 8) << "the run goes on to its own end (lock refused, interface error)";
  EXPECT_NE(errfile().find("Q25084"), std::string::npos);
}

TEST_F(Run, DebugLineLimitEndsWith98AndStillClosesTheLogs) {
  std::string dev = device({{LOZE, 0}, {MTMO, 0}, {RCMD, 0}});
  spit(init() + "/dwu_lock.0", "1 device locked");
  env["DWU_LOCK"] = "1";
  env["TESTMODE"] = "9";
  env["DWU_DBGL"] = "100000";
  ASSERT_EQ(run({"/devf" + dev, "/cmdS", "/tabETST", "/tid0"}), 8);
  // Debug lines (not the log lines copied into the debug file) up to the first lock try.
  std::string d = slurp(init() + "/stderr.log");
  size_t upto = d.find("device locked by ppid");
  ASSERT_NE(upto, std::string::npos);
  auto count = [](const std::string& s) {
    size_t n = 0, at = 0;
    while (at < s.size()) {
      size_t end = s.find('\n', at);
      if (end == std::string::npos) end = s.size();
      std::string line = s.substr(at, end - at);
      if (line.size() > 1 && line.find(" | ") != 17) ++n;
      at = end + 1;
    }
    return n;
  };
  size_t before = count(d.substr(0, upto));
  fs::remove(init() + "/stderr.log");
  fs::remove(log() + "/dwu_bat.log");
  dev = device({{LOZE, 0}, {MTMO, 0}, {RCMD, 50}});
  env["DWU_DBGL"] = std::to_string(before + 3);
  EXPECT_EQ(run({"/devf" + dev, "/cmdS", "/tabETST", "/tid0"}), 98);
  d = slurp(init() + "/stderr.log");
  EXPECT_EQ(count(d), before + 4) << "DWU_DBGL + 1 lines";
  EXPECT_NE(slurp(log() + "/dwu_bat.log").find("DeDoz  END<<<"), std::string::npos) << "logs closed";
}

}  // namespace
