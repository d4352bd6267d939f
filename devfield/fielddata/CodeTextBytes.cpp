#include "devfield/fielddata/CodeTextBytes.h"

#include <algorithm>
#include <cstdint>

#include "devfield/text/DeviceText.h"
#include "devfield/text/GofUtils.h"

bool IsByteText(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 0xFF; });
}

bool CodeTextToBytes(std::u16string_view text, DeviceType type, FontPage page, std::string* bytes) {
  std::string out;
  out.reserve(text.size());
  const CGofUtils utils;
  const FontType set = GetFontType(type);
  for (char16_t c : text) {
    std::uint8_t code = 0;
    if (c <= 0xFF)
      code = static_cast<std::uint8_t>(c);
    else if (utils.UnicodeToChar(c, set, page, &code) != 0)
      return false;
    out += static_cast<char>(code);
  }
  if (bytes) *bytes = std::move(out);
  return true;
}
