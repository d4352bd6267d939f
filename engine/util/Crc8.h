#pragma once
// CRC-8 of the 1-Wire standard: polynomial x^8 + x^5 + x^4 + 1 taken reflected, bytes least
// significant bit first. Start and final values are the caller's (the standard starts at 0).
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"

inline constexpr std::uint8_t kCrc8OneWirePoly = 0x8C;

GofError UtilCrc8OneWire(const void* data, std::size_t length, std::uint8_t* crc);
