// The dispatcher: the device lock between processes, release of a lock, files opened without
// following links, repetition and resumption over a broken connection, the identity fetch.
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

#include "DwuSpawn.h"
#include "TelFixture.h"
#include "tools/simdevice/SimTcpText.h"
#include "transfer/DwuModem.h"
#include "transfer/TransHead.h"

namespace {

using dwutest::read_table;
using dwutest::slurp;
using dwutest::spit;
namespace fs = std::filesystem;

class Dispatch : public dwutest::TelTest {
 protected:
  std::string lockfile() { return dir.file("init/dwu_lock.0"); }
  void locking() {
    dwu_run.lock = 1;
    dwu_settext(dwu_run.initdir, sizeof dwu_run.initdir, dir.file("init").c_str());
  }
};

// A process that lives while the test needs it.
pid_t sleeper() {
  pid_t pid = -1;
  const char* argv[] = {"/bin/sleep", "30", nullptr};
  posix_spawn(&pid, "/bin/sleep", nullptr, nullptr, const_cast<char* const*>(argv), environ);
  return pid;
}
void end(pid_t pid) {
  ::kill(pid, SIGKILL);
  int st;
  ::waitpid(pid, &st, 0);
}

TEST_F(Dispatch, LockOfARunningProcessExcludes) {
  device();
  locking();
  dwu_conf._modem_tmo = 0;
  pid_t other = sleeper();
  spit(lockfile(), std::to_string(other) + " device locked");
  EXPECT_EQ(dwu_dlock(), 25084);
  EXPECT_EQ(dwu_open(), 25084);
  EXPECT_EQ(dwu_dunlock(), 25084) << "U leaves a lock of a running process alone";
  EXPECT_TRUE(fs::exists(lockfile()));
  end(other);
  // The holder has gone: its lock counts for nothing.
  EXPECT_EQ(dwu_dlock(), 0);
  EXPECT_EQ(slurp(lockfile()), std::to_string(::getpid()) + " device locked");
  EXPECT_EQ(dwu_dunlock(), 0);
  EXPECT_FALSE(fs::exists(lockfile()));
  spit(lockfile(), "garbage");
  EXPECT_EQ(dwu_dunlock(), 0) << "a lock without a holder is released";
  EXPECT_FALSE(fs::exists(lockfile()));
}

TEST_F(Dispatch, LockFileThroughALinkIsRefused) {
  device();
  locking();
  spit(dir.file("victim"), "keep");
  fs::create_symlink(dir.file("victim"), lockfile());
  EXPECT_EQ(dwu_dlock(), 25133);
  EXPECT_EQ(slurp(dir.file("victim")), "keep");
  fs::remove(lockfile());
  fs::create_symlink(dir.file("nothing-here"), lockfile());
  EXPECT_EQ(dwu_dlock(), 25133) << "a dangling link is not followed to create a file";
  EXPECT_FALSE(fs::exists(dir.file("nothing-here")));
}

TEST_F(Dispatch, TwoProcessesForOneDevice) {
  device();
  dev->setTable("ARTI", sim::sim_sample_table(5));
  // The lock as the first process holds it during its transfer; the second dwuwin run for
  // the same device gives up with "device locked".
  locking();
  ASSERT_EQ(dwu_dlock(), 0);
  std::map<std::string, std::string> env{{"DWU_INIT", dir.file("init")}, {"DWU_LOG", dir.str()},
                                         {"DWU_LOCK", "1"}, {"DWU_RCMD", "0"}};
  DeviceRecord rec{};
  dwu_filldev(dir.file("dev").c_str(), &rec);
  TabHandle* d = tf_open(dir.file("dev").c_str());
  ASSERT_NE(d, nullptr);
  tf_goto(d, 1);
  tf_putint(d, "MTMO", 0);  // no pause between lock tries
  tf_close(d);
  std::vector<std::string> args{"/devfdev", "/host" + line.slavePath(), "/cmdH", "/tabARTI", "/tid0", "/datfarti"};
  int code = dwutest::dwuwin_run(dir.str(), env, args, dir.file("out.txt"), 60000);
  EXPECT_EQ(code, 8);
  EXPECT_NE(slurp(dir.file("dwu_err.log")).find(">EDV_HDLC Device locked"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.file("arti")));
  EXPECT_EQ(dwu_dunlock(), 0);
  // Once the lock is free the same run goes through.
  code = dwutest::dwuwin_run(dir.str(), env, args, dir.file("out.txt"), 60000);
  EXPECT_EQ(code, 0) << slurp(dir.file("out.txt"));
  EXPECT_FALSE(fs::exists(lockfile()));
  EXPECT_EQ(read_table(dir.file("arti"), sim::sim_sample_table(5).fields).size(), 5u);
}

// A fetch that never waits long still answers a break between two reads: the run ends with
// the break's exit code and takes its unfinished data file with it.
TEST_F(Dispatch, BreakDuringAFastFetchOverAPty) {
  device();
  dev->setTable("ARTI", sim::sim_sample_table(3000));
  std::map<std::string, std::string> env{{"DWU_INIT", dir.file("init")}, {"DWU_LOG", dir.str()},
                                         {"DWU_RCMD", "0"}};
  DeviceRecord rec{};
  dwu_filldev(dir.file("dev").c_str(), &rec);
  std::vector<std::string> args{"/devfdev", "/host" + line.slavePath(), "/cmdH", "/tabARTI", "/tid0", "/datfarti"};
  pid_t pid = dwutest::dwuwin_start(dir.str(), env, args, dir.file("out.txt"));
  ASSERT_GT(pid, 0);
  auto temporary = [&] {
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().rfind("arti.", 0) == 0) return true;
    return false;
  };
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!temporary() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(temporary()) << "the fetch has begun";
  const auto sent = std::chrono::steady_clock::now();
  ::kill(pid, SIGINT);
  EXPECT_EQ(dwutest::dwuwin_wait(pid, 20000), 6) << slurp(dir.file("out.txt"));
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(3));
  EXPECT_FALSE(temporary()) << "no temporary data file and no marker file are left";
  EXPECT_FALSE(fs::exists(dir.file("arti")));
  EXPECT_NE(slurp(dir.file("dwu_err.log")).find("Q25128"), std::string::npos);
}

TEST_F(Dispatch, StateFileThroughALinkIsNotRead) {
  device();
  dev->setTable("ARTI", sim::sim_sample_table(2));
  fs::create_symlink(dir.file("elsewhere"), dir.file("init/dwuinit.0"));
  spit(dir.file("elsewhere"), std::string(2946, '\1'));
  TransferJob j = job('H', "ARTI", "arti");
  EXPECT_EQ(dwu_tcm(&j, &g_device), 25156);
}

TEST_F(Dispatch, PingRefusesOptionsAndLinkedLog) {
  const char* saved = dwu_ping_program;
  dwu_ping_program = "/bin/echo";
  EXPECT_EQ(dwu_ping("-f", 128), -1);
  EXPECT_FALSE(fs::exists(dir.file("ping.log")));
  spit(dir.file("target"), "keep");
  fs::create_symlink(dir.file("target"), dir.file("ping.log"));
  dwu_ping("127.0.0.1", 128);
  EXPECT_EQ(slurp(dir.file("target")), "keep");
  fs::remove(dir.file("ping.log"));
  EXPECT_EQ(dwu_ping("127.0.0.1", 128), 0);
  EXPECT_NE(slurp(dir.file("ping.log")).find("-- 127.0.0.1"), std::string::npos);
  dwu_ping_program = saved;
}

TEST_F(Dispatch, TableNameIsCheckedBeforeItNamesAFile) {
  device();
  dev->setTable("../q9", sim::sim_sample_table(2));
  connect();
  TransferJob j = job('H', "../q9", "");
  EXPECT_EQ(dwu_trans(&j), 3);
  EXPECT_EQ(j._E_Status, 25095);
  EXPECT_FALSE(fs::exists(dir.path().parent_path() / "q9"));
}

TEST_F(Dispatch, RepeatedBlockSteppedBackToItsOffset) {
  device();
  // Texts that end early make records of different lengths.
  sim::SimTable t = sim::sim_qo_tables()["LOST"];
  for (int i = 0; i < 8; ++i) {
    sim::SimRecord r = t.records[0];
    r[0].num = 100 + i;
    r[1].text = std::string(static_cast<size_t>(3 + 11 * i), 'a' + static_cast<char>(i));
    t.records.push_back(r);
  }
  t.records.erase(t.records.begin(), t.records.begin() + 2);
  dev->setTable("LOST", t);
  connect();
  TransferJob f = job('H', "LOST", "lost");
  f.append = true;
  dev->breakAfterBlocks(4, 0);
  EXPECT_GE(dwu_trans(&f), 2);
  ASSERT_EQ(read_table(dir.file("lost"), t.fields).size(), 4u) << "the blocks before the break are kept";
  // The device asks for its fourth data block (block 5) again, then sends from there.
  dev->setError("LOST", sim::SimErrorAnswer{52050, 1, "Block wiederholen", 5});
  TransferJob g = job('H', "LOST", "lost");
  g.append = true;
  dwu_trans(&g);
  EXPECT_EQ(g._E_Status, 52050);
  dev->clearError("LOST");
  dev->resumeFetchAt(5);
  TransferJob h = job('H', "LOST", "lost");
  h.append = true;
  EXPECT_EQ(dwu_trans(&h), 0) << h._E_Status;
  auto got = read_table(dir.file("lost"), t.fields);
  ASSERT_EQ(got.size(), t.records.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i] == t.records[i]) << i;
  std::string file = slurp(dir.file("lost"));
  EXPECT_EQ(static_cast<uint8_t>(file[2942]), t.records.size()) << "the header's record count";
}

TEST_F(Dispatch, SendResumesAfterABrokenConnection) {
  device();
  sim::SimTable t = sim::sim_sample_table(12);
  dev->setTable("ARTI", t);
  sim::SimTable e;
  e.fields = t.fields;
  dev->setTable("COPY", e);
  connect();
  TransferJob f = job('H', "ARTI", "arti");
  ASSERT_EQ(dwu_trans(&f), 0);
  dwu_close();
  dwu_release(1);
  g_device.RCMD = 1;
  g_device.TOUT = 300;
  dwu_ipar(&g_device);
  dev->breakAfterBlocks(5, 1500);
  TransferJob s = job('S', "COPY", "arti");
  EXPECT_EQ(dwu_tcm(&s, &g_device), 0) << s._E_Status;
  sim::SimTable got = dev->table("COPY");
  ASSERT_EQ(got.records.size(), t.records.size());
  for (size_t i = 0; i < got.records.size(); ++i) EXPECT_TRUE(got.records[i] == t.records[i]) << i;
  int sends = 0;
  for (const std::string& r : dev->requests()) sends += r == "S COPY  ";
  EXPECT_EQ(sends, 2);
}

TEST_F(Dispatch, InitWithAFailingIdentityFetchFails) {
  device();
  g_device.RCMD = 0;
  dwu_ipar(&g_device);
  dev->setError("PROG", sim::SimErrorAnswer{52003, 4, "keine Kennung"});
  TransferJob i{};
  i.letter = 'I';
  dwu_settext(i.table, sizeof i.table, "INIT");
  EXPECT_NE(dwu_tcm(&i, &g_device), 0);
  EXPECT_FALSE(fs::exists(dir.file("init/dwuinit.0")));
  dev->clearError("PROG");
  TransferJob k{};
  k.letter = 'I';
  dwu_settext(k.table, sizeof k.table, "INIT");
  EXPECT_EQ(dwu_tcm(&k, &g_device), 0);
  EXPECT_TRUE(fs::exists(dir.file("init/dwuinit.0")));
}

}  // namespace

namespace {

// TCP text devices are reached (the line opens) but table steps over them are refused with
// a clear result: nothing is written.
TEST_F(Dispatch, TcpTextFetchThroughTheDispatcher) {
  SimTcpText tcp;
  sim::SimTable t;
  t.fields = {{"ARNU", 6, 6, 0, 999999, 1, 1}, {"NAME", 1, 11, 0, 0, 0, 1}};
  for (int i = 1; i <= 3; ++i) t.records.push_back({sim::SimValue{i, ""}, sim::SimValue{0, "n@" + std::to_string(i)}});
  tcp.setTable("ARTI", t);
  dwu_init();
  dwu_devdefaults(&g_device);
  dwu_settext(g_device.DEVI, sizeof g_device.DEVI, "127.0.0.1");
  dwu_devtcp(&g_device);
  g_device.BASE = tcp.port();
  g_device.RCMD = 0;
  g_device.MTMO = 0;
  g_device.TOUT = 500;
  g_device.IAKT[0] = ' ';
  dwu_ipar(&g_device);
  TransferJob j = job('H', "ARTI", "arti");
  EXPECT_EQ(dwu_tcm(&j, &g_device), 0) << j._E_Status;
  EXPECT_EQ(j.done, 3u);
  EXPECT_TRUE(fs::exists(dir.file("arti")));
  int first = tcp.connections();
  EXPECT_GE(first, 1);
  TransferJob again = job('H', "ARTI", "arti");
  EXPECT_EQ(dwu_tcm(&again, &g_device), 0) << again._E_Status;
  EXPECT_GT(tcp.connections(), first) << "a second run connects anew";
}

}  // namespace
