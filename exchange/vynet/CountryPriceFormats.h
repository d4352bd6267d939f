#pragma once
// CLandSpecification: the built-in price formats of the countries a device can be set to:
// decimal separator, number of decimals, currency sign and where the sign stands. The label
// reader formats the price digits of VyNet data records with them.
#include <cstdint>
#include <span>

namespace qel {

struct TYLandRecord {
  std::int16_t country;         // key; -1 ends the table
  char separator;               // inserted before the decimals
  std::int16_t decimals;        // 0 to 3
  std::uint8_t currency[4];     // device bytes of the sign, zero-padded
  std::int16_t signPosition;    // 1 before the number, 2 after it
};

inline constexpr std::int16_t kLandSignBefore = 1;
inline constexpr std::int16_t kLandSignAfter = 2;

class CLandSpecification {
 public:
  virtual ~CLandSpecification() = default;
  // The first row of that country in table order; false (out untouched) when none.
  virtual bool Lookup(std::int16_t country, TYLandRecord* record) const;
  // Every row, in table order, without the end mark.
  static std::span<const TYLandRecord> Rows();
};

}  // namespace qel
