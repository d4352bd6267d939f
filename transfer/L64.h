#pragma once
// Signed 64-bit values as two 32-bit words (high word first), the form that table files and
// telegrams carry, with their arithmetic, decimal text and the telegram byte order (INMO).
#include <cstdint>
#include <ctime>

struct l64 {
  int32_t high = 0;
  uint32_t low = 0;
};

// L64Status
enum : uint16_t {
  L64_OK = 0,
  L64_OVERFLOW = 4801,
  L64_LESS = 4851,
  L64_GREATER = 4852,
  L64_EQUAL = 4853,
  L64_FALSE = 4854,
  L64_DIVZERO = 4855,
};

l64 l64_make(int64_t v);
int64_t l64_value(const l64& a);

uint16_t l64_cmp(const l64* a, const l64* b);
uint16_t l64_lt(const l64* a, const l64* b);
uint16_t l64_gt(const l64* a, const l64* b);
uint16_t l64_le(const l64* a, const l64* b);
uint16_t l64_ge(const l64* a, const l64* b);
uint16_t l64_eq(const l64* a, const l64* b);
uint16_t l64_ne(const l64* a, const l64* b);
uint16_t l64_neg(const l64* a, l64* out);
uint16_t l64_abs(const l64* a, l64* out);
uint16_t l64_add(const l64* a, const l64* b, l64* out);
uint16_t l64_sub(const l64* a, const l64* b, l64* out);
uint16_t l64_mul(const l64* a, const l64* b, l64* out);
uint16_t l64_div(const l64* a, const l64* b, l64* out);
uint16_t l64_mod(const l64* a, const l64* b, l64* out);
uint16_t l64_roundodd(const l64* a, l64* out);
void l64_fromlong(int32_t value, l64* out);
uint16_t l64_tolong(const l64* a, int32_t* out);
// 0, or 25117 for bad text or a value outside the 64-bit range (out then 0).
uint16_t l64_atol(const char* text, l64* out);
// Writes at most 21 characters and a NUL.
void l64_ltoa(const l64* a, char* text);
double l64_todouble(int32_t high, uint32_t low);
l64 l64_fromdouble(double x);

// 64-bit value in a table file: two little-endian words, high word first.
l64 l64_get_file(const uint8_t* p);
void l64_put_file(uint8_t* p, const l64& v);

// Telegram byte order: inmo 1 Motorola (most significant byte first), 0 Intel.
uint16_t inmo_get16(const uint8_t* buf, int inmo);
void inmo_put16(uint8_t* buf, uint16_t v, int inmo);
uint32_t inmo_get32(const uint8_t* buf, int inmo);
void inmo_put32(uint8_t* buf, uint32_t v, int inmo);
l64 inmo_get64(const uint8_t* buf, int inmo);
void inmo_put64(uint8_t* buf, const l64& v, int inmo);

// Seconds since 1970 of a broken-down time, without time-zone correction; 0 before 1970.
uint32_t dwu_mktime(const struct tm* t);
