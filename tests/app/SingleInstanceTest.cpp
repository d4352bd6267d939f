// One instance per user: a later start hands its command line to the first and ends only
// when the first took it; the socket is the user's alone; a request nobody takes is kept.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "app/SingleInstance.h"
#include "tests/support/TempDir.h"

namespace {

using qel::CSingleInstance;

class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override { setenv(qel::kRuntimeFolderVariable, dir.str().c_str(), 1); }
  void TearDown() override { unsetenv(qel::kRuntimeFolderVariable); }
  qeltest::TempDir dir;
};

TEST_F(SingleInstance, SecondStartHandsItsLineToTheFirst) {
  CSingleInstance first;
  ASSERT_FALSE(first.HandOffOrListen({}));
  ASSERT_TRUE(first.IsListening());
  struct stat st{};
  ASSERT_EQ(stat(CSingleInstance::SocketPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((dir.str() + "/qelstudio").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // The first takes requests while the second waits for its answer.
  bool handed = false;
  std::thread second([&] {
    CSingleInstance s;
    handed = s.HandOffOrListen({"/IMPVY", "shop@l1.txt", "ä b.qel", ""});
  });
  std::vector<std::vector<std::string>> got;
  for (int i = 0; i < 400 && got.empty(); ++i) {
    got = first.TakeRequests();
    if (got.empty()) usleep(5000);
  }
  second.join();
  EXPECT_TRUE(handed);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (std::vector<std::string>{"/IMPVY", "shop@l1.txt", "ä b.qel", ""}));
}

TEST_F(SingleInstance, NobodyTakesTheRequestSoTheStartRunsItself) {
  // A first instance that listens but never answers (hangs): the second runs on its own.
  CSingleInstance first;
  ASSERT_FALSE(first.HandOffOrListen({}));
  CSingleInstance second;
  EXPECT_FALSE(second.HandOffOrListen({"x.qel"}, 100));
  EXPECT_FALSE(second.IsListening());
}

TEST_F(SingleInstance, SocketLeftBehindIsTakenOver) {
  {
    CSingleInstance ended;
    ASSERT_FALSE(ended.HandOffOrListen({}));
  }
  // A stale socket file of a crashed run: bind a socket and close it without unlinking.
  const std::string path = CSingleInstance::SocketPath();
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
  CSingleInstance next;
  EXPECT_FALSE(next.HandOffOrListen({}, 200));
  EXPECT_TRUE(next.IsListening());
}

TEST_F(SingleInstance, FolderOpenToOthersIsClosed) {
  const std::string folder = dir.str() + "/qelstudio";
  ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
  chmod(folder.c_str(), 0777);
  CSingleInstance first;
  first.HandOffOrListen({});
  struct stat st{};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SingleInstance, MissingRuntimeFolderIsMadeForUsAlone) {
  const std::string base = dir.str() + "/not-yet";
  setenv(qel::kRuntimeFolderVariable, base.c_str(), 1);
  CSingleInstance first;
  EXPECT_FALSE(first.HandOffOrListen({}));
  EXPECT_TRUE(first.IsListening());
  struct stat st{};
  ASSERT_EQ(stat(base.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(ArgumentWire, RoundTripAndRefusals) {
  std::vector<std::string> args{"a", "", "/PRINT", "P 1"}, back;
  ASSERT_TRUE(qel::DecodeArguments(qel::EncodeArguments(args), back));
  EXPECT_EQ(back, args);
  ASSERT_TRUE(qel::DecodeArguments(qel::EncodeArguments({}), back));
  EXPECT_TRUE(back.empty());
  EXPECT_FALSE(qel::DecodeArguments("GARBAGE\na", back));
  EXPECT_FALSE(qel::DecodeArguments(std::string("QELARGS 1\na"), back));  // cut short
}

}  // namespace
