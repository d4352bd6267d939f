#include "engine/tas/TasTask.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/mem/Mem.h"
#include "platform/Sync.h"

namespace {

struct TaskRecord {
  bool used = false;
  bool started = false;
  GofTaskEntry entry = nullptr;
  std::uint16_t id = 0;
  std::uint16_t priority = 0;  // device priority
  bool suspended = false;
  int threadPriority = 0;      // the platform's number, kept and reported only
  std::uint64_t threadId = 0;
  std::thread thread;          // only for tasks made by TasCreate
  bool ending = false;         // asked to end: its waits answer 4
  bool joined = false;         // a deleter waits for the thread and frees the record
};

// What the new thread needs; engine memory, freed by the thread.
struct TaskStart {
  GofTaskEntry entry;
  std::uint16_t id;
};

std::mutex g_mutex;
std::condition_variable g_changed;  // a task resumed or asked to end
TaskRecord g_task[kGofTaskCount];
// Threads whose entry returned on their own, to be joined by the next caller that can.
std::vector<std::thread> g_finished;
// Records suspended or ending: while none is, the pause point does not look.
std::atomic<int> g_held{0};
// The calling thread's task id, checked against its record before use.
thread_local std::uint16_t t_id = 0;

bool Held(const TaskRecord& t) { return t.suspended || t.ending; }

template <typename Change>
void Update(TaskRecord& t, Change change) {
  int before = Held(t);
  change(t);
  g_held += static_cast<int>(Held(t)) - before;
}

void Suspend(TaskRecord& t, bool on) {
  Update(t, [on](TaskRecord& r) { r.suspended = on; });
}

void AskToEnd(TaskRecord& t) {
  Update(t, [](TaskRecord& r) {
    r.suspended = false;
    r.ending = true;
  });
}

void Clear(TaskRecord& t) {
  // A thread is always joined or handed on before its record goes; never leave one behind.
  if (t.thread.joinable()) t.thread.detach();
  Update(t, [](TaskRecord& r) { r = TaskRecord{}; });
}

// The calling thread's record, or null; with g_mutex held.
TaskRecord* Caller() {
  TaskRecord& t = g_task[t_id];
  if (t_id != 0 && t.used && t.threadId == plat::CurrentThreadId()) return &t;
  return nullptr;
}

// The record of id (0: the caller), or null; with g_mutex held.
TaskRecord* Find(std::uint16_t id) {
  if (id == 0) return Caller();
  if (id >= kGofTaskCount || !g_task[id].used) return nullptr;
  return &g_task[id];
}

void JoinFinished() {
  std::vector<std::thread> done;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    done.swap(g_finished);
  }
  for (std::thread& t : done) t.join();
}

void RunTask(TaskStart* start) {
  const std::uint16_t id = start->id;
  const GofTaskEntry entry = start->entry;
  std::uint64_t me = plat::CurrentThreadId();
  {
    // TasCreate holds the table until the record is complete.
    std::lock_guard<std::mutex> lock(g_mutex);
    g_task[id].threadId = me;
    t_id = id;
  }
  entry();
  MemFree(0, start);
  std::lock_guard<std::mutex> lock(g_mutex);
  TaskRecord& t = g_task[id];
  // A deleter that waits for us frees the record itself; a cleared table is not ours.
  if (!t.used || t.threadId != me || t.joined) return;
  g_finished.push_back(std::move(t.thread));
  Clear(t);
}

GofError FreeId(std::uint16_t id, std::uint16_t* chosen) {
  if (id != 0) {
    if (g_task[id].used) return kGofTaskUnknown;
    *chosen = id;
    return kGofOk;
  }
  for (std::uint16_t i = kGofFirstDynamicTask; i < kGofTaskCount; ++i)
    if (!g_task[i].used) {
      *chosen = i;
      return kGofOk;
    }
  return kGofNoTaskId;
}

// Marks every task but the caller's to end and takes over their threads; with g_mutex held.
std::vector<std::thread> TakeAllButCaller() {
  std::vector<std::thread> threads;
  const TaskRecord* me = Caller();
  for (std::uint16_t id = kGofTaskCount - 1; id >= 1; --id) {
    TaskRecord& t = g_task[id];
    if (!t.used || !t.started || &t == me || t.joined || !t.thread.joinable()) continue;
    AskToEnd(t);
    t.joined = true;
    threads.push_back(std::move(t.thread));
  }
  return threads;
}

}  // namespace

GofError TasThreadPriority(std::uint16_t priority, int* threadPriority) {
  int p;
  if (priority == 0) p = kGofTimeCritical;
  else if (priority < 50) p = 2;
  else if (priority < 60) p = 1;
  else if (priority < 80) p = 0;
  else if (priority < 85) p = -1;
  else if (priority < 90) p = -2;
  else if (priority <= kGofLowestPriority) p = -15;
  else return kGofBadArgument;
  if (threadPriority) *threadPriority = p;
  return kGofOk;
}

GofError TasDevicePriority(int threadPriority, std::uint16_t* priority) {
  std::uint16_t p;
  GofError err = kGofOk;
  switch (threadPriority) {
    case kGofTimeCritical: p = 0; break;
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

GofError TasCreate(GofTaskEntry entry, std::uint16_t id, std::uint16_t priority,
                   std::uint16_t* created) {
  int threadPriority = 0;
  if (!entry || id > kGofLastChosenTask || TasThreadPriority(priority, &threadPriority) != kGofOk)
    return kGofBadArgument;
  JoinFinished();
  std::lock_guard<std::mutex> lock(g_mutex);
  std::uint16_t chosen = 0;
  if (GofError err = FreeId(id, &chosen)) return err;
  void* block = nullptr;
  if (MemAlloc(0, sizeof(TaskStart), &block) != kGofOk) return kGofNoMemory;
  TaskStart* start = new (block) TaskStart{entry, chosen};
  TaskRecord& t = g_task[chosen];
  t.used = true;
  t.entry = entry;
  t.id = chosen;
  t.priority = priority;
  t.threadPriority = threadPriority;
  try {
    t.thread = std::thread(RunTask, start);
  } catch (const std::system_error&) {
    // No thread: nothing was started, so the creation fails.
    MemFree(0, start);
    Clear(t);
    return kGofNoMemory;
  }
  t.started = true;
  if (created) *created = chosen;
  return kGofOk;
}

GofError TasDelete(std::uint16_t id, std::uint16_t mode) {
  if (mode != 0) return kGofBadArgument;
  std::unique_lock<std::mutex> lock(g_mutex);
  TaskRecord* me = Caller();
  TaskRecord* t = Find(id);
  if (!t || !t->started || t->joined) return kGofTaskUnknown;
  // A task being deleted waits for no other: two tasks deleting each other would hang.
  if (me && me->ending && t != me) return kGofTaskEnding;
  if (!t->thread.joinable()) {
    Clear(*t);  // an adopted thread: it runs on, no longer a task
    return kGofOk;
  }
  AskToEnd(*t);
  g_changed.notify_all();
  if (t == me) return kGofOk;
  t->joined = true;
  std::thread thread = std::move(t->thread);
  lock.unlock();
  thread.join();
  lock.lock();
  // A kernel stop meanwhile may have cleared the record and given the id to a new task.
  if (t->joined) Clear(*t);
  return kGofOk;
}

GofError TasSuspend(std::uint16_t id, std::uint16_t mode) {
  if (mode > 1) return kGofBadArgument;
  std::unique_lock<std::mutex> lock(g_mutex);
  TaskRecord* t = Find(id);
  if (!t) return kGofTaskUnknown;
  if (t->ending) return kGofOk;
  Suspend(*t, true);
  if (t != Caller()) return kGofOk;
  g_changed.wait(lock, [t] { return !t->suspended || t->ending; });
  return t->ending ? kGofTaskEnding : kGofOk;
}

GofError TasResume(std::uint16_t id, std::uint16_t mode) {
  if (mode > 1) return kGofBadArgument;
  std::lock_guard<std::mutex> lock(g_mutex);
  TaskRecord* t = Find(id);
  if (!t) return kGofTaskUnknown;
  Suspend(*t, false);
  g_changed.notify_all();
  return kGofOk;
}

GofError TasSetPriority(std::uint16_t id, std::uint16_t priority) {
  int threadPriority = 0;
  if (TasThreadPriority(priority, &threadPriority) != kGofOk) return kGofBadArgument;
  std::lock_guard<std::mutex> lock(g_mutex);
  TaskRecord* t = Find(id);
  if (!t) return kGofTaskUnknown;
  t->priority = priority;
  t->threadPriority = threadPriority;
  return kGofOk;
}

GofError TasSetThreadPriority(std::uint16_t id, int priority, int* previous) {
  std::lock_guard<std::mutex> lock(g_mutex);
  TaskRecord* t = Find(id);
  if (!t) return kGofTaskUnknown;
  if (previous) *previous = t->threadPriority;
  t->threadPriority = priority;
  return kGofOk;
}

GofError TasGetInfo(GofTaskInfo* info, std::uint16_t id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const TaskRecord* t = Find(id);
  if (!t) return kGofTaskUnknown;
  if (info)
    *info = GofTaskInfo{t->id, t->priority, static_cast<std::uint16_t>(t->suspended),
                        static_cast<std::int16_t>(t->threadPriority)};
  return kGofOk;
}

GofError TasAdopt(std::uint16_t id) {
  if (id == 0 || id >= kGofTaskCount) return kGofTaskUnknown;
  std::lock_guard<std::mutex> lock(g_mutex);
  TaskRecord& t = g_task[id];
  if (t.used) return kGofTaskUnknown;
  t.used = true;
  t.started = true;
  t.id = id;
  t.threadId = plat::CurrentThreadId();
  // The thread runs at normal priority: number 0.
  t.threadPriority = 0;
  TasDevicePriority(0, &t.priority);
  t_id = id;
  return kGofOk;
}

GofError TasPausePoint() {
  if (g_held.load() == 0) return kGofOk;
  std::unique_lock<std::mutex> lock(g_mutex);
  TaskRecord* me = Caller();
  if (!me) return kGofOk;
  g_changed.wait(lock, [me] { return !me->suspended || me->ending; });
  return me->ending ? kGofTaskEnding : kGofOk;
}

GofError TasTableExit() {
  JoinFinished();
  std::unique_lock<std::mutex> lock(g_mutex);
  std::vector<std::thread> threads = TakeAllButCaller();
  g_changed.notify_all();
  lock.unlock();
  for (std::thread& t : threads) t.join();
  lock.lock();
  // A task that stops the kernel itself cannot wait for its own thread.
  for (TaskRecord& t : g_task) Clear(t);
  g_held = 0;
  lock.unlock();
  JoinFinished();
  return kGofOk;
}

void TasTableInit() { TasTableExit(); }
