#include "exchange/vynet/CountryPriceFormats.h"

namespace qel {

namespace {

// In the devices' order; a lookup takes the first row of a country.
constexpr TYLandRecord kLandRecords[] = {
    {0, ',', 2, {0xA5, 0, 0, 0}, kLandSignAfter},
    {1, ',', 2, {'F', 0, 0, 0}, kLandSignAfter},
    {2, ',', 1, {'F', 0, 0, 0}, kLandSignAfter},
    {5, ',', 0, {'F', 0, 0, 0}, kLandSignAfter},
    {3, ',', 2, {0xA4, 0, 0, 0}, kLandSignAfter},
    {4, ',', 1, {'F', 0, 0, 0}, kLandSignAfter},
    {6, ',', 2, {0x93, 0, 0, 0}, kLandSignAfter},
    {16, '.', 2, {0xA3, 0, 0, 0}, kLandSignBefore},
    {17, '.', 2, {0xA3, 0, 0, 0}, kLandSignBefore},
    {18, ',', 2, {0xA6, 0, 0, 0}, kLandSignAfter},
    {19, ',', 2, {0xA6, 0, 0, 0}, kLandSignAfter},
    {20, ',', 2, {0xA7, 0, 0, 0}, kLandSignAfter},
    {21, ',', 2, {0xA6, 0, 0, 0}, kLandSignAfter},
    {22, ',', 0, {0xA6, 0, 0, 0}, kLandSignAfter},
    {32, ',', 0, {'L', 0, 0, 0}, kLandSignAfter},
    {33, ',', 2, {0xA8, 0, 0, 0}, kLandSignAfter},
    {34, ',', 0, {0xAF, 0, 0, 0}, kLandSignAfter},
    {35, ',', 0, {0xAD, 0, 0, 0}, kLandSignAfter},
    {45, ',', 0, {0xA2, 0, 0, 0}, kLandSignAfter},
    {46, ',', 2, {0xA1, 0, 0, 0}, kLandSignAfter},
    {47, ',', 2, {0x99, 0, 0, 0}, kLandSignAfter},
    {48, ',', 1, {'S', 0, 0, 0}, kLandSignBefore},
    {49, ',', 1, {0x9A, 0, 0, 0}, kLandSignAfter},
    {50, ',', 2, {0x9E, 0, 0, 0}, kLandSignAfter},
    {51, ',', 0, {0x94, 0, 0, 0}, kLandSignBefore},
    {52, ',', 0, {0x9D, 0, 0, 0}, kLandSignAfter},
    {53, ',', 2, {0xBF, 0, 0, 0}, kLandSignAfter},
    {54, ',', 0, {0x99, 0, 0, 0}, kLandSignAfter},
    {55, ',', 2, {0x9B, 0, 0, 0}, kLandSignAfter},
    {56, ',', 1, {0x9C, 0, 0, 0}, kLandSignAfter},
    {57, ',', 1, {0x98, 0, 0, 0}, kLandSignAfter},
    {58, ',', 0, {0x9F, 0, 0, 0}, kLandSignAfter},
    {59, ',', 2, {0xA3, 0, 0, 0}, kLandSignAfter},
    {60, ',', 2, {0x94, 0, 0, 0}, kLandSignAfter},
    {61, ',', 2, {0x95, 0, 0, 0}, kLandSignAfter},
    {62, ',', 2, {'P', 0, 0, 0}, kLandSignAfter},
    {63, ',', 2, {0x9D, 0, 0, 0}, kLandSignAfter},
    {64, '.', 2, {'$', 0, 0, 0}, kLandSignBefore},
    {65, '.', 2, {'$', 0, 0, 0}, kLandSignBefore},
    {66, ',', 2, {'$', 0, 0, 0}, kLandSignBefore},
    {67, '.', 2, {0x20, 0, 0, 0}, kLandSignBefore},
    {68, '.', 2, {'G', 0, 0, 0}, kLandSignBefore},
    {69, '.', 2, {'C', 0, 0, 0}, kLandSignBefore},
    {70, '.', 2, {'$', 0, 0, 0}, kLandSignBefore},
    {71, ',', 2, {'Q', 0, 0, 0}, kLandSignBefore},
    {72, ',', 2, {0x20, 0, 0, 0}, kLandSignAfter},
    {73, ',', 2, {0x20, 0, 0, 0}, kLandSignAfter},
    {74, ',', 2, {0x94, 0, 0, 0}, kLandSignAfter},
    {75, ',', 2, {'$', 0, 0, 0}, kLandSignAfter},
    {76, ',', 2, {'C', 0, 0, 0}, kLandSignAfter},
    {77, ',', 0, {'$', 0, 0, 0}, kLandSignAfter},
    {78, ',', 0, {'$', 0, 0, 0}, kLandSignAfter},
    {80, ',', 2, {'R', 0, 0, 0}, kLandSignBefore},
    {81, ',', 2, {'P', 0, 0, 0}, kLandSignBefore},
    {82, ',', 2, {'N', 0, 0, 0}, kLandSignBefore},
    {83, ',', 2, {'C', 0, 0, 0}, kLandSignAfter},
    {84, ',', 3, {0xA3, 0, 0, 0}, kLandSignAfter},
    {85, ',', 2, {'$', 0, 0, 0}, kLandSignAfter},
    {86, ',', 2, {0x20, 0, 0, 0}, kLandSignAfter},
    {87, ',', 2, {0x20, 0, 0, 0}, kLandSignAfter},
    {88, ',', 2, {0x20, 0, 0, 0}, kLandSignAfter},
    {89, ',', 2, {0x97, 0, 0, 0}, kLandSignAfter},
    {96, '.', 3, {0x98, 0, 0, 0}, kLandSignAfter},
    {97, ',', 3, {0x9B, 0, 0, 0}, kLandSignAfter},
    {98, ',', 2, {0x9F, 0, 0, 0}, kLandSignAfter},
    {99, ',', 0, {0x9E, 0, 0, 0}, kLandSignAfter},
    {100, ',', 2, {'$', 0, 0, 0}, kLandSignAfter},
    {101, ',', 2, {'Y', 0, 0, 0}, kLandSignAfter},
    {103, ',', 2, {'$', 0, 0, 0}, kLandSignAfter},
    {104, ',', 2, {'W', 0, 0, 0}, kLandSignAfter},
    {105, ',', 2, {0x20, 0, 0, 0}, kLandSignAfter},
    {106, ',', 2, {0x20, 0, 0, 0}, kLandSignAfter},
    {107, ',', 2, {0x20, 0, 0, 0}, kLandSignAfter},
    {108, ',', 2, {0x20, 0, 0, 0}, kLandSignAfter},
    {109, ',', 2, {0xA3, 0, 0, 0}, kLandSignAfter},
    {112, ',', 2, {'$', 0, 0, 0}, kLandSignAfter},
    {113, '.', 2, {'$', 0, 0, 0}, kLandSignBefore},
    {114, ',', 2, {'K', 0, 0, 0}, kLandSignBefore},
    {115, ',', 2, {'Y', 0, 0, 0}, kLandSignBefore},
    {128, ',', 0, {0x20, 0, 0, 0}, kLandSignBefore},
    {129, ',', 1, {0x20, 0, 0, 0}, kLandSignBefore},
    {130, ',', 2, {0x20, 0, 0, 0}, kLandSignBefore},
    {131, ',', 3, {0x20, 0, 0, 0}, kLandSignBefore},
    {-1, 0, 0, {0, 0, 0, 0}, 0},
};

}  // namespace

std::span<const TYLandRecord> CLandSpecification::Rows() {
  return std::span<const TYLandRecord>(kLandRecords, std::size(kLandRecords) - 1);
}

bool CLandSpecification::Lookup(std::int16_t country, TYLandRecord* record) const {
  for (const TYLandRecord& r : kLandRecords) {
    if (r.country == -1) break;
    if (r.country != country) continue;
    if (record) *record = r;
    return true;
  }
  return false;
}

}  // namespace qel
