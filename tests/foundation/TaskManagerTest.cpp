#include "foundation/ProcessList.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"

namespace {

using namespace qel;

const CExeModuleInstance* FindSelf(const CTaskManager& tm) {
  for (int i = 0; i < tm.GetProcessCount(); ++i)
    if (tm.GetProcess(i)->GetProcessId() == static_cast<uint32_t>(::getpid())) return tm.GetProcess(i);
  return nullptr;
}

TEST(TaskManager, ListsThisProcessWithItsModulesOnce) {
  CTaskManager tm;
  EXPECT_EQ(tm.GetProcessCount(), 0);
  ASSERT_EQ(tm.Populate(), 1);
  const CExeModuleInstance* self = FindSelf(tm);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->GetBaseName(), u"foundation_tests");
  EXPECT_EQ(self->GetPath().front(), u'/');
  EXPECT_NE(self->GetHandle(), 0u);
  ASSERT_NE(self->GetModules(), nullptr);
  bool libc = false;
  for (int i = 0; i < self->GetModules()->GetCount(); ++i) {
    std::u16string base = self->GetModules()->GetModule(i)->GetBaseName();
    libc = libc || base.rfind(u"libc.so", 0) == 0;
    EXPECT_NE(self->GetModules()->GetModule(i)->GetPath(), self->GetPath());  // the main module is not repeated
  }
  EXPECT_TRUE(libc);

  const int count = tm.GetProcessCount();
  ASSERT_EQ(tm.Populate(), 1);
  EXPECT_LT(tm.GetProcessCount(), count + 5);  // refilled, not doubled
  int selfEntries = 0;
  for (int i = 0; i < tm.GetProcessCount(); ++i)
    selfEntries += tm.GetProcess(i)->GetProcessId() == static_cast<uint32_t>(::getpid());
  EXPECT_EQ(selfEntries, 1);
  EXPECT_EQ(tm.GetProcess(-1), nullptr);
  EXPECT_EQ(tm.GetProcess(tm.GetProcessCount()), nullptr);
}

TEST(TaskManager, BaseNameTakesEitherSeparator) {
  EXPECT_EQ(CModuleInstance(u"C:\\Programme\\x.exe", 0).GetBaseName(), u"x.exe");
  EXPECT_EQ(CModuleInstance(u"/usr/bin/dwuwin", 0).GetBaseName(), u"dwuwin");
  EXPECT_EQ(CModuleInstance(u"plain", 0).GetBaseName(), u"plain");
}

TEST(TaskManager, RunningProgramTestIgnoresCase) {
  EXPECT_TRUE(CUtilsSystemOps::IsProcessRunning(u"foundation_tests"));
  EXPECT_TRUE(CUtilsSystemOps::IsProcessRunning(u"FOUNDATION_Tests"));
  // Not "foundation_test": an ending process may only show its name cut to 15 characters.
  EXPECT_FALSE(CUtilsSystemOps::IsProcessRunning(u"foundation_tes"));
  EXPECT_FALSE(CUtilsSystemOps::IsProcessRunning(u"no-such-program-qel.exe"));
}

}  // namespace
