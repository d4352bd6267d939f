#include "transfer/Rle.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned kMaxLiteral = 126;  // the coder's longest literal group
constexpr unsigned kMinRun = 3;        // shorter runs stay literal
constexpr unsigned kMaxRun = 129;      // 1 - (-128)

unsigned run_at(const uint8_t* in, unsigned pos, unsigned len) {
  unsigned r = 1;
  while (pos + r < len && r < kMaxRun && in[pos + r] == in[pos]) ++r;
  return r;
}

// Appends one literal group; false when it does not fit.
bool put_literal(const uint8_t* lit, unsigned n, RleBuf* out) {
  if (n == 0) return true;
  if (out->len + 1u + n > out->cap) return false;
  out->data[out->len++] = static_cast<uint8_t>(n - 1);
  std::memcpy(out->data + out->len, lit, n);
  out->len = static_cast<uint16_t>(out->len + n);
  return true;
}

}  // namespace

DwuResult rle_pack(const uint8_t* in, uint16_t len, RleBuf* out) {
  out->len = 0;
  unsigned litStart = 0, litLen = 0;
  unsigned pos = 0;
  while (pos < len) {
    unsigned r = run_at(in, pos, len);
    if (r >= kMinRun) {
      if (!put_literal(in + litStart, litLen, out)) return RLE_E_SPACE;
      litLen = 0;
      if (out->len + 2u > out->cap) return RLE_E_SPACE;
      out->data[out->len++] = static_cast<uint8_t>(~(r - 2));
      out->data[out->len++] = in[pos];
      pos += r;
      continue;
    }
    if (litLen == 0) litStart = pos;
    ++litLen;
    ++pos;
    if (litLen == kMaxLiteral) {
      if (!put_literal(in + litStart, litLen, out)) return RLE_E_SPACE;
      litLen = 0;
    }
  }
  if (!put_literal(in + litStart, litLen, out)) return RLE_E_SPACE;
  return RET_OK;
}

DwuResult rle_expand(const uint8_t* in, uint16_t len, RleBuf* out) {
  bool own = out->data == nullptr;
  if (own) {
    out->data = static_cast<uint8_t*>(std::malloc(out->cap ? out->cap : 1));
    if (!out->data) return RLE_E_SPACE;
  }
  out->len = 0;
  unsigned pos = 0;
  DwuResult r = RET_OK;
  while (pos < len) {
    int n = static_cast<int8_t>(in[pos++]);
    unsigned count = n < 0 ? static_cast<unsigned>(1 - n) : static_cast<unsigned>(n + 1);
    unsigned need = n < 0 ? 1 : count;  // code bytes the group takes
    if (pos + need > len || out->len + count > out->cap) {
      r = RLE_E_SPACE;
      break;
    }
    if (n < 0)
      std::memset(out->data + out->len, in[pos], count);
    else
      std::memcpy(out->data + out->len, in + pos, count);
    pos += need;
    out->len = static_cast<uint16_t>(out->len + count);
  }
  if (r != RET_OK && own) {
    std::free(out->data);
    out->data = nullptr;
    out->len = 0;
  }
  return r;
}
