#pragma once
// The kernel tables of the engine. The designer starts no engine thread: the caller's
// thread is entered as task 7, and only the global lock, the semaphores and the ticks are
// in use.
#include <cstdint>

#include "engine/GofError.h"

inline constexpr std::uint16_t kGofTaskCount = 384;   // ids 1-255 chosen, 256-383 handed out
inline constexpr std::uint16_t kGofCallerTask = 7;

// 15 when a table could not be set up (after every step has run).
GofError KernelInit();
GofError KernelExit();

// Enters the calling thread as task id (1-383); 1 when the id is taken or out of range.
GofError TasAdopt(std::uint16_t id);

struct GofTaskInfo {
  std::uint16_t id;
  std::uint16_t priority;   // device priority, 0-255, lower is more urgent
  std::uint16_t suspended;
};
// Id 0 is the calling task; 1 when the task is unknown.
GofError TasGetInfo(GofTaskInfo* info, std::uint16_t id);

// Device priority for a platform thread priority (-15..15 as Windows counts them); a
// value without a device priority gives 60 and 18.
GofError TasDevicePriority(int threadPriority, std::uint16_t* priority);
