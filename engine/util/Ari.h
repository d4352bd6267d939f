#pragma once
// Galois-field and Reed-Solomon arithmetic, and checked signed 64-bit arithmetic on word
// pairs, as the barcode modules use them.
#include <cstdint>

#include "engine/GofError.h"

// One field for the whole engine, rebuilt for each use. size: number of elements (at most
// 256); polynomial with its top bit (0x12D for GF(256), 0x43 for GF(64)). Gives the last x.
// A size outside 2-256 leaves the tables as they were and gives 0.
std::uint32_t AriGfInit(std::uint32_t size, std::uint32_t polynomial);
std::uint8_t AriGfMul(std::uint8_t a, std::uint8_t b, std::uint32_t order);
std::uint8_t AriGfPower(std::uint32_t exponent);
std::uint8_t AriGfLog(std::uint8_t value);

// Check codewords of interleaved blocks in place: codeword j of block i is buffer[i + j *
// blocks]; blocks from index 8 on have one data codeword fewer. generator: the generator
// polynomial's coefficients below its leading 1, highest degree first.
GofError AriRsEncode(std::uint8_t* buffer, const std::uint8_t* generator, int dataCount,
                     int checkCount, int blocks, std::uint32_t order);

// A signed 64-bit number: the signed high word first, then the unsigned low word.
struct Int64Pair {
  std::int32_t hi;
  std::uint32_t lo;
};

inline std::int64_t Int64Value(Int64Pair p) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.hi)) << 32) | p.lo);
}
inline Int64Pair Int64Make(std::int64_t v) {
  std::uint64_t u = static_cast<std::uint64_t>(v);
  return Int64Pair{static_cast<std::int32_t>(static_cast<std::uint32_t>(u >> 32)),
                   static_cast<std::uint32_t>(u)};
}

// 4801 on overflow, 4855 on division by zero.
GofError AriAdd64(Int64Pair a, Int64Pair b, Int64Pair* out);
GofError AriNeg64(Int64Pair a, Int64Pair* out);
GofError AriSub64(Int64Pair a, Int64Pair b, Int64Pair* out);
// 4801 when the product does not fit 63 bits or an operand is the most negative number.
GofError AriMul64(Int64Pair a, Int64Pair b, Int64Pair* out);
// Quotient negated when exactly one operand is negative; remainder of the magnitudes.
GofError AriDivMod64(Int64Pair a, Int64Pair b, Int64Pair* quotient, Int64Pair* remainder);
GofError AriDiv64(Int64Pair a, Int64Pair b, Int64Pair* out);
// a - (a / b) * b: the remainder has the sign of a.
GofError AriMod64(Int64Pair a, Int64Pair b, Int64Pair* out);
// 4851 less, 4852 greater, 4853 equal.
GofError AriCmp64(Int64Pair a, Int64Pair b);
// 4854 when equal, else 0.
GofError AriEqual64(Int64Pair a, Int64Pair b);

// Signed 32-bit product kept modulo 2^32.
GofError UtilMul32(std::int32_t a, std::int32_t b, std::int32_t* out);
