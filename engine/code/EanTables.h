#pragma once
// The patterns of EAN/UPC symbols: the seven-module digits of number sets A, B and C,
// the parity rows of the module and the add-on parities.
#include <cstdint>

namespace ean {

enum NumberSet : std::uint8_t { kSetA = 0, kSetB = 1, kSetC = 2 };

// Seven modules, the first in bit 6; 1 = bar.
std::uint8_t DigitPattern(NumberSet set, int digit);

// Parity rows: 0-9 EAN-13 by its first digit, 10 EAN-8, 11-13 the three EAN-D3 parts.
inline constexpr int kParityEan8 = 10;
inline constexpr int kParityD3Part3 = 11;
inline constexpr int kParityD3Part1 = 12;
inline constexpr int kParityD3Part2 = 13;
inline constexpr int kParityRows = 14;
// The set of the i-th encoded digit of a row ("ABAB" ...), or null for a bad row.
const char* ParityRow(int row);

// Add-ons: the sets of the digits, by the value modulo 4 (two digits) or the check value
// (five digits).
const char* Addon2Parity(int value);
const char* Addon5Parity(int check);

}  // namespace ean
