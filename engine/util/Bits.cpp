#include "engine/util/Bits.h"

GofError UtilBitPut(std::uint8_t** cursor, std::uint8_t* bitPos, std::uint32_t value, int n,
                    int width) {
  if (width < 1 || width > 8 || n > width) return kGofTooManyBits;
  if (!cursor || !*cursor || !bitPos) return kGofBadArgument;
  for (int i = n - 1; i >= 0; --i) {
    if ((value >> i) & 1) **cursor |= static_cast<std::uint8_t>(1u << (width - 1 - *bitPos));
    if (++*bitPos >= width) {
      *bitPos = 0;
      ++*cursor;
    }
  }
  return kGofOk;
}

GofError UtilCrc16Byte(std::uint16_t polynomial, std::uint16_t* crc, std::uint8_t byte) {
  std::uint16_t c = *crc ^ byte;
  for (int i = 0; i < 8; ++i) c = (c & 1) ? static_cast<std::uint16_t>((c >> 1) ^ polynomial) : c >> 1;
  *crc = c;
  return kGofOk;
}

GofError UtilCrc16(const void* data, std::size_t length, std::uint16_t* crc) {
  if (!crc || (!data && length)) return kGofBadArgument;
  const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < length; ++i) UtilCrc16Byte(kCrc16Poly, crc, p[i]);
  return kGofOk;
}

GofError UtilSum16(std::size_t length, const void* data, std::uint16_t* sum) {
  const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
  std::uint16_t s = 0;
  for (std::size_t i = 0; p && i + 2 <= length; i += 2)
    s = static_cast<std::uint16_t>(s + (p[i] | (p[i + 1] << 8)));
  if (sum) *sum = s;
  return kGofOk;
}

GofError UtilSum32(std::size_t length, const void* data, std::uint32_t* sum) {
  const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
  std::uint32_t s = 0;
  for (std::size_t i = 0; p && i + 4 <= length; i += 4)
    s += static_cast<std::uint32_t>(p[i]) | (static_cast<std::uint32_t>(p[i + 1]) << 8) |
         (static_cast<std::uint32_t>(p[i + 2]) << 16) | (static_cast<std::uint32_t>(p[i + 3]) << 24);
  if (sum) *sum = s;
  return kGofOk;
}
