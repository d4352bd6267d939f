#pragma once
// Engine time: ticks of 10 ms from a monotonic clock. A time-out of 0 waits without limit.
#include <cstdint>

#include "engine/GofError.h"

inline constexpr std::uint32_t kGofTickMs = 10;

GofError TasTicks(std::uint32_t* ticks);
// A task that is deleted meanwhile wakes early with 4.
GofError TasSleep(std::uint32_t ticks);
// b - a, modulo 2^32.
GofError TasTickDiff(std::uint32_t a, std::uint32_t b, std::uint32_t* diff);

// Milliseconds of an engine time-out for the platform waits: -1 (no limit) for 0.
std::int64_t TasTimeoutMs(std::uint32_t ticks);
