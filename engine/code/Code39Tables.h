#pragma once
// The characters of Code 39: nine elements each, three of them wide.
#include <cstdint>

namespace c39 {

inline constexpr int kCharacters = 43;

// The check value of a data character (0-42), or -1 for a character outside the set.
int CheckValue(char c);
// The character of a check value.
char CharacterOf(int value);
// Nine elements, bar first, the first in bit 8; 1 = wide. '*' is the start and stop.
std::uint16_t Pattern(char c);

}  // namespace c39
