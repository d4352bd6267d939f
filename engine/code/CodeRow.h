#pragma once
// Writes a bar row into a module's work buffer, one bit per module, most significant bit
// first; it never writes past the buffer and remembers when the row did not fit.
#include <cstddef>
#include <cstdint>

namespace coderow {

class Writer {
 public:
  Writer(std::uint8_t* row, std::size_t bytes) : row_(row), bits_(bytes * 8) {}

  // n modules of bar (1) or space (0).
  void Run(bool bar, int n) {
    for (int i = 0; i < n; ++i) Put(bar);
  }
  // The n low bits of value, the highest first.
  void Bits(std::uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) Put((value >> i) & 1);
  }
  // Element widths given as digits, bar first.
  void Widths(const char* widths) {
    bool bar = true;
    for (const char* w = widths; *w; ++w, bar = !bar) Run(bar, *w - '0');
  }

  int Position() const { return pos_; }
  bool Overflowed() const { return overflow_; }

 private:
  void Put(bool bar) {
    if (static_cast<std::size_t>(pos_) >= bits_) {
      overflow_ = true;
      return;
    }
    if (bar) row_[pos_ >> 3] |= static_cast<std::uint8_t>(0x80 >> (pos_ & 7));
    ++pos_;
  }

  std::uint8_t* row_;
  std::size_t bits_;
  int pos_ = 0;
  bool overflow_ = false;
};

}  // namespace coderow
