#pragma once
// String helpers on UTF-8 text (a character is one decoded code point), the case table,
// the parser of inline text tags and the Thai character classes.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"

// Compares up to count characters (0: no limit); flags bit 0 folds case first. 0 when
// equal, 4904 when a's character is the greater, 4905 when smaller, 4906 for no text.
GofError UtilStrCmp(const char* a, const char* b, std::size_t count, std::uint16_t flags);
// Copies up to count characters, the terminator too when it comes first (none is added
// otherwise); never more than capacity bytes, and never part of a character.
GofError UtilStrNCopy(char* destination, std::size_t capacity, const char* source,
                      std::size_t count);
// Copies length bytes, writing to in place of from, or dropping from when to is 0; no
// terminator is added. count: bytes written.
GofError UtilStrReplaceChar(char* destination, const char* source, char from, char to,
                            std::size_t length, std::size_t* count);
// 0 when the texts are equal, 0xFFFF otherwise.
std::uint16_t UtilStrEqual(const char* a, const char* b);

// The case partner of a character: to upper 0 maps upper to lower case. 6753 when the
// character has no partner (it stays unchanged).
GofError UtilCaseMap(std::int32_t* character, int toUpper);
// Lower case of the UTF-8 character at text, written back in place.
GofError UtilCaseFold(char* text);
std::size_t UtilCaseTableSize();

// Reads one inline tag ("Pric=-12;") and gives the position after it. name: up to four
// characters, the first most significant.
const char* UtilParseTag(const char* text, std::uint32_t* name, std::int32_t* value);

std::uint32_t UtilThaiClass(std::int32_t codePoint);
