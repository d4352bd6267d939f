#pragma once
// Numbers as the devices print them: decimal with sign and grouping, 64-bit decimal,
// hexadecimal with prefixes and suffixes, weights in pounds and ounces with eighths. Every
// conversion writes a terminated text into a buffer of the given capacity and never past it.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"
#include "engine/util/Ari.h"

// Pad character codes (2 bits): 0 none, 1 blank, 2 "0", 3 "_".
char PadCharOfCode(unsigned code);

GofError IntToDec(std::int32_t value, char* buffer, std::size_t capacity);
// Optional sign, then digits up to the first other character; 5001 when the value does not
// fit a signed 16-bit number, 4906 for no text.
GofError DecToInt16(const char* text, std::int16_t* value);
// '-' for a negative value; else flag 0x4000000 a blank, flag 0x1000000 '+', else 0.
char SignChar(std::uint32_t flags, std::int32_t value);
// With pad '0' the sign and then count zeros, else count pad characters and then the
// sign (a pad of 0 writes nothing, a sign of 0 neither). Gives the end of the text.
char* PadOut(char* buffer, std::size_t capacity, char pad, char sign, int count);

// Flags: bits 0-7 most digits (0 = 8), bits 8-15 field width, 0x10000 small letters,
// 0x20000 prefix "$", 0x8000000 prefix "0X", 0x40000 suffix "H", bits 28-29 pad code.
GofError HexToText(std::uint32_t flags, std::uint32_t value, char* buffer, std::size_t capacity);

// value in 1/128 pound. Flags: 0x10000 eighths as a fraction, 0x20000 as a digit, 0x40000
// as the font's fraction character, 0x100000 " OZ", 0x200000 " LB", bits 8-15 width,
// bits 22-23 pad code of the ounces' first digit, bits 28-29 pad code, sign flags as
// SignChar. Letter code 17 writes the units in capitals.
GofError WeightToText(int letter, std::uint32_t flags, std::int32_t value, char* buffer,
                      std::size_t capacity);

// The digit text (optionally "-" first) with the group character every three integer
// digits and decimals after the decimal character ("," when 0). Flag bit 0: "+" before a
// number that is not negative.
GofError GroupDigits(char* buffer, std::size_t capacity, std::uint32_t flags, char decimalChar,
                     char groupChar, int decimals, const char* digitText);
GofError IntToGrouped(char* buffer, std::size_t capacity, std::uint32_t flags, char decimalChar,
                      char groupChar, int decimals, std::int32_t value);
GofError Int64ToGrouped(char* buffer, std::size_t capacity, std::uint32_t flags,
                        char decimalChar, char groupChar, int decimals, Int64Pair value);
GofError Int64ToDec(Int64Pair value, char* buffer, std::size_t capacity);
