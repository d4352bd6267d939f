#pragma once
// A writer into a caller's buffer of fixed capacity. It never writes past the buffer and
// always leaves room for the terminator; what does not fit is dropped and noted.
#include <cstddef>
#include <cstring>

struct GofTextOut {
  char* begin;
  char* pos;
  char* end;  // one past the last byte of the buffer
  bool full = false;

  GofTextOut(char* buffer, std::size_t capacity)
      : begin(buffer), pos(buffer), end(buffer ? buffer + capacity : buffer) {}

  void Put(char c) {
    if (pos && pos + 1 < end) *pos++ = c;
    else full = true;
  }
  void Put(const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) Put(s[i]);
  }
  void Put(const char* s) { Put(s, std::strlen(s)); }
  // Writes the terminator and gives its position (null without a buffer).
  char* Finish() {
    if (!pos || pos >= end) return nullptr;
    *pos = '\0';
    return pos;
  }
  std::size_t Length() const { return static_cast<std::size_t>(pos - begin); }
};
