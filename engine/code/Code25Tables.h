#pragma once
// The digits of 2 of 5: five elements each, two of them wide.
#include <cstdint>

namespace c25 {

// Five elements, the first in bit 4; 1 = wide.
std::uint8_t DigitPattern(int digit);

}  // namespace c25
