#include "engine/util/Ari.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

std::uint8_t g_log[256];
std::uint8_t g_power[256];
// The field the tables hold (size 0: none yet), and what AriGfInit gave for it.
std::uint32_t g_size = 0, g_polynomial = 0, g_last = 0;

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

GofError Put(Int64Pair* out, std::int64_t v) {
  if (out) *out = Int64Make(v);
  return kGofOk;
}

// Magnitude of a value other than the most negative one.
std::uint64_t Magnitude(std::int64_t v) {
  return v < 0 ? static_cast<std::uint64_t>(-v) : static_cast<std::uint64_t>(v);
}

}  // namespace

std::uint32_t AriGfInit(std::uint32_t size, std::uint32_t polynomial) {
  if (size < 2 || size > 256) return 0;
  if (size == g_size && polynomial == g_polynomial) return g_last;  // the tables hold it already
  for (std::uint8_t& l : g_log) l = 0;
  std::uint32_t x = 1;
  for (std::uint32_t i = 0; i + 1 < size; ++i) {
    g_power[i] = static_cast<std::uint8_t>(x);
    g_log[x & 0xFF] = static_cast<std::uint8_t>(i);
    x <<= 1;
    if (x > size - 1) x ^= polynomial;
    x &= 0x1FF;  // a wrong polynomial cannot take us out of the tables
  }
  g_size = size, g_polynomial = polynomial, g_last = x;
  return x;
}

std::uint8_t AriGfMul(std::uint8_t a, std::uint8_t b, std::uint32_t order) {
  if (a == 0 || b == 0 || order == 0) return 0;
  return g_power[(static_cast<std::uint32_t>(g_log[a]) + g_log[b]) % order % 256];
}

std::uint8_t AriGfPower(std::uint32_t exponent) { return g_power[exponent & 0xFF]; }
std::uint8_t AriGfLog(std::uint8_t value) { return g_log[value]; }

namespace {

// (a + b) % order % 256 for a + b below 512, without a division in the usual case.
std::uint32_t LogSum(std::uint32_t a, std::uint32_t b, std::uint32_t order) {
  std::uint32_t x = a + b;
  if (x >= order) x = x < 2 * order ? x - order : x % order;
  return x & 0xFF;
}

}  // namespace

GofError AriRsEncode(std::uint8_t* buffer, const std::uint8_t* generator, int dataCount,
                     int checkCount, int blocks, std::uint32_t order) {
  if (!buffer || !generator || dataCount < 1 || checkCount < 1 || blocks < 1)
    return kGofBadArgument;
  constexpr int kMaxChecks = 256;
  if (checkCount > kMaxChecks || order == 0) {
    for (int i = 0; i < blocks; ++i) {
      const int nd = dataCount - (i >= 8 ? 1 : 0);
      auto check = [&](int k) -> std::uint8_t& { return buffer[i + (nd + k) * blocks]; };
      for (int k = 0; k < checkCount; ++k) check(k) = 0;
      for (int j = 0; j < nd; ++j) {
        const std::uint8_t f = buffer[i + j * blocks] ^ check(0);
        for (int k = 0; k + 1 < checkCount; ++k) check(k) = AriGfMul(f, generator[k], order) ^ check(k + 1);
        check(checkCount - 1) = AriGfMul(f, generator[checkCount - 1], order);
      }
    }
    return kGofOk;
  }
  // The generator's logs once, and each block's check codewords side by side while they
  // are worked out. A product is a power at the sum of two logs (AriGfMul's rule), read from
  // a table over every sum the field's logs make; a zero coefficient's log points past the
  // sums, at zeros.
  constexpr std::uint32_t kSums = 512, kZeroLog = kSums;
  const std::uint32_t sums = g_size ? std::min<std::uint32_t>(2 * g_size, kSums) : 1;  // logs stay below the size
  std::uint8_t power[kSums + 256];
  if (order <= 256) {
    // Sums below 2 x order fold once: the powers twice over, then the few sums beyond.
    std::memcpy(power, g_power, std::min(order, sums));
    if (sums > order) std::memcpy(power + order, g_power, std::min(order, sums - order));
    for (std::uint32_t x = 2 * order; x < sums; ++x) power[x] = g_power[x % order];
  } else {
    for (std::uint32_t x = 0; x < sums; ++x) power[x] = g_power[LogSum(x, 0, order)];
  }
  std::fill(power + kZeroLog, power + kZeroLog + 256, std::uint8_t{0});
  std::uint16_t logs[kMaxChecks];
  for (int k = 0; k < checkCount; ++k) logs[k] = generator[k] ? g_log[generator[k]] : kZeroLog;
  std::uint8_t chk[kMaxChecks + 1];
  for (int i = 0; i < blocks; ++i) {
    const int nd = dataCount - (i >= 8 ? 1 : 0);
    std::fill(chk, chk + checkCount + 1, std::uint8_t{0});
    for (int j = 0; j < nd; ++j) {
      const std::uint8_t f = buffer[i + j * blocks] ^ chk[0];
      if (f == 0) {
        std::memmove(chk, chk + 1, static_cast<std::size_t>(checkCount));  // chk[checkCount] stays 0
        continue;
      }
      const std::uint8_t* row = power + g_log[f];
      for (int k = 0; k < checkCount; ++k) chk[k] = static_cast<std::uint8_t>(row[logs[k]] ^ chk[k + 1]);
    }
    for (int k = 0; k < checkCount; ++k) buffer[i + (nd + k) * blocks] = chk[k];
  }
  return kGofOk;
}

GofError AriAdd64(Int64Pair a, Int64Pair b, Int64Pair* out) {
  std::int64_t r;
  if (__builtin_add_overflow(Int64Value(a), Int64Value(b), &r)) {
    Put(out, static_cast<std::int64_t>(static_cast<std::uint64_t>(Int64Value(a)) +
                                       static_cast<std::uint64_t>(Int64Value(b))));
    return kGofOverflow64;
  }
  return Put(out, r);
}

GofError AriNeg64(Int64Pair a, Int64Pair* out) {
  if (Int64Value(a) == kMin) return kGofOverflow64;
  return Put(out, -Int64Value(a));
}

GofError AriSub64(Int64Pair a, Int64Pair b, Int64Pair* out) {
  Int64Pair nb;
  if (AriNeg64(b, &nb) != kGofOk) return kGofOverflow64;
  return AriAdd64(a, nb, out);
}

GofError AriMul64(Int64Pair a, Int64Pair b, Int64Pair* out) {
  std::int64_t x = Int64Value(a), y = Int64Value(b);
  if (x == kMin || y == kMin) return kGofOverflow64;
  std::uint64_t p;
  if (__builtin_mul_overflow(Magnitude(x), Magnitude(y), &p) ||
      p > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return kGofOverflow64;
  std::int64_t r = static_cast<std::int64_t>(p);
  return Put(out, (x < 0) != (y < 0) ? -r : r);
}

GofError AriDivMod64(Int64Pair a, Int64Pair b, Int64Pair* quotient, Int64Pair* remainder) {
  std::int64_t x = Int64Value(a), y = Int64Value(b);
  if (y == 0) return kGofDivByZero;
  if (x == kMin || y == kMin) return kGofOverflow64;
  std::uint64_t q = Magnitude(x) / Magnitude(y);
  std::uint64_t r = Magnitude(x) % Magnitude(y);
  std::int64_t sq = static_cast<std::int64_t>(q);
  Put(quotient, (x < 0) != (y < 0) ? -sq : sq);
  return Put(remainder, static_cast<std::int64_t>(r));
}

GofError AriDiv64(Int64Pair a, Int64Pair b, Int64Pair* out) {
  Int64Pair r;
  return AriDivMod64(a, b, out, &r);
}

GofError AriMod64(Int64Pair a, Int64Pair b, Int64Pair* out) {
  Int64Pair q;
  GofError err = AriDiv64(a, b, &q);
  if (err) return err;
  // |q * b| <= |a|, so neither step can overflow.
  return Put(out, Int64Value(a) - Int64Value(q) * Int64Value(b));
}

GofError AriCmp64(Int64Pair a, Int64Pair b) {
  if (a.hi != b.hi) return a.hi < b.hi ? kGofLess : kGofGreater;
  if (a.lo != b.lo) return a.lo < b.lo ? kGofLess : kGofGreater;
  return kGofEqual;
}

GofError AriEqual64(Int64Pair a, Int64Pair b) {
  return a.hi == b.hi && a.lo == b.lo ? kGofEqual64 : kGofOk;
}

GofError UtilMul32(std::int32_t a, std::int32_t b, std::int32_t* out) {
  if (out)
    *out = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
  return kGofOk;
}
