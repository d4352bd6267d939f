#include "engine/code/Code39Tables.h"

#include <cstring>

namespace c39 {
namespace {

// In the order of the check values.
constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr std::uint16_t kPatterns[kCharacters] = {
    0x034, 0x121, 0x061, 0x160, 0x031, 0x130, 0x070, 0x025, 0x124, 0x064,  // 0-9
    0x109, 0x049, 0x148, 0x019, 0x118, 0x058, 0x00D, 0x10C, 0x04C, 0x01C,  // A-J
    0x103, 0x043, 0x142, 0x013, 0x112, 0x052, 0x007, 0x106, 0x046, 0x016,  // K-T
    0x181, 0x0C1, 0x1C0, 0x091, 0x190, 0x0D0,                              // U-Z
    0x085, 0x184, 0x0C4,                                                   // - . space
    0x0A8, 0x0A2, 0x08A, 0x02A,                                            // $ / + %
};
constexpr std::uint16_t kStartStop = 0x094;

}  // namespace

int CheckValue(char c) {
  if (c == 0) return -1;
  const char* p = std::strchr(kAlphabet, c);
  return p ? static_cast<int>(p - kAlphabet) : -1;
}

char CharacterOf(int value) { return kAlphabet[value % kCharacters]; }

std::uint16_t Pattern(char c) {
  if (c == '*') return kStartStop;
  const int v = CheckValue(c);
  return v < 0 ? 0 : kPatterns[v];
}

}  // namespace c39
