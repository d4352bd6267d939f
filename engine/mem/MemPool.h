#pragma once
// The device's pool allocator: two pools (0 and 1) over areas that the caller gives. Each
// block is preceded by a 32-bit header holding where the next block's header lies (bit 0
// set while the block is free); free blocks are linked in address order through their first
// word; a block handed out ends with the guard word 0xB7D9. Headers and guard are stored
// little-endian; blocks are aligned to 4 bytes as on the device. Every change takes the
// engine's global lock.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"

inline constexpr std::uint16_t kGofPoolCount = 2;
inline constexpr std::uint16_t kGofPoolFlagBit11 = 0x0800;  // not part of the pool number
inline constexpr std::uint16_t kGofPoolGuard = 0xB7D9;
inline constexpr std::size_t kGofPoolMinBytes = 16;

// 2354 for a pool above 1; pool 0's area is first filled with 0xFF; 2357 when fewer than 16
// bytes are left for blocks. One free block then covers the area.
GofError PoolInit(std::uint16_t pool, void* start, void* end);
// The pool is flags without bit 11 (2354 above 1 or not set up). 2352 for length 0; the
// block is length + 2 rounded up to 4 bytes; 2351 when no free block is large enough;
// 2383 when the free list leads outside the pool.
GofError PoolAlloc(std::uint16_t flags, std::size_t length, void** address);
// 2352 for an address that is not a block of the pool or a block already free; 2358 when
// its guard word is damaged (the block stays allocated and is remembered as damaged). A
// freed block merges with a free neighbour on either side.
GofError PoolFree(std::uint16_t flags, void* address);
// The size of an allocated block; 0 for a free block or an address that is none.
GofError PoolBlockSize(std::uint16_t pool, const void* address, std::uint32_t* size);
// Takes length bytes (rounded up to 4) off the end of the last block, which must be free
// and keep at least 4 bytes (else 2351), and lowers the pool's end.
GofError PoolTrimEnd(std::uint16_t pool, std::size_t length);

struct GofPoolInfo {
  const void* first;        // the first block's header
  const void* last;         // where the blocks end
  std::uint32_t inUse;      // bytes in blocks handed out
  std::uint32_t peak;       // the most bytes in use at once
  std::uint32_t highestPeak;
  const void* damaged;      // the last block found with a damaged guard, or null
};
GofError PoolGetInfo(std::uint16_t pool, GofPoolInfo* info);

// Forgets both pools; their areas are the caller's (engine start and stop).
void PoolReset();
