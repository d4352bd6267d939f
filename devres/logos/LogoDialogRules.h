#pragma once
// What the logo dialogs make of their fields, apart from the windows.
#include <cstdint>
#include <string>
#include <string_view>

// The number of a new logo once its field is left: 1 to 9999.
std::int32_t LimitNewLogoNumber(std::int32_t number);
// The number in the logo properties once its field is left: 0 becomes 1, and anything above
// 9999 taken as unsigned (so every negative number too) becomes 9999.
std::int32_t LimitLogoPropertiesNumber(std::int32_t number);
// A side of the new size that keeps the picture's proportions: pictureOther × side /
// pictureSide, halves rounded away from zero.
std::int32_t ProportionalSide(std::int32_t pictureOther, std::int32_t side, std::int32_t pictureSide);
// "%0.1f x %0.1f" of a size in dots at that many dots per millimetre.
std::u16string LogoMillimetres(std::int32_t width, std::int32_t height, double dotsPerMillimetre);
// The logo name a picture file proposes: its name without folder and extension, at most 15
// code units.
std::u16string LogoNameFromPath(std::u16string_view path);
