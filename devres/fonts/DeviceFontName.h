#pragma once
// The name of a device font in the machine-wide list of device fonts (CUtilsTtf): the
// platform's prefix with the font's number, the size in whole points and one letter each for
// weight and style, e.g. "vy61 12 fn". The elevated program and the combination both name
// the fonts they register with it, so that every reader of the list finds them.
#include <cstdint>
#include <string>

#include "foundation/DeviceType.h"

// WNDFNT_FMT: the style bits of the TrueType face a device font was made from.
inline constexpr std::uint32_t kWindowsFontItalic = 4;
// WNDFNT_WEIGHT above this is a bold face.
inline constexpr std::int32_t kWindowsFontWeightNormal = 400;

// number: the font resource's number; platform: GetDevicePlatform of the combination's
// device type ("vy" for 2, "qo" for 1, "unknown" for any other); size: WNDFNT_SIZE, in
// tenths of a point; weight: WNDFNT_WEIGHT ("f" above 400, else "n"); format: WNDFNT_FMT
// ("k" when italic, else "n").
std::u16string DeviceFontName(std::int32_t number, DevicePlatform platform, std::uint32_t size,
                              std::int32_t weight, std::uint32_t format);
