// Two real processes write the same hive at once; both keep every value they wrote.
// The processes are this test program itself, started again with QEL_REGTEST_ROLE set: a
// static object below then does the child's work and ends the process before main runs.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/RegistryStore.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

using namespace plat;

constexpr const char* kRoleEnv = "QEL_REGTEST_ROLE";
constexpr const char* kGoFdEnv = "QEL_REGTEST_GO_FD";
constexpr int kWrites = 150;
constexpr const char* kKey = "SOFTWARE\\HALVORN\\Race";

// Blocks until the parent closes its end of the start pipe, so that all children begin together.
void WaitForStart() {
  const char* fd = std::getenv(kGoFdEnv);
  if (!fd) return;
  char c;
  while (::read(std::atoi(fd), &c, 1) < 0 && errno == EINTR) {
  }
}

int RunWriter(const std::string& prefix) {
  RegStore store(RegRoot::kCurrentUser);
  WaitForStart();
  for (int i = 0; i < kWrites; ++i) {
    if (store.SetValue(kKey, RegValue::Dword(prefix + std::to_string(i), i)) != RegStatus::kOk)
      return 10;
    if (store.SetValue(std::string(kKey) + "\\" + prefix, RegValue::Text("Last", kRegSz,
                                                                          std::to_string(i))) !=
        RegStatus::kOk)
      return 11;
    if (i % 10 == 0) {
      std::string scratch = std::string(kKey) + "\\Scratch-" + prefix + "\\Sub";
      if (store.CreateKey(scratch) != RegStatus::kOk) return 12;
      if (store.DeleteKey(std::string(kKey) + "\\Scratch-" + prefix) != RegStatus::kOk) return 13;
    }
  }
  return 0;
}

int RunReader() {
  RegStore store(RegRoot::kCurrentUser);
  WaitForStart();
  for (int i = 0; i < 300; ++i) {
    RegHive hive;
    if (store.Load(hive) != RegStatus::kOk) return 20;
  }
  return 0;
}

struct ChildEntry {
  ChildEntry() {
    const char* role = std::getenv(kRoleEnv);
    if (!role) return;
    std::string r = role;
    _exit(r == "reader" ? RunReader() : RunWriter(r));
  }
} g_childEntry;

pid_t Spawn(const std::string& role, int goFd) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "QEL_REGTEST_", 12) != 0) env.emplace_back(*e);
  }
  env.push_back(std::string(kRoleEnv) + "=" + role);
  env.push_back(std::string(kGoFdEnv) + "=" + std::to_string(goFd));
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  char exe[] = "/proc/self/exe";
  char* argv[] = {exe, nullptr};
  pid_t pid = -1;
  if (::posix_spawn(&pid, exe, nullptr, nullptr, argv, envp.data()) != 0) return -1;
  return pid;
}

int WaitExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(RegistryConcurrency, TwoProcessesWritingAtOnceBothKeepTheirValues) {
  qeltest::TempDir dir;
  ::setenv(kRegUserDirEnv, dir.str().c_str(), 1);
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  ::fcntl(go[1], F_SETFD, FD_CLOEXEC);  // the children must not hold the write end open

  std::vector<pid_t> children;
  for (const char* role : {"a", "b", "reader"}) {
    pid_t pid = Spawn(role, go[0]);
    ASSERT_GT(pid, 0) << role;
    children.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);  // start
  for (pid_t pid : children) EXPECT_EQ(WaitExit(pid), 0) << "child " << pid;

  RegStore store(RegRoot::kCurrentUser);
  RegHive hive;
  ASSERT_EQ(store.Load(hive), RegStatus::kOk) << store.LastError();
  const RegKey* key = hive.Find(kKey);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->ValueCount(), static_cast<std::size_t>(2 * kWrites));
  for (const char* prefix : {"a", "b"}) {
    for (int i = 0; i < kWrites; ++i) {
      const RegValue* v = key->FindValue(prefix + std::to_string(i));
      ASSERT_NE(v, nullptr) << prefix << i;
      std::uint32_t n = 0;
      ASSERT_TRUE(RegDwordOf(*v, n));
      EXPECT_EQ(n, static_cast<std::uint32_t>(i));
    }
    const RegKey* own = key->FindSubKey(prefix);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->FindValue("Last")->data, std::to_string(kWrites - 1));
  }
  EXPECT_EQ(key->SubKeyCount(), 2u);  // the scratch keys are gone
  ::unsetenv(kRegUserDirEnv);
}

}  // namespace
