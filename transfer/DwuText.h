#pragma once
// Copies src into a text field of cap bytes, cut to cap - 1 characters and NUL filled.
#include <cstddef>
#include <cstring>

inline void dwu_settext(char* dst, size_t cap, const char* src) {
  std::memset(dst, 0, cap);
  size_t n = src ? strnlen(src, cap - 1) : 0;
  std::memcpy(dst, src, n);
}
