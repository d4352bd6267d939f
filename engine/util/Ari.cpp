#include "engine/util/Ari.h"

#include <limits>

namespace {

std::uint8_t g_log[256];
std::uint8_t g_power[256];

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
  for (std::uint8_t& l : g_log) l = 0;
  std::uint32_t x = 1;
  for (std::uint32_t i = 0; i + 1 < size; ++i) {
    g_power[i] = static_cast<std::uint8_t>(x);
    g_log[x & 0xFF] = static_cast<std::uint8_t>(i);
    x <<= 1;
    if (x > size - 1) x ^= polynomial;
    x &= 0x1FF;  // a wrong polynomial cannot take us out of the tables
  }
  return x;
}

std::uint8_t AriGfMul(std::uint8_t a, std::uint8_t b, std::uint32_t order) {
  if (a == 0 || b == 0 || order == 0) return 0;
  return g_power[(static_cast<std::uint32_t>(g_log[a]) + g_log[b]) % order % 256];
}

std::uint8_t AriGfPower(std::uint32_t exponent) { return g_power[exponent & 0xFF]; }
std::uint8_t AriGfLog(std::uint8_t value) { return g_log[value]; }

GofError AriRsEncode(std::uint8_t* buffer, const std::uint8_t* generator, int dataCount,
                     int checkCount, int blocks, std::uint32_t order) {
  if (!buffer || !generator || dataCount < 1 || checkCount < 1 || blocks < 1)
    return kGofBadArgument;
  for (int i = 0; i < blocks; ++i) {
    int nd = dataCount - (i >= 8 ? 1 : 0);
    auto check = [&](int k) -> std::uint8_t& { return buffer[i + (nd + k) * blocks]; };
    for (int k = 0; k < checkCount; ++k) check(k) = 0;
    for (int j = 0; j < nd; ++j) {
      std::uint8_t f = buffer[i + j * blocks] ^ check(0);
      for (int k = 0; k + 1 < checkCount; ++k) check(k) = AriGfMul(f, generator[k], order) ^ check(k + 1);
      check(checkCount - 1) = AriGfMul(f, generator[checkCount - 1], order);
    }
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
