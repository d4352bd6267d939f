#pragma once
// The facts of MaxiCode (ISO/IEC 16023): where the 864 modules sit and the code sets A-E.
#include <cstdint>

inline constexpr int kMaxiColumns = 30;
inline constexpr int kMaxiRows = 33;
inline constexpr int kMaxiModules = 864;
inline constexpr int kMaxiFixedDark = 13;

// Column and row of module 1-864 (module 1 is the top bit of codeword 1).
void MaxiModulePosition(int module, int* column, int* row);

// The always dark modules as column, row.
extern const std::uint8_t kMaxiFixed[kMaxiFixedDark][2];

// Code sets: 0 = A ... 4 = E. Value of a byte in a set, or -1 when the set lacks it.
inline constexpr int kMaxiSets = 5;
int MaxiValue(int set, std::uint8_t byte);
