// The names of device fonts in the machine-wide list.
#include <gtest/gtest.h>

#include "devres/fonts/DeviceFontName.h"
#include "foundation/TextConv.h"

namespace {

TEST(DeviceFontName, PiecesOfTheName) {
  struct Case {
    std::int32_t number;
    DeviceType type;
    std::uint32_t size;
    std::int32_t weight;
    std::uint32_t format;
    const char* name;
  };
  const Case cases[] = {
      {61, kDeviceVy, 120, 700, 0, "vy61 12 fn"},
      {61, kDeviceVy, 80, 700, 0, "vy61 08 fn"},
      {61, kDeviceLabelPrinter, 95, 400, 0, "vy61 09 nn"},
      {60, kDeviceQo, 1000, 401, 4, "qo60 100 fk"},
      {62, kDeviceFe2, 100, 400, 2, "qo62 10 nn"},    // bold bit alone is not a style letter
      {63, kDeviceTzaChina, 9, 0, 6, "qo63 00 nk"},
      {64, kDeviceTzaKorea, 240, 900, 0xFFFFFFFFu, "qo64 24 fk"},
      {65, kDeviceTzaThailand, 120, 400, 0, "qo65 12 nn"},
      {66, kDeviceRy, 120, 700, 0, "unknown 12 fn"},  // no number for other platforms
      {67, 0, 120, 700, 0, "unknown 12 fn"},
      {-1, kDeviceVy, 120, 400, 0, "vy-1 12 nn"},  // a font that never got a number
      // WNDFNT_WEIGHT read as an unsigned number into a signed one: 4294967295 is -1.
      {0, kDeviceVy, 0xFFFFFFFFu, -1, 0, "vy0 429496729 nn"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qel::Utf16ToUtf8(DeviceFontName(c.number, GetDevicePlatform(c.type), c.size, c.weight,
                                              c.format)),
              c.name);
}

}  // namespace
