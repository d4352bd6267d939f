#include "devres/fonts/FontDialogRules.h"

#include <algorithm>

#include "devres/fonts/VyFont.h"
#include "devres/resources/HalvornFont.h"

namespace {
constexpr std::size_t kDeviceFontNameLength = 15;
}  // namespace

std::uint32_t FontPageBitsOf(bool west, bool east, bool cyrillic, bool greek, bool east2) {
  return (west ? kFontPage0 : 0) | (east ? kFontPage2 : 0) | (cyrillic ? kFontPage1 : 0) | (greek ? kFontPage3 : 0) |
         (east2 ? kFontPage4 : 0);
}

std::int32_t LimitFontNumber(std::int32_t number) { return std::clamp(number, kFirstFontNumber, kLastFontNumber); }

std::u16string DeviceFontNameOf(std::u16string_view face) {
  return std::u16string(face.substr(0, kDeviceFontNameLength));
}

std::u16string FontDescription(std::u16string_view face, std::int32_t sizeTenths) {
  std::u16string text(face);
  text += u" - ";
  const std::string points = std::to_string(sizeTenths / 10);
  text.append(points.begin(), points.end());
  text += u" pt";
  return text;
}

std::u16string FontSourcePath(std::u16string_view path) {
  const std::size_t slash = path.find_last_of(u"/\\");
  const std::size_t nameStart = slash == std::u16string_view::npos ? 0 : slash + 1;
  std::size_t end = path.size();
  if (const std::size_t dot = path.find_last_of(u'.'); dot != std::u16string_view::npos && dot >= nameStart) end = dot;
  return std::u16string(path.substr(0, end)) + u".c";
}
