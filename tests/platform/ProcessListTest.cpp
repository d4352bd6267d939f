#include "platform/ProcessList.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include "platform/Path.h"

namespace {

std::string OwnExe() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
}

TEST(ProcessList, FindsThisProcessWithNameAndPath) {
  auto list = plat::ListProcesses();
  ASSERT_FALSE(list.empty());
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                             [](const auto& a, const auto& b) { return a.pid < b.pid; }));
  auto self = std::find_if(list.begin(), list.end(), [](const auto& p) { return p.pid == ::getpid(); });
  ASSERT_NE(self, list.end());
  EXPECT_EQ(self->exePath, OwnExe());
  EXPECT_EQ(self->name, "platform_tests");
  // Process 1 is always there, even when its executable is not ours to read.
  EXPECT_EQ(list.front().pid, 1);
  EXPECT_FALSE(list.front().name.empty());
}

TEST(ProcessList, ModulesOfThisProcessIncludeLibc) {
  auto modules = plat::ListModules(::getpid());
  ASSERT_FALSE(modules.empty());
  auto libc = std::find_if(modules.begin(), modules.end(), [](const auto& m) {
    return plat::PathBaseName(m.path).rfind("libc.so", 0) == 0;
  });
  ASSERT_NE(libc, modules.end());
  EXPECT_NE(libc->base, 0u);
  EXPECT_EQ(libc->path.front(), '/');
  EXPECT_TRUE(std::any_of(modules.begin(), modules.end(), [](const auto& m) { return m.path == OwnExe(); }));
  // Each file once, in address order.
  for (size_t i = 1; i < modules.size(); ++i) EXPECT_LT(modules[i - 1].base, modules[i].base);
  EXPECT_TRUE(plat::ListModules(999999999).empty());
}

}  // namespace
