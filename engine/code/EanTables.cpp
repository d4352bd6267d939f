#include "engine/code/EanTables.h"

namespace ean {
namespace {

constexpr std::uint8_t kPatterns[3][10] = {
    // set A (odd parity)
    {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B},
    // set B (even parity, set C read backwards)
    {0x27, 0x33, 0x1B, 0x21, 0x1D, 0x39, 0x05, 0x11, 0x09, 0x17},
    // set C (set A inverted)
    {0x72, 0x66, 0x6C, 0x42, 0x5C, 0x4E, 0x50, 0x44, 0x48, 0x74},
};

constexpr const char* kParity[kParityRows] = {
    "AAAAAACCCCCC", "AABABBCCCCCC", "AABBABCCCCCC", "AABBBACCCCCC", "ABAABBCCCCCC",
    "ABBAABCCCCCC", "ABBBAACCCCCC", "ABABABCCCCCC", "ABABBACCCCCC", "ABBABACCCCCC",
    "AAAACCCC",     "AAABBBCCCCCC", "BAAB",         "ABABCCCC",
};

constexpr const char* kAddon2[4] = {"AA", "AB", "BA", "BB"};

constexpr const char* kAddon5[10] = {"BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA",
                                     "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB"};

}  // namespace

std::uint8_t DigitPattern(NumberSet set, int digit) { return kPatterns[set][digit]; }

const char* ParityRow(int row) { return row >= 0 && row < kParityRows ? kParity[row] : nullptr; }

const char* Addon2Parity(int value) { return kAddon2[value & 3]; }

const char* Addon5Parity(int check) { return kAddon5[check % 10]; }

}  // namespace ean
