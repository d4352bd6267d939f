#include "engine/util/Crc8.h"

GofError UtilCrc8OneWire(const void* data, std::size_t length, std::uint8_t* crc) {
  if (!crc || (!data && length)) return kGofBadArgument;
  const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
  std::uint8_t c = *crc;
  for (std::size_t i = 0; i < length; ++i) {
    c ^= p[i];
    for (int bit = 0; bit < 8; ++bit)
      c = (c & 1) ? static_cast<std::uint8_t>((c >> 1) ^ kCrc8OneWirePoly)
                  : static_cast<std::uint8_t>(c >> 1);
  }
  *crc = c;
  return kGofOk;
}
