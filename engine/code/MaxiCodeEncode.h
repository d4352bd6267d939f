#pragma once
// MaxiCode as a pure function: data bytes to the 144 codewords and the module grid.
#include <cstdint>

#include "engine/GofError.h"

inline constexpr int kMaxiCodewords = 144;

struct MaxiSymbol {
  int mode = 0;          // 2-5
  bool header = false;   // the "[)>" RS "01" GS form of modes 2 and 3
  std::uint8_t codewords[kMaxiCodewords] = {};  // 6-bit values: primary, its checks, secondary
  // Column 0-29, row 0-32 dark (data modules and the fixed orientation modules).
  bool Dark(int column, int row) const;
};

// Chooses the mode and encodes. 4703 empty or unencodable data or a malformed postal
// message, 4709 more than the symbol holds.
GofError MaxiCodeEncode(const std::uint8_t* data, int length, MaxiSymbol* symbol);
