#pragma once
// Run-length code of the packet layer. A control byte n per group: 0..127 means n + 1 literal
// bytes follow, -1..-128 means the next byte stands for 1 - n copies.
#include <cstdint>

#include "transfer/DwuResult.h"

enum : DwuResult {
  RLE_E_SPACE = 5001,  // output too small (or the code ends inside a group)
};

// A buffer with its capacity and the length in use.
struct RleBuf {
  uint16_t cap;
  uint16_t len;
  uint8_t* data;
};

// Codes len bytes of in into out (out->len gets the coded length).
DwuResult rle_pack(const uint8_t* in, uint16_t len, RleBuf* out);
// Expands len bytes of code into out. When out->data is null a buffer of out->cap bytes is
// allocated with malloc (the caller frees it); on failure it is freed again.
DwuResult rle_expand(const uint8_t* in, uint16_t len, RleBuf* out);
