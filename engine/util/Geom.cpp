#include "engine/util/Geom.h"

#include <cstring>

namespace {

constexpr std::int16_t kSine[91] = {
    0,   17,  35,  52,  70,  87,  105, 122, 139, 156, 174, 191, 208, 225, 242, 259,
    276, 292, 309, 326, 342, 358, 375, 391, 407, 423, 438, 454, 469, 485, 500, 515,
    530, 545, 559, 574, 588, 602, 616, 629, 643, 656, 669, 682, 695, 707, 719, 731,
    743, 755, 766, 777, 788, 799, 809, 819, 829, 839, 848, 857, 866, 875, 883, 891,
    899, 906, 914, 921, 927, 934, 940, 946, 951, 956, 961, 966, 970, 974, 978, 982,
    985, 988, 990, 993, 995, 996, 998, 999, 999, 999, 1000};

std::uint16_t g_codePage[kGofCodePageWords];

}  // namespace

std::int16_t UtilSin(std::uint16_t degrees) {
  unsigned halfTurn = degrees / 180u;
  unsigned d = degrees % 180u;
  std::int16_t v = kSine[d <= 90 ? d : 180 - d];
  return (halfTurn & 1) ? static_cast<std::int16_t>(-v) : v;
}

std::int16_t UtilCos(std::uint16_t degrees) {
  return UtilSin(static_cast<std::uint16_t>(degrees + 90));
}

GofError UtilPointInRect(const GofRect* r, GofPoint p) {
  if (r && p.x >= r->x0 && p.x < r->x1 && p.y >= r->y0 && p.y < r->y1) return kGofOk;
  return kGofPointOutside;
}

GofError UtilSortShorts(std::int16_t* values, std::size_t count) {
  if (!values) return kGofOk;
  for (std::size_t pass = 1; pass < count; ++pass)
    for (std::size_t i = 0; i + pass < count; ++i)
      if (values[i] > values[i + 1]) {
        std::int16_t t = values[i];
        values[i] = values[i + 1];
        values[i + 1] = t;
      }
  return kGofOk;
}

GofError CodePageStore(const std::uint16_t* record) {
  if (!record) return kGofBadArgument;
  std::memcpy(g_codePage, record, sizeof g_codePage);
  return kGofOk;
}

const std::uint16_t* CodePageStored() { return g_codePage; }
