#pragma once
// The one wait of the kernel objects. It waits in short slices so that what a thread
// cannot be woken for is still seen soon: its task suspended or being deleted, the object
// deleted under it.
#include <cstdint>
#include <functional>

#include "engine/GofError.h"

// The longest single wait, in milliseconds.
inline constexpr std::int64_t kTasWaitSliceMs = 20;

// Calls take(milliseconds) until it succeeds (0), the time-out in ticks runs out (10; 0 is
// no limit), gone() holds (goneResult) or the calling task is being deleted (4).
GofError TasWaitFor(std::uint32_t timeoutTicks, GofError goneResult,
                    const std::function<bool(std::int64_t ms)>& take,
                    const std::function<bool()>& gone);
