// The device and information clients and their jobs against the server stand-in.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/util/Challenge.h"
#include "exchange/nux/NuxCommunication.h"
#include "exchange/nux/NuxThread.h"
#include "NuxServerFixture.h"
#include "foundation/TextConv.h"

using qel::CNuxThread;
using qel::TYNuxJob;
using qeltest::NuxTest;

namespace {

const char kDevices[] =
    "[device Vy1]\ncategory=2\nstate=0\ndevtype=VY 8000\nversion=9.4\n"
    "[device Vy2]\ncategory=2\nversion=9,40\n"
    "[device Late]\npending=1\nlate=50\n"
    "[device Stuck]\npending=1\nlate=-1\nwaitcap=50\n"
    "[device SlowReply]\nreceivepending=2\n"
    "[device Stray]\nreceivefail=1\n"
    "[device Broken]\nfail=A!EL\n"
    "[device Slow]\ndelay=100\n";

// The records a device holds, read back through a query.
std::vector<std::string> Query(const std::u16string& device, const std::u16string& command,
                               const std::u16string& data = u"") {
  CNuxThread t;
  t.AddJob(command, data, u"", 0);
  EXPECT_TRUE(t.Run(device, nullptr));
  std::vector<TYNuxJob*> jobs;
  t.GetJobs(jobs);
  std::vector<std::string> out;
  std::u16string c, d;
  jobs[0]->reply.ResetCursor();
  while (jobs[0]->reply.Next(&c, &d)) out.push_back(qel::Utf16ToUtf8(c + u" " + d));
  return out;
}

struct Page : qel::INuxProgressPage {
  std::vector<std::u16string> log;
  int steps = 0;
  void AddLog(const std::u16string* t1, const std::u16string*, const std::u16string*) override {
    log.push_back(t1 ? *t1 : u"");
  }
  void StepCurrent() override { ++steps; }
  void ShowLog() override {}
};

}  // namespace

TEST_F(NuxTest, SocketIsPrivateToItsUser) {
  StartServer(kDevices);
  struct stat st{};
  ASSERT_EQ(::stat(server_.path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, ::getuid());
  if (::geteuid() != 0) GTEST_SKIP() << "another user is needed to try the socket as one";
  // A process of another user is refused by the socket's mode alone: the folder lets it
  // pass for this test.
  ASSERT_EQ(::chmod(dir_.str().c_str(), 0711), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    ::_exit(qel::NuxConnect(server_.path()) < 0 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::chmod(dir_.str().c_str(), 0700);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(NuxTest, OpensOnlyWithTheRightChallengeAnswer) {
  StartServer(kDevices);
  {
    qel::CNuxCommunication comm;
    std::u16string error;
    ASSERT_TRUE(comm.Create(nullptr));
    EXPECT_TRUE(comm.OpenDevice(u"Vy1", nullptr, error));
    EXPECT_TRUE(comm.OpenDevice(u"Vy1", nullptr, error));  // already open: nothing called
    EXPECT_EQ(comm.GetOpenCount(), 1);
    EXPECT_TRUE(comm.CloseDevice(nullptr, error));
    EXPECT_TRUE(comm.CloseDevice(nullptr, error));
  }
  // Other settings on our side only: the server refuses the answer, the device is closed.
  GofChallengeParams other = GofChallengeMadeUpDefaults();
  other.multiplier += 2;
  ASSERT_EQ(GofChallengeSetParams(&other), 0);
  qel::CNuxCommunication comm;
  std::u16string error;
  ASSERT_TRUE(comm.Create(nullptr));
  EXPECT_FALSE(comm.OpenDevice(u"Vy1", nullptr, error));
  EXPECT_EQ(comm.GetOpenCount(), 0);
  EXPECT_TRUE(messages_.empty());  // a refused answer has no message of its own
  const GofChallengeParams defaults = GofChallengeMadeUpDefaults();
  GofChallengeSetParams(&defaults);
  // A command without an accepted answer is refused by the server.
  EXPECT_FALSE(comm.Send(u"A!LV01|LX02", u"", nullptr, nullptr, error));
  EXPECT_EQ(error.rfind(u"Fehler 2 (0xfffffffe), ", 0), 0u);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.caption(0), "Halvorn Communication Tool");
}

TEST_F(NuxTest, SendsLabelFontAndLogoAndReadsThemBack) {
  StartServer(kDevices);
  CNuxThread t;
  t.AddJob(u"A!LV01|EL00|ET01|LX02\n", u"3|Apfel\n", u"label", 0xF003);
  t.AddJob(u"A!SV10|SL10|ST10|LX02", u"1179602516|block1", u"", 0xF005);
  t.AddJob(u"A!SV10|SL10|ST10|LX02", u"1179602516|block2", u"", 0xF005);
  t.AddJob(u"A!EV11|EL13|EL18|EL19|LX02", u"60|0|128", u"", 0xF005);
  t.AddJob(u"A!EV10|EL12|EL10|EL11|EW10|ET01|ET00|LX02", u"5|8|8|0|Logo|data", u"", 0xF004);
  Page page;
  ASSERT_TRUE(t.Run(u"Vy1", &page));
  EXPECT_EQ(page.steps, 5);
  std::vector<TYNuxJob*> jobs;
  t.GetJobs(jobs);
  ASSERT_EQ(jobs.size(), 5u);
  EXPECT_EQ(jobs[0]->tag, 0xF003u);
  EXPECT_EQ(jobs[4]->tag, 0xF004u);
  EXPECT_EQ(jobs[0]->reply.GetCount(), 0);  // a store answers without reply

  EXPECT_EQ(Query(u"Vy1", u"A?LV01"), std::vector<std::string>{"A!LV01|EL00|ET01|LX02 3|Apfel"});
  EXPECT_EQ(Query(u"Vy1", u"A?EV11|EL13|LX02", u"60"),
            (std::vector<std::string>{"A!SV10|SL10|ST10|LX02 1179602516|block1",
                                      "A!SV10|SL10|ST10|LX02 1179602516|block2",
                                      "A!EV11|EL13|EL18|EL19|LX02 60|0|128"}));
  EXPECT_EQ(Query(u"Vy1", u"A?EV10|EL12|LX02", u"5").size(), 1u);
  EXPECT_TRUE(Query(u"Vy1", u"A?EV10|EL12|LX02", u"6").empty());
}

TEST_F(NuxTest, PendingAndLateAnswers) {
  StartServer(kDevices);
  struct Case {
    const char16_t* device;
    bool ok;
  };
  // Late: the wait completes and the command is not sent again. Stuck: still pending after
  // the wait, given up and sent once more. SlowReply: the replies come after two pending
  // receives. Stray: a failed receive brings no reply.
  for (const Case& c : {Case{u"Late", true}, Case{u"Stuck", true}}) {
    CNuxThread t;
    t.AddJob(u"A!LV01|EL00|LX02", u"7", u"", 0);
    EXPECT_EQ(t.Run(c.device, nullptr), c.ok) << qel::Utf16ToUtf8(c.device);
    EXPECT_EQ(Query(c.device, u"A?LV01").size(), 1u) << qel::Utf16ToUtf8(c.device);
  }
  qel::CNuxCommunication comm;
  std::u16string error;
  ASSERT_TRUE(comm.Create(nullptr));
  ASSERT_TRUE(comm.OpenDevice(u"SlowReply", nullptr, error));
  EXPECT_TRUE(comm.Send(u"A?WT0C", u"@00", nullptr, nullptr, error));
  qel::CVyNetCommands replies;
  EXPECT_TRUE(comm.Send(u"A?WT0C", u"@00", &replies, nullptr, error));
  EXPECT_EQ(replies.GetCount(), 1);
  comm.Release(nullptr);

  ASSERT_TRUE(comm.Create(nullptr));
  ASSERT_TRUE(comm.OpenDevice(u"Stray", nullptr, error));
  replies.RemoveAll();
  EXPECT_FALSE(comm.Send(u"A?WT0C", u"@00", &replies, nullptr, error));
  EXPECT_EQ(replies.GetCount(), 0);
}

TEST_F(NuxTest, FailedCommandStopsTheRun) {
  StartServer(kDevices);
  CNuxThread t;
  t.AddJob(u"A!LV01|EL00|LX02", u"1", u"eins", 0);
  t.AddJob(u"A!EL01|LX02", u"2", u"zwei", 0);
  t.AddJob(u"A!LV01|EL00|LX02", u"3", u"drei", 0);
  Page page;
  EXPECT_FALSE(t.Run(u"Broken", &page));
  EXPECT_EQ(t.GetSendStatus(), qel::kNuxJobCommandFailed);
  EXPECT_EQ(page.steps, 2);
  ASSERT_FALSE(page.log.empty());
  EXPECT_EQ(page.log.back(), u"Abbruch...");
  EXPECT_EQ(Query(u"Broken", u"A?LV01").size(), 1u);  // the third was not sent
}

TEST_F(NuxTest, EmptyRunOpensAndClosesAndUnknownDeviceFails) {
  StartServer(kDevices);
  CNuxThread t;
  EXPECT_TRUE(t.Run(u"Vy1", nullptr));
  t.AddJob(u"A!LV01|LX02", u"", u"", 0);
  EXPECT_FALSE(t.Run(u"Nowhere", nullptr));
  EXPECT_EQ(t.GetSendStatus(), qel::kNuxJobOpenFailed);
}

TEST_F(NuxTest, ServerNotReachable) {
  CNuxThread t;
  t.AddJob(u"A!LV01|LX02", u"", u"", 0);
  EXPECT_FALSE(t.Run(u"Vy1", nullptr));
  EXPECT_EQ(t.GetSendStatus(), qel::kNuxJobCreateFailed);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.text(0).rfind("NUXCommunication nicht erreichbar (Error: 0x800706ba).", 0), 0u);
  // An information run that cannot reach the server fails rather than answering nothing.
  CNuxThread info;
  info.AddJob(u"GetDevice", u"", u"", 0);
  EXPECT_FALSE(info.Run(u"nuxinfo", nullptr));
}

TEST_F(NuxTest, ServerDyingMidRunEndsTheRun) {
  StartServer(kDevices, {"--die-after", "8"});
  CNuxThread t;
  for (int i = 0; i < 10; ++i) t.AddJob(u"A!LV01|EL00|LX02", qel::U16(std::to_string(i)), u"", 0);
  EXPECT_FALSE(t.Run(u"Vy1", nullptr));
  EXPECT_EQ(t.GetSendStatus(), qel::kNuxJobCommandFailed);
  EXPECT_FALSE(messages_.empty());  // the lost connection was reported
}

TEST_F(NuxTest, CancelDuringASendLeavesOnlyWholeCommands) {
  StartServer(kDevices);
  CNuxThread t;
  for (int i = 0; i < 30; ++i) t.AddJob(u"A!LV01|EL00|LX02", qel::U16(std::to_string(i)), u"", 0);
  std::atomic<int> sent{0};
  t.SetStepHook([&](int n) { sent = n; });
  std::thread canceller([&] {
    while (sent < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    t.Cancel();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(t.Run(u"Slow", nullptr));
  const auto took = std::chrono::steady_clock::now() - start;
  canceller.join();
  EXPECT_EQ(t.GetSendStatus(), qel::kNuxJobCancelled);
  EXPECT_LT(took, std::chrono::milliseconds(qel::kNuxWorkerEndMs + 2000));
  // Every command the device holds is one that was sent whole, in order.
  const auto stored = Query(u"Slow", u"A?LV01");
  ASSERT_GE(stored.size(), 2u);
  ASSERT_LT(stored.size(), 30u);
  for (std::size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(stored[i], "A!LV01|EL00|LX02 " + std::to_string(i));
}

TEST_F(NuxTest, TwoClientsAtOnce) {
  StartServer(kDevices);
  auto send = [](const std::u16string& device, int count, bool* ok) {
    CNuxThread t;
    for (int i = 0; i < count; ++i) t.AddJob(u"A!LV01|EL00|LX02", qel::U16(std::to_string(i)), u"", 0);
    *ok = t.Run(device, nullptr);
  };
  bool ok1 = false, ok2 = false;
  std::thread a(send, u"Vy1", 20, &ok1);
  std::thread b(send, u"Vy2", 20, &ok2);
  a.join();
  b.join();
  EXPECT_TRUE(ok1);
  EXPECT_TRUE(ok2);
  EXPECT_EQ(Query(u"Vy1", u"A?LV01").size(), 20u);
  EXPECT_EQ(Query(u"Vy2", u"A?LV01").size(), 20u);
}

TEST_F(NuxTest, InformationRunJobList) {
  StartServer(std::string(kDevices) + "[kib KIB ALL SYSTEMS]\nKEY=S1/S2\n");
  CNuxThread t;
  t.AddJob(u"GETDEVICE", u"", u"", 11);
  t.AddJob(u"GetKib", u"KIB ALL SYSTEMS", u"", 12);
  t.AddJob(u"Other", u"", u"", 13);
  ASSERT_TRUE(t.Run(u"nuxinfo", nullptr));
  std::vector<TYNuxJob*> jobs;
  t.GetJobs(jobs);
  ASSERT_EQ(jobs.size(), 3u);
  std::u16string c, d;
  jobs[0]->reply.ResetCursor();
  jobs[1]->reply.ResetCursor();
  ASSERT_TRUE(jobs[0]->reply.Next(&c, &d));
  EXPECT_EQ(c, u"GetDevice");
  EXPECT_NE(d.find(u"SECT01|Vy1|PARA02|NAME|Vy1"), std::u16string::npos);
  ASSERT_TRUE(jobs[1]->reply.Next(&c, &d));
  EXPECT_EQ(d, u"SECT01|KIB ALL SYSTEMS|PARA02|KEY|S1/S2");
  EXPECT_EQ(jobs[2]->reply.GetCount(), 0);
  EXPECT_EQ(jobs[2]->tag, 13u);
  t.ClearJobs();
  EXPECT_EQ(t.GetJobCount(), 0);
}
