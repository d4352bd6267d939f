#pragma once
// The bit writer of the barcode modules, CRC-16 and word sums.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"

// Appends the n low bits of value, most significant first, to codewords of width bits
// (1-8); bitPos 0 is a codeword's top bit. The codewords must be 0 beforehand. 4703 when
// n exceeds the width (or the width is not 1-8).
GofError UtilBitPut(std::uint8_t** cursor, std::uint8_t* bitPos, std::uint32_t value, int n,
                    int width);

inline constexpr std::uint16_t kCrc16Poly = 0x8408;  // CCITT, reflected
// CRC-16 over bytes, least significant bit first; start and final values are the caller's.
GofError UtilCrc16(const void* data, std::size_t length, std::uint16_t* crc);
GofError UtilCrc16Byte(std::uint16_t polynomial, std::uint16_t* crc, std::uint8_t byte);

// Sums of the little-endian 16-bit or 32-bit words; a partial word at the end is left out.
GofError UtilSum16(std::size_t length, const void* data, std::uint16_t* sum);
GofError UtilSum32(std::size_t length, const void* data, std::uint32_t* sum);
