#pragma once
// number × numerator / denominator as Windows programs expect it: the product in 64 bits,
// the quotient rounded to nearest with halves away from zero, −1 when the denominator is 0
// or the result does not fit into 32 bits.
#include <cstdint>

namespace qel {

std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator);

}  // namespace qel
