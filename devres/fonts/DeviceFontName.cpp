#include "devres/fonts/DeviceFontName.h"

#include <cstdio>

#include "foundation/TextConv.h"

std::u16string DeviceFontName(std::int32_t number, DevicePlatform platform, std::uint32_t size,
                              std::int32_t weight, std::uint32_t format) {
  char prefix[32];
  if (platform == 2) {
    std::snprintf(prefix, sizeof prefix, "vy%d", static_cast<int>(number));
  } else if (platform == 1) {
    std::snprintf(prefix, sizeof prefix, "qo%d", static_cast<int>(number));
  } else {
    std::snprintf(prefix, sizeof prefix, "unknown");
  }
  char name[64];
  // Tenths of a point divided without sign, so the quotient always fits an int.
  std::snprintf(name, sizeof name, "%s %02d %c%c", prefix, static_cast<int>(size / 10),
                weight > kWindowsFontWeightNormal ? 'f' : 'n',
                (format & kWindowsFontItalic) != 0 ? 'k' : 'n');
  return qel::Utf8ToUtf16(name);
}
