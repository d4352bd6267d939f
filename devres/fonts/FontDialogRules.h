#pragma once
// What the font dialogs make of their fields, apart from the windows.
#include <cstdint>
#include <string>
#include <string_view>

// The five page boxes of the conversion ("Europa West", "Ost", "Kyrillisch", "Griechisch",
// "Ost2") as `FontPageBits`.
std::uint32_t FontPageBitsOf(bool west, bool east, bool cyrillic, bool greek, bool east2);
// The device font number once its field is left: 60 to 78.
std::int32_t LimitFontNumber(std::int32_t number);
// The device font name a face proposes: its first 15 code units.
std::u16string DeviceFontNameOf(std::u16string_view face);
// "%s - %d pt": the face and its size in whole points.
std::u16string FontDescription(std::u16string_view face, std::int32_t sizeTenths);
// The C source file of a path: its folder and name with the extension ".c" in place of any
// other.
std::u16string FontSourcePath(std::u16string_view path);
