#pragma once
// The device bit of a code structure and of a barcode field's code data. A combination sees
// the code structures whose mask shares a bit with its own.
#include <cstdint>

#include "foundation/DeviceType.h"

using CodeDeviceMask = std::int32_t;

// 2 for every type of the Qo resource platform (1, 16, 32, 64, 128), else 1 << type with the
// shift taken modulo 32 (2 gives 4, 6 gives 64, 8 gives 256).
constexpr CodeDeviceMask CodeDeviceMaskOf(DeviceType type) {
  if (GetDevicePlatform(type) == 1) return 2;
  return static_cast<CodeDeviceMask>(1u << (static_cast<std::uint32_t>(type) & 31u));
}

constexpr bool SharesDeviceBit(CodeDeviceMask a, CodeDeviceMask b) { return (a & b) != 0; }
