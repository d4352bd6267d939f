#pragma once
// The 107 symbol characters of Code 128: values 0-102 in the three code sets, the start
// characters A, B and C (103-105) and the stop (106).
#include <cstdint>

namespace c128 {

inline constexpr int kStartA = 103;
inline constexpr int kStartB = 104;
inline constexpr int kStartC = 105;
inline constexpr int kStop = 106;
inline constexpr int kCodeC = 99;
inline constexpr int kCodeB = 100;  // FNC4 in set B
inline constexpr int kCodeA = 101;  // FNC4 in set A
inline constexpr int kShift = 98;
inline constexpr int kFnc1 = 102;
inline constexpr int kFnc2 = 97;
inline constexpr int kFnc3 = 96;

// Element widths, bar first: six digits (seven for the stop).
const char* Pattern(int value);

}  // namespace c128
