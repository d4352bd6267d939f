#include "engine/gr/GrTextOut.h"

#include "engine/gr/GrDevice.h"
#include "engine/gr/GrString.h"
#include "engine/gr/GrTextStyle.h"

namespace {

std::uint16_t g_textFlags = 0;

constexpr std::uint16_t kFontWordMax = 1023;  // above: a font word, not an index
constexpr std::int16_t kDefaultFontWord = 0x5007;

constexpr std::int16_t kFonts4096[kGrFontIndexCount] = {0x2808, 0x2807, 0x2804, 0x2804, 0x2808, 0x2808,
                                                        0x2807, 0x2807, 0x2807, 0x2807, 0x2807, 0};
constexpr std::int16_t kFonts4099[kGrFontIndexCount] = {0x500E, 0x500F, 0x3C07, 0x3C07, 0x500E, 0x3C12,
                                                        0x500F, 0x2807, 0x2807, 0x2807, 0x2807, 0};

const std::int16_t* FontTableOf(std::uint16_t deviceId) {
  if (deviceId == 4096 || deviceId == 4097) return kFonts4096;
  if (deviceId == 4099 || deviceId == 4100) return kFonts4099;
  return nullptr;
}

}  // namespace

GofError GrTextOut(GrContext* gc, std::uint16_t count, const char* text) {
  if (count == 0) return kGofOk;
  g_textFlags = kGrTextOutFlags;
  return GrString(gc, count, text, nullptr);
}

GofError GrTextAll(GrContext* gc, const char* text) { return GrTextOut(gc, kGrTextOutAll, text); }

std::uint16_t GrTextFlags() { return g_textFlags; }

GofError GrFontByIndex(GrContext* gc, std::int32_t index) {
  if (!gc || !gc->device) return kGofNoGraphicsContext;
  std::int16_t word = kDefaultFontWord;
  if (index > kFontWordMax) {
    word = static_cast<std::int16_t>(index);
  } else {
    if (index < 0) return kGofBadArgument;
    if (const std::int16_t* table = FontTableOf(gc->device->link.id)) {
      if (index >= kGrFontIndexCount) return kGofBadArgument;
      word = table[index];
    }
  }
  if (GofError err = GrSetFont(gc, word)) return err;
  const auto unsignedWord = static_cast<std::uint16_t>(word);
  if (unsignedWord > kFontWordMax) return GrSetTextSize(gc, static_cast<std::int16_t>(unsignedWord & 0x3FF));
  return kGofOk;
}
