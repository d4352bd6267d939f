#include "foundation/Md5.h"

#include <cstring>

namespace qel {

namespace {

constexpr uint32_t kInit[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

// Per-step additive constants (floor(abs(sin(i + 1)) * 2^32)) and rotations.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

uint32_t LoadLE(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreLE(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

void MD5Init(MD5Context& ctx, uint32_t seed) {
  std::memset(&ctx, 0, sizeof ctx);
  for (uint32_t i = 0; i < 4; ++i) ctx.state[i] = kInit[i] + seed * (i + 1);
}

void MD5Transform(uint32_t state[4], const uint8_t block[64]) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLE(block + 4 * i);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    int round = i / 16;
    uint32_t f;
    int k;
    switch (round) {
      case 0: f = (b & c) | (~b & d); k = i; break;
      case 1: f = (b & d) | (c & ~d); k = (5 * i + 1) % 16; break;
      case 2: f = b ^ c ^ d; k = (3 * i + 5) % 16; break;
      default: f = c ^ (b | ~d); k = (7 * i) % 16; break;
    }
    uint32_t t = d;
    d = c;
    c = b;
    b = b + Rotl(a + f + kSine[i] + x[k], kShift[round][i % 4]);
    a = t;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

void MD5Update(MD5Context& ctx, const void* data, size_t length) {
  const uint8_t* in = static_cast<const uint8_t*>(data);
  size_t used = (ctx.bits[0] >> 3) & 63;
  uint64_t total = (uint64_t(ctx.bits[1]) << 32 | ctx.bits[0]) + (uint64_t(length) << 3);
  ctx.bits[0] = static_cast<uint32_t>(total);
  ctx.bits[1] = static_cast<uint32_t>(total >> 32);
  if (used) {
    size_t take = 64 - used;
    if (length < take) {
      std::memcpy(ctx.block + used, in, length);
      return;
    }
    std::memcpy(ctx.block + used, in, take);
    MD5Transform(ctx.state, ctx.block);
    in += take;
    length -= take;
  }
  for (; length >= 64; in += 64, length -= 64) MD5Transform(ctx.state, in);
  if (length) std::memcpy(ctx.block, in, length);
}

void MD5Final(MD5Context& ctx) {
  uint8_t lengthBytes[8];
  StoreLE(lengthBytes, ctx.bits[0]);
  StoreLE(lengthBytes + 4, ctx.bits[1]);
  size_t used = (ctx.bits[0] >> 3) & 63;
  static const uint8_t kPad[64] = {0x80};
  MD5Update(ctx, kPad, used < 56 ? 56 - used : 120 - used);
  MD5Update(ctx, lengthBytes, 8);
  for (int i = 0; i < 4; ++i) StoreLE(ctx.digest + 4 * i, ctx.state[i]);
}

}  // namespace qel
