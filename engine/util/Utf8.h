#pragma once
// UTF-8 as the engine walks it: up to six bytes a character, no check for overlong forms.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"

// Bytes of the encoding of a code point (1 to 6).
int Utf8Length(std::int32_t codePoint);

// The code point at text; -1 for a bad lead byte or a following byte outside 0x80-0xBF
// (so a sequence cut short by the terminator gives -1 as well).
std::int32_t Utf8Decode(const char* text);

// Writes the encoding into buffer (at most 6 bytes) and returns its length; with a null
// buffer only the length. A negative code point has no encoding: 0, nothing written.
int Utf8Encode(char* buffer, std::int32_t codePoint);

// Utf8Encode followed by a terminator (the buffer needs 7 bytes).
int Utf8PutChar(char* buffer, std::int32_t codePoint);

// The text after the current character, judged by the lead byte; it never steps over the
// terminator, so a broken sequence at the end of a text stops there.
const char* Utf8Next(const char* text);

// Bytes of the current character as Utf8Next counts them.
int Utf8CharSize(const char* text);

// Number of characters; 4906 for no text.
GofError Utf8Count(const char* text, std::size_t* count);
