#pragma once
// Counting semaphores of the kernel, ids 1-49. Time-outs are in ticks; 0 waits without limit.
#include <cstdint>

#include "engine/GofError.h"

inline constexpr std::uint16_t kGofSemCount = 50;  // records; id 0 is never handed out

// Mode 0 or 1 (else 18); 48 when all ids are taken.
GofError SemCreate(std::int32_t initialCount, std::uint16_t mode, std::uint16_t* id);
GofError SemDelete(std::uint16_t id, std::uint16_t mode);
GofError SemSignal(std::uint16_t id);
// 10 on time-out, 49 for an unknown id or one deleted during the wait, 4 for a task that
// is deleted meanwhile.
GofError SemWait(std::uint16_t id, std::uint32_t timeoutTicks);
// Negative counts read as 0.
GofError SemCount(std::uint16_t id, std::int32_t* count);

// Kernel start and stop: every semaphore is closed.
void SemTableInit();
void SemTableExit();
