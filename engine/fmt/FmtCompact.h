#pragma once
// The engine's small formatter for its own short messages ("LockTimeMax=%d").
#include <cstdarg>
#include <cstddef>

// Formats into output, never past capacity bytes, and gives the position of the terminating
// zero (null when capacity is 0). Conversions %% %c %d %s %x %X with the flags - 0 + blank #,
// a width and a precision; any other conversion letter is consumed and writes nothing.
char* FmtCompact(char* output, std::size_t capacity, const char* format, ...);
char* FmtCompactV(char* output, std::size_t capacity, const char* format, va_list args);
