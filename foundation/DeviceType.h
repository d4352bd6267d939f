#pragma once

#include <cstdint>

// Device-type code of a combination, label, device entry and resource set (0 = not bound).
using DeviceType = int32_t;
inline constexpr DeviceType kDeviceQo = 1;            // shop scale
inline constexpr DeviceType kDeviceVy = 2;            // price labeller
inline constexpr DeviceType kDeviceLabelPrinter = 6;
inline constexpr DeviceType kDeviceRy = 8;            // terminal
inline constexpr DeviceType kDeviceFe2 = 16;
inline constexpr DeviceType kDeviceTzaChina = 32;
inline constexpr DeviceType kDeviceTzaKorea = 64;
inline constexpr DeviceType kDeviceTzaThailand = 128;

// Bit set of device types: shown devices, the command-line device switch, device filters.
using DeviceTypeMask = uint32_t;
inline constexpr DeviceTypeMask kMaskQo = 1, kMaskVy = 2, kMaskLabelPrinter = 4, kMaskRy = 8, kMaskFe2 = 16,
                                kMaskTzaChina = 32, kMaskTzaKorea = 64, kMaskTzaThailand = 128;

// A device type reduced to its resource platform: 1 for the Qo family, 2 for Vy and the
// label printer, any other type unchanged (8 stays 8, 0 stays 0).
using DevicePlatform = int32_t;
constexpr DevicePlatform GetDevicePlatform(DeviceType t) {
  switch (t) {
    case kDeviceQo: case kDeviceFe2: case kDeviceTzaChina: case kDeviceTzaKorea: case kDeviceTzaThailand: return 1;
    case kDeviceVy: case kDeviceLabelPrinter: return 2;
    default: return t;
  }
}
