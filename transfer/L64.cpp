#include "transfer/L64.h"

#include <cmath>
#include <cstring>

#include "platform/ByteOrder.h"
#include "transfer/DwuResult.h"

l64 l64_make(int64_t v) {
  uint64_t u = static_cast<uint64_t>(v);
  l64 r;
  r.high = static_cast<int32_t>(static_cast<uint32_t>(u >> 32));
  r.low = static_cast<uint32_t>(u);
  return r;
}

int64_t l64_value(const l64& a) {
  uint64_t u = (static_cast<uint64_t>(static_cast<uint32_t>(a.high)) << 32) | a.low;
  return static_cast<int64_t>(u);
}

uint16_t l64_cmp(const l64* a, const l64* b) {
  if (a->high != b->high) return a->high < b->high ? L64_LESS : L64_GREATER;
  if (a->low != b->low) return a->low < b->low ? L64_LESS : L64_GREATER;
  return L64_EQUAL;
}

uint16_t l64_lt(const l64* a, const l64* b) { return l64_cmp(a, b) == L64_LESS ? L64_OK : L64_FALSE; }
uint16_t l64_gt(const l64* a, const l64* b) { return l64_cmp(a, b) == L64_GREATER ? L64_OK : L64_FALSE; }
uint16_t l64_le(const l64* a, const l64* b) { return l64_cmp(a, b) != L64_GREATER ? L64_OK : L64_FALSE; }
uint16_t l64_ge(const l64* a, const l64* b) { return l64_cmp(a, b) != L64_LESS ? L64_OK : L64_FALSE; }
uint16_t l64_eq(const l64* a, const l64* b) { return l64_cmp(a, b) == L64_EQUAL ? L64_OK : L64_FALSE; }
uint16_t l64_ne(const l64* a, const l64* b) { return l64_cmp(a, b) != L64_EQUAL ? L64_OK : L64_FALSE; }

uint16_t l64_neg(const l64* a, l64* out) {
  int64_t v = l64_value(*a);
  if (v == INT64_MIN) return L64_OVERFLOW;
  *out = l64_make(-v);
  return L64_OK;
}

uint16_t l64_abs(const l64* a, l64* out) {
  if (a->high < 0) return l64_neg(a, out);
  *out = *a;
  return L64_OK;
}

uint16_t l64_add(const l64* a, const l64* b, l64* out) {
  int64_t r;
  bool ovf = __builtin_add_overflow(l64_value(*a), l64_value(*b), &r);
  *out = l64_make(r);  // wrapped result stored as the two words give it
  return ovf ? L64_OVERFLOW : L64_OK;
}

uint16_t l64_sub(const l64* a, const l64* b, l64* out) {
  int64_t r;
  bool ovf = __builtin_sub_overflow(l64_value(*a), l64_value(*b), &r);
  *out = l64_make(r);
  return ovf ? L64_OVERFLOW : L64_OK;
}

uint16_t l64_mul(const l64* a, const l64* b, l64* out) {
  int64_t x = l64_value(*a), y = l64_value(*b);
  if (x == INT64_MIN || y == INT64_MIN) return L64_OVERFLOW;
  int64_t r;
  if (__builtin_mul_overflow(x, y, &r)) return L64_OVERFLOW;
  *out = l64_make(r);
  return L64_OK;
}

uint16_t l64_div(const l64* a, const l64* b, l64* out) {
  int64_t x = l64_value(*a), y = l64_value(*b);
  if (y == 0) return L64_DIVZERO;
  if (x == INT64_MIN || y == INT64_MIN) return L64_OVERFLOW;
  *out = l64_make(x / y);  // C++ truncates toward zero
  return L64_OK;
}

uint16_t l64_mod(const l64* a, const l64* b, l64* out) {
  int64_t x = l64_value(*a), y = l64_value(*b);
  if (y == 0) return L64_DIVZERO;
  if (x == INT64_MIN || y == INT64_MIN) return L64_OVERFLOW;
  *out = l64_make(x - (x / y) * y);
  return L64_OK;
}

uint16_t l64_roundodd(const l64* a, l64* out) {
  if ((a->low & 1u) == 0) return L64_OK;
  int64_t v = l64_value(*a);
  if (v == INT64_MAX) return L64_OVERFLOW;
  *out = l64_make(v + 1);
  return L64_OK;
}

void l64_fromlong(int32_t value, l64* out) { *out = l64_make(value); }

uint16_t l64_tolong(const l64* a, int32_t* out) {
  *out = static_cast<int32_t>(a->low);
  bool fits = (a->high == 0 && static_cast<int32_t>(a->low) >= 0) ||
              (a->high == -1 && static_cast<int32_t>(a->low) < 0);
  return fits ? 0 : DWU_E_L64TEXT;
}

uint16_t l64_atol(const char* text, l64* out) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const char* p = text;
  while (blank(*p)) ++p;
  bool neg = false;
  if (*p == '+' || *p == '-') neg = (*p++ == '-');
  while (blank(*p)) ++p;
  if (*p == '\0') return DWU_E_L64TEXT;
  // Accumulate the magnitude unsigned so that -9223372036854775808 still fits.
  uint64_t mag = 0;
  const uint64_t limit = neg ? (uint64_t{1} << 63) : static_cast<uint64_t>(INT64_MAX);
  int digits = 0;
  for (; *p != '\0' && *p != ' '; ++p) {
    if (*p < '0' || *p > '9') {
      *out = l64{};
      return DWU_E_L64TEXT;
    }
    uint64_t d = static_cast<uint64_t>(*p - '0');
    if (mag > (limit - d) / 10) {  // the old reader wrapped around silently here
      *out = l64{};
      return DWU_E_L64TEXT;
    }
    mag = mag * 10 + d;
    ++digits;
  }
  uint64_t u = neg ? (~mag + 1) : mag;
  *out = l64_make(static_cast<int64_t>(u));
  return digits > 0 ? 0 : DWU_E_L64TEXT;
}

void l64_ltoa(const l64* a, char* text) {
  int64_t v = l64_value(*a);
  char* p = text;
  if (v == 0) {
    *p++ = '0';
    *p = '\0';
    return;
  }
  uint64_t mag = static_cast<uint64_t>(v);
  if (v < 0) {
    *p++ = '-';
    mag = ~mag + 1;
  }
  uint64_t div = 1000000000000000000ull;
  bool started = false;
  for (int i = 0; i < 19; ++i, div /= 10) {
    unsigned d = static_cast<unsigned>(mag / div);
    mag %= div;
    if (d != 0 || started) {
      *p++ = static_cast<char>('0' + d);
      started = true;
    }
  }
  *p = '\0';
}

// The old conversion dropped bit 31 of the high word, so negative values came out as large
// positive ones; here the value keeps its sign.
double l64_todouble(int32_t high, uint32_t low) {
  l64 v;
  v.high = high;
  v.low = low;
  return static_cast<double>(l64_value(v));
}

l64 l64_fromdouble(double x) {
  if (std::isnan(x)) return l64{};
  if (x >= 9223372036854775807.0) return l64_make(INT64_MAX);
  if (x <= -9223372036854775808.0) return l64_make(INT64_MIN);
  return l64_make(static_cast<int64_t>(x));
}

l64 l64_get_file(const uint8_t* p) {
  l64 v;
  v.high = static_cast<int32_t>(plat::GetLe32(p));
  v.low = plat::GetLe32(p + 4);
  return v;
}

void l64_put_file(uint8_t* p, const l64& v) {
  plat::PutLe32(p, static_cast<uint32_t>(v.high));
  plat::PutLe32(p + 4, v.low);
}

uint16_t inmo_get16(const uint8_t* buf, int inmo) {
  return inmo == 1 ? plat::GetBe16(buf) : plat::GetLe16(buf);
}

void inmo_put16(uint8_t* buf, uint16_t v, int inmo) {
  if (inmo == 1) plat::PutBe16(buf, v);
  else plat::PutLe16(buf, v);
}

uint32_t inmo_get32(const uint8_t* buf, int inmo) {
  if (inmo != 1) return plat::GetLe32(buf);
  return (static_cast<uint32_t>(buf[0]) << 24) | (static_cast<uint32_t>(buf[1]) << 16) |
         (static_cast<uint32_t>(buf[2]) << 8) | buf[3];
}

void inmo_put32(uint8_t* buf, uint32_t v, int inmo) {
  if (inmo != 1) {
    plat::PutLe32(buf, v);
    return;
  }
  buf[0] = static_cast<uint8_t>(v >> 24);
  buf[1] = static_cast<uint8_t>(v >> 16);
  buf[2] = static_cast<uint8_t>(v >> 8);
  buf[3] = static_cast<uint8_t>(v);
}

l64 inmo_get64(const uint8_t* buf, int inmo) {
  l64 v;
  v.high = static_cast<int32_t>(inmo_get32(buf, inmo));
  v.low = inmo_get32(buf + 4, inmo);
  return v;
}

void inmo_put64(uint8_t* buf, const l64& v, int inmo) {
  inmo_put32(buf, static_cast<uint32_t>(v.high), inmo);
  inmo_put32(buf + 4, v.low, inmo);
}

uint32_t dwu_mktime(const struct tm* t) {
  static const int before[2][13] = {
      {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
      {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};
  int64_t y = t->tm_year;
  int m = t->tm_mon;
  if (m < 0 || m > 11) m = 0;
  int leap = (y % 4 == 0) ? 1 : 0;
  int64_t days = (y - 70) * 365 + (y - 69) / 4 + before[leap][m] + t->tm_mday - 1;
  int64_t secs = days * 86400 + int64_t{t->tm_hour} * 3600 + int64_t{t->tm_min} * 60 + t->tm_sec;
  if (secs < 0) return 0;
  if (secs > UINT32_MAX) return UINT32_MAX;
  return static_cast<uint32_t>(secs);
}
