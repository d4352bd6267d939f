#pragma once
// Memory nobody may touch, marked for AddressSanitizer: in the sanitizer build a use of a
// poisoned byte is reported as a use after free would be; in any other build the marks cost
// nothing. Poisoning may leave out the bytes of a partial 8-byte granule; unpoisoning may
// take in the bytes before the start that share its granule.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define QEL_MEM_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEL_MEM_POISONING 1
#endif
#endif

#ifdef QEL_MEM_POISONING
#include <sanitizer/asan_interface.h>
inline constexpr bool kMemPoisoning = true;
inline void MemPoison(const void* address, std::size_t length) { ASAN_POISON_MEMORY_REGION(address, length); }
inline void MemUnpoison(const void* address, std::size_t length) { ASAN_UNPOISON_MEMORY_REGION(address, length); }
inline bool MemIsPoisoned(const void* address) { return __asan_address_is_poisoned(address) != 0; }
#else
inline constexpr bool kMemPoisoning = false;
inline void MemPoison(const void*, std::size_t) {}
inline void MemUnpoison(const void*, std::size_t) {}
inline bool MemIsPoisoned(const void*) { return false; }
#endif
