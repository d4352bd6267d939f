#pragma once
// The engine's formatter: printf-like directives for numbers with national separators,
// weights, hexadecimal, texts, characters and the parts of a date and time in German.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"

// Writes the formatted text and a terminator into output, never past capacity bytes (a
// text that does not fit is cut). 0, 4951 for a directive without a letter or with an
// unknown one (the output so far is kept), else the first error of a conversion.
//
// Arguments by directive: d, c, f, O, o, Z: int32; x, X, qS: uint32; s, U, V: text; F: the
// address of an Int64Pair; "*" width or precision: int. The date and time directives (D, T,
// t, m, Y, y, H, M, S, w, A, B, a, b) take a uint32 count of seconds since 1970-01-01 00:00
// of the device's local clock.
GofError GofFormat(char* output, std::size_t capacity, const char* format, ...);
GofError GofFormatV(char* output, std::size_t capacity, const char* format, va_list args);

// Copies a zero-terminated text within capacity bytes; 4906 when either is null.
GofError GofTextCopy(char* destination, std::size_t capacity, const char* source);
