#pragma once
// The MD5 message digest of RFC 1321.
#include <cstddef>
#include <cstdint>

namespace qel {

struct MD5Context {
  uint32_t bits[2];     // message length in bits: low word, high word
  uint32_t state[4];
  uint8_t block[64];
  uint8_t digest[16];   // filled by MD5Final
};

// seed 0 gives standard MD5; another seed shifts the initial words (a keyed variant).
void MD5Init(MD5Context& ctx, uint32_t seed = 0);
void MD5Update(MD5Context& ctx, const void* data, size_t length);
// Pads, transforms the last block and writes the digest; the context is not cleared.
void MD5Final(MD5Context& ctx);
// One 64-byte block into the state.
void MD5Transform(uint32_t state[4], const uint8_t block[64]);

}  // namespace qel
