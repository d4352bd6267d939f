#pragma once
// The code data of a barcode field as the engine takes it, in the order the designer hands
// it over. The field keeps a copy with its own byte strings; the barcode field handler reads
// it from the field's content.
#include <cstdint>

struct LayCodeData {
  const char* data;  // zero-terminated
  std::int16_t type;
  std::int16_t linearType;
  std::int16_t moduleWidth;
  std::int16_t barHeight;
  std::int16_t ratio;
  std::uint32_t flags;
  std::int16_t columns;
  std::int16_t correction;
  const char* plain;
  const char* composite;
  std::int16_t upcSupplement;
  std::int16_t rows;
  std::int16_t dotsPer10mm;
  // Bytes of data and composite the engine takes. Unsigned, so that strings up to 65535 bytes
  // keep their length; never more than the bytes held.
  std::uint16_t dataLength;
  std::uint16_t compositeLength;
  std::uint8_t printLinear;
};
