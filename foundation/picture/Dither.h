#pragma once
// Turning a picture into black and white dots by one of eight methods, numbered as the
// picture-to-logo dialog stores them ("LastUsedDitherType"). Every method works on the grey
// levels of GreyLevels.h, is deterministic (integers only, rows left to right, top to bottom)
// and gives one bit per pixel with colour 0 black and colour 1 white. The methods and their
// numbers are described in one table in Dither.cpp.
#include <cstdint>
#include <string_view>

#include "foundation/PixelBitmap.h"
#include "foundation/picture/PictureError.h"

namespace qel {

enum class DitherMethod : std::int32_t {
  kFloydSteinberg = 0,
  kOrderedDither = 1,
  kBurkes = 2,
  kStucki = 3,
  kJarvisJudiceNinke = 4,
  kSierra = 5,
  kStevensonArce = 6,
  kBayerMatrix = 7,
};

inline constexpr std::int32_t kDitherMethodCount = 8;

// The name of the method's button ("Floyd-Steinberg", ...); empty outside 0 to 7.
std::u16string_view DitherMethodName(std::int32_t method);

// A picture of one bit per pixel is left as it is. kBadDitherMethod outside 0 to 7.
PictureError DitherPicture(const PixelBitmap& in, std::int32_t method, PixelBitmap& out);

}  // namespace qel
