#pragma once
// How the stand-in of the resource library makes each standard font: the free face it is
// converted from, at the nominal size its id names (the low 10 bits, in dots), and which
// characters it holds. Our own choice; the maker's sets are not at hand.
#include <cstdint>
#include <string>

#include "devfield/text/DeviceCodePages.h"
#include "foundation/DeviceType.h"

namespace gofrsc {

// What a Tza-format font holds.
enum class TzaCharacters { kNone, kLatin, kThai, kHangul, kGb2312 };

struct TYStandardFontSource {
  const char* face;
  std::int32_t weight;         // 400 normal, 700 bold
  std::int32_t dotsPerMetre;   // the resolution the size is meant for
  std::int32_t dots;           // nominal size: the em height in dots
  FontType fontType;           // the 8-bit fonts' character set
  TzaCharacters tza;           // kNone: the 8-bit Vy format
};

inline std::int32_t FontPageOf(std::int32_t id) { return id >> 10; }

// The source of font id in a family's set; tza tells the format.
inline TYStandardFontSource StandardFontSource(DeviceType family, std::int32_t id, bool tza) {
  TYStandardFontSource s{"DejaVu Sans", 400, 8000, id & 0x3FF, kFontTypeQo, TzaCharacters::kNone};
  const std::int32_t page = FontPageOf(id);
  if (page == 21 || page == 26) s.weight = 700;
  if (page == 22) s.face = "DejaVu Sans Mono";
  if (page == 25 || page == 26) s.dotsPerMetre = 12000;
  if (GetDevicePlatform(family) == 2) s.fontType = kFontTypeVy;
  if (family == kDeviceRy) s.fontType = kFontTypeRy;
  if (!tza) return s;
  switch (page) {
    case 4: s.face = "WenQuanYi Micro Hei"; s.tza = TzaCharacters::kGb2312; break;
    case 5: s.face = "WenQuanYi Micro Hei"; s.tza = TzaCharacters::kHangul; break;
    case 6: s.face = "Loma"; s.tza = TzaCharacters::kThai; break;
    default: s.tza = TzaCharacters::kLatin; break;
  }
  return s;
}

// The name in the font's header.
inline std::u16string StandardFontName(std::int32_t id) {
  const std::string text = "Std " + std::to_string(id);
  return std::u16string(text.begin(), text.end());
}

}  // namespace gofrsc
