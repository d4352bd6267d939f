#include "engine/tas/Kernel.h"

#include "engine/tas/Sem.h"
#include "engine/tas/TasLock.h"
#include "platform/Sync.h"

namespace {

struct TaskRecord {
  bool used = false;
  bool started = false;
  std::uint16_t id = 0;
  std::uint16_t priority = 0;
  bool suspended = false;
  std::uint64_t thread = 0;
};

plat::CriticalSection g_tasks;
TaskRecord g_task[kGofTaskCount];

void ClearTasks() {
  g_tasks.Enter();
  for (TaskRecord& t : g_task) t = TaskRecord{};
  g_tasks.Leave();
}

}  // namespace

GofError TasDevicePriority(int threadPriority, std::uint16_t* priority) {
  std::uint16_t p;
  GofError err = kGofOk;
  switch (threadPriority) {
    case 15: p = 0; break;
    case 2: p = 1; break;
    case 1: p = 50; break;
    case 0: p = 60; break;
    case -1: p = 80; break;
    case -2: p = 85; break;
    case -15: p = 100; break;
    default: p = 60; err = kGofBadArgument; break;
  }
  if (priority) *priority = p;
  return err;
}

GofError TasAdopt(std::uint16_t id) {
  if (id == 0 || id >= kGofTaskCount) return kGofTaskUnknown;
  g_tasks.Enter();
  TaskRecord& t = g_task[id];
  if (t.used) {
    g_tasks.Leave();
    return kGofTaskUnknown;
  }
  t.used = true;
  t.started = true;
  t.id = id;
  t.suspended = false;
  t.thread = plat::CurrentThreadId();
  // The caller's thread runs at normal priority; we do not change thread priorities.
  TasDevicePriority(0, &t.priority);
  g_tasks.Leave();
  return kGofOk;
}

GofError TasGetInfo(GofTaskInfo* info, std::uint16_t id) {
  GofError err = kGofTaskUnknown;
  g_tasks.Enter();
  const TaskRecord* found = nullptr;
  if (id == 0) {
    std::uint64_t me = plat::CurrentThreadId();
    for (const TaskRecord& t : g_task)
      if (t.used && t.thread == me) {
        found = &t;
        break;
      }
  } else if (id < kGofTaskCount && g_task[id].used) {
    found = &g_task[id];
  }
  if (found && info) {
    *info = GofTaskInfo{found->id, found->priority, static_cast<std::uint16_t>(found->suspended)};
  }
  if (found) err = kGofOk;
  g_tasks.Leave();
  return err;
}

GofError KernelInit() {
  bool failed = false;
  SemTableInit();
  ClearTasks();
  if (TasAdopt(kGofCallerTask) != kGofOk) failed = true;
  TasLockInit();
  return failed ? kGofKernelStartFailed : kGofOk;
}

GofError KernelExit() {
  TasLockExit();
  ClearTasks();
  SemTableExit();
  return kGofOk;
}
