#include "transfer/DwuCrc.h"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> make_table() {
  std::array<uint16_t, 256> t{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t c = static_cast<uint16_t>(i);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0x8408) : static_cast<uint16_t>(c >> 1);
    t[i] = c;
  }
  return t;
}

constexpr std::array<uint16_t, 256> kTable = make_table();

}  // namespace

uint16_t dwu_crc16_byte(uint16_t crc, uint8_t b) {
  return static_cast<uint16_t>((crc >> 8) ^ kTable[(crc ^ b) & 0xFF]);
}

uint16_t dwu_crc16(const uint8_t* data, size_t len, uint16_t crc) {
  for (size_t i = 0; i < len; ++i) crc = dwu_crc16_byte(crc, data[i]);
  return crc;
}

uint8_t dwu_lrc(const uint8_t* data, size_t len) {
  uint8_t l = 0xFF;
  for (size_t i = 0; i < len; ++i) l ^= data[i];
  return l;
}
