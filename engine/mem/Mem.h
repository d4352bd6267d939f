#pragma once
// The engine heap and its memory helpers. Every engine part allocates here, so that each
// allocation is traced and the engine can tell how many of its blocks are still alive.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"

// The pool number is the device's; the designer's heap ignores it. Out of memory: 2352 and
// a null address.
GofError MemAlloc(std::uint16_t pool, std::size_t length, void** address);
GofError MemIAlloc(std::uint16_t pool, std::size_t length, void** address);
GofError MemCalloc(std::uint16_t pool, std::size_t length, void** address);
// On failure the old block stays valid and *address is null.
GofError MemRealloc(std::uint16_t pool, std::size_t length, void* old, void** address);
// Null is ignored; always 0.
GofError MemFree(std::uint16_t pool, void* address);

// Null is ignored. The block stays allocated for good and is no longer counted as the
// engine's: its address is never handed out again.
void MemRetire(void* address);

// Blocks handed out and neither freed nor retired.
std::size_t MemLiveBlocks();

// The layout manager's wrappers: 4254 for length 0 or a null address.
GofError LayMemAlloc(std::size_t length, void** address);
GofError LayMemFree(void* address);

GofError MemClear(std::size_t length, void* address);
// 550 for length 0; byte 0 clears.
GofError MemFill(std::size_t length, std::uint8_t byte, void* address);
// MemFill with 550 reported as 5050.
GofError MemFillChecked(std::size_t length, std::uint8_t byte, void* address);
// Correct for overlapping areas; 550 for length 0 or the same address.
GofError MemMove(std::size_t length, const void* source, void* destination);
// 0 equal, 551 when the first differing byte of a is lower (signed), 552 when higher.
GofError MemCompare(std::size_t length, const void* a, const void* b);

// Copies a zero-terminated string with its terminator; gives the position after it.
char* StrCopyEnd(char* destination, const char* source);
GofError StrLength(const char* text, std::uint16_t* count);
