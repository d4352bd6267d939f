#include "devres/logos/LogoDialogRules.h"

#include <algorithm>
#include <cstdio>

#include "foundation/EditRules.h"
#include "foundation/MulDiv.h"
#include "foundation/TextConv.h"

namespace {
constexpr std::int32_t kLastLogoNumber = 9999;
constexpr std::size_t kLogoNameLength = 15;
}  // namespace

std::int32_t LimitNewLogoNumber(std::int32_t number) { return std::clamp(number, 1, kLastLogoNumber); }

std::int32_t LimitLogoPropertiesNumber(std::int32_t number) {
  if (number == 0) return 1;
  return static_cast<std::uint32_t>(number) > kLastLogoNumber ? kLastLogoNumber : number;
}

std::int32_t ProportionalSide(std::int32_t pictureOther, std::int32_t side, std::int32_t pictureSide) {
  return qel::MulDiv(pictureOther, side, pictureSide);
}

std::u16string LogoMillimetres(std::int32_t width, std::int32_t height, double dotsPerMillimetre) {
  return qel::DecimalText(width / dotsPerMillimetre, 1) + u" x " + qel::DecimalText(height / dotsPerMillimetre, 1);
}

std::u16string LogoNameFromPath(std::u16string_view path) {
  const std::size_t slash = path.find_last_of(u"/\\");
  std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  if (const std::size_t dot = name.find_last_of(u'.'); dot != std::u16string_view::npos) name = name.substr(0, dot);
  return std::u16string(name.substr(0, kLogoNameLength));
}
