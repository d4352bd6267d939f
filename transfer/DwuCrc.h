#pragma once
// Block checks of the HDLC/A frames.
#include <cstddef>
#include <cstdint>

// CRC-16 with the reflected CCITT polynomial 0x8408, start value 0xFFFF, no final XOR
// (CRC-16/MCRF4XX; check value of "123456789" is 0x6F91). Continues from crc.
uint16_t dwu_crc16(const uint8_t* data, size_t len, uint16_t crc = 0xFFFF);
// One byte more into a running CRC-16.
uint16_t dwu_crc16_byte(uint16_t crc, uint8_t b);
// XOR of the bytes starting from 0xFF.
uint8_t dwu_lrc(const uint8_t* data, size_t len);
