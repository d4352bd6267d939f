#pragma once
// The code data of a barcode field as the engine takes it, in the order the designer hands
// it over. The field keeps a copy with its own byte strings; the barcode field handler reads
// it from the field's content.
#include <cstdint>

struct LayCodeData {
  const char* data;  // zero-terminated
  std::uint16_t type;
  std::uint16_t linearType;
  std::uint16_t moduleWidth;
  std::uint16_t barHeight;
  std::uint16_t ratio;
  std::uint32_t flags;
  std::uint16_t columns;
  std::uint16_t correction;
  const char* plain;
  const char* composite;
  std::uint16_t upcSupplement;
  std::uint16_t rows;
  std::uint16_t dotsPer10mm;
  std::uint16_t dataLength;
  std::uint16_t compositeLength;
  std::uint8_t printLinear;
};
