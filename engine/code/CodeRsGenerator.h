#pragma once
// Reed-Solomon generator polynomials of the matrix symbols: (x + a^1)...(x + a^n) in the
// field that AriGfInit set up last.
#include <cstdint>

// The n coefficients below the leading 1, highest degree first (as AriRsEncode takes them).
// order: the field size less one. n at most 70.
void CodeRsGenerator(int n, std::uint32_t order, std::uint8_t* g);
