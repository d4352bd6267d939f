#pragma once
// The kernel's numbered tasks. A task made by TasCreate is a thread of its own; the caller's
// thread is entered as task 7 by the kernel start. Thread priorities are kept as the
// numbers the device and Windows give them and reported, but never applied: this platform
// does not change thread priorities without privileges.
//
// A thread cannot be stopped from outside here. A task that is suspended pauses at its next
// kernel wait or sleep; a task that is deleted has every wait and sleep answer 4 at once
// and ends when its entry returns.
#include <cstdint>

#include "engine/GofError.h"

inline constexpr std::uint16_t kGofTaskCount = 384;        // records, indexed by task id
inline constexpr std::uint16_t kGofLastChosenTask = 255;   // ids 1-255 are the creator's
inline constexpr std::uint16_t kGofFirstDynamicTask = 256; // 256-383 are handed out
inline constexpr std::uint16_t kGofCallerTask = 7;
inline constexpr std::uint16_t kGofLowestPriority = 255;   // device priorities 0-255
inline constexpr int kGofTimeCritical = 15;                // the platform's highest number

using GofTaskEntry = void (*)();

// 18 for id > 255, priority > 255 or no entry; id 0 takes the first free id from 256 (2 when
// none), any other id must be free (1); 3 when the start block or the thread cannot be had.
// The thread runs the entry and then deletes its own task. *created (may be null) gets the id.
GofError TasCreate(GofTaskEntry entry, std::uint16_t id, std::uint16_t priority,
                   std::uint16_t* created);
// Mode must be 0 (18). Id 0 or the caller's own id: the calling task ends when its entry
// returns, its waits answer 4 from now on (an adopted thread only loses its record). Another
// task (1 when unknown or not started) is resumed, asked to end and waited for, then its
// record is freed.
GofError TasDelete(std::uint16_t id, std::uint16_t mode);
// Mode 0 or 1 (18); id 0 is the calling task; 1 when unknown. A task suspending itself
// waits here until it is resumed (4 when it is deleted meanwhile).
GofError TasSuspend(std::uint16_t id, std::uint16_t mode);
GofError TasResume(std::uint16_t id, std::uint16_t mode);
// Id 0 is the calling task; 1 when unknown, 18 for a priority above 255.
GofError TasSetPriority(std::uint16_t id, std::uint16_t priority);

struct GofTaskInfo {
  std::uint16_t id;
  std::uint16_t priority;      // device priority, 0-255, lower is more urgent
  std::uint16_t suspended;
  std::int16_t threadPriority; // the platform's number kept for it (-15..15)
};
// Id 0 is the calling task; 1 when the task is unknown.
GofError TasGetInfo(GofTaskInfo* info, std::uint16_t id);

// Sets the platform priority number of a task (id 0: the calling task) and gives the one it
// had; 1 when the task is unknown. The global lock raises its holder this way.
GofError TasSetThreadPriority(std::uint16_t id, int priority, int* previous);

// Enters the calling thread as task id (1-383); 1 when the id is taken or out of range.
GofError TasAdopt(std::uint16_t id);

// Platform priority of a device priority: 0 time-critical (15), 1-49 highest (2), 50-59
// above normal (1), 60-79 normal (0), 80-84 below normal (-1), 85-89 lowest (-2), 90-255
// idle (-15); 18 above 255.
GofError TasThreadPriority(std::uint16_t priority, int* threadPriority);
// Device priority of a platform priority; a value without one gives 60 and 18.
GofError TasDevicePriority(int threadPriority, std::uint16_t* priority);

// Kernel waits call this between their slices: it holds a suspended task until it is
// resumed and answers 4 for a task that is being deleted; 0 for any other thread.
GofError TasPausePoint();

// Kernel start and stop of the table: every task but the caller's is asked to end and
// waited for, then every record is cleared.
void TasTableInit();
GofError TasTableExit();
