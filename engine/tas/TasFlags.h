#pragma once
// Event-flag groups of the kernel, ids 1-23: a 32-bit word of flags that tasks set, clear
// and wait for. Time-outs are in ticks; 0 waits without limit.
#include <cstdint>

#include "engine/GofError.h"

inline constexpr std::uint16_t kGofFlagCount = 24;  // records; id 0 is never handed out

inline constexpr std::uint16_t kGofFlagAny = 0;  // wait for any bit of the mask
inline constexpr std::uint16_t kGofFlagAll = 1;  // wait for every bit of the mask

// The first free id; 48 when none.
GofError FlagCreate(std::uint16_t* id);
// Mode 0 or 1 (18). A waiter on the group ends with 49.
GofError FlagDelete(std::uint16_t id, std::uint16_t mode);
// Returns at once when the condition holds, else waits for it; *flags gets the word in
// either case. 10 on time-out, 18 for another mode, 4 for a task that is deleted meanwhile.
GofError FlagWait(std::uint16_t id, std::uint32_t timeoutTicks, std::uint32_t mask,
                  std::uint16_t mode, std::uint32_t* flags);
// Sets the bits and wakes every waiter.
GofError FlagSet(std::uint16_t id, std::uint32_t bits);
// Gives the old word and clears the bits.
GofError FlagClear(std::uint16_t id, std::uint32_t bits, std::uint32_t* old);
GofError FlagRead(std::uint16_t id, std::uint32_t* flags);
// Bad or unused ids give 49.

// Kernel start and stop: every group is closed.
void FlagTableInit();
void FlagTableExit();
