#pragma once
// The built-in GB2312 table of the Chinese correlation table: the single-byte codes
// 0x20-0x7F and 0x90-0xFF, then the two-byte characters of GB 2312 by row/cell code.
#include <cstdint>
#include <span>

struct Gb2312Entry {
  std::uint16_t gb2312;  // row/cell code (two 7-bit bytes) or the single-byte code
  std::uint16_t ucs2;
  const char* name;      // the character's name, "" for the single-byte codes
};

// 7653 entries in the order above.
std::span<const Gb2312Entry> Gb2312Table();
