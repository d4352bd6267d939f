#pragma once
// Font data is big-endian (platform/ByteOrder.h); every read is checked against the font's
// length first.
#include <cstdint>

#include "platform/ByteOrder.h"

// True when [offset, offset + length) lies inside a font of size bytes.
inline bool FontFits(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}
