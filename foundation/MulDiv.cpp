#include "foundation/MulDiv.h"

#include <limits>

namespace qel {

std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = std::int64_t{number} * numerator;
  const bool negative = (product < 0) != (denominator < 0);
  // Both magnitudes fit: |product| <= 2^62, |denominator| <= 2^31.
  const std::int64_t p = product < 0 ? -product : product;
  const std::int64_t d = denominator < 0 ? -std::int64_t{denominator} : std::int64_t{denominator};
  const std::int64_t q = (p + d / 2) / d;
  const std::int64_t result = negative ? -q : q;
  if (result > std::numeric_limits<std::int32_t>::max() || result < std::numeric_limits<std::int32_t>::min())
    return -1;
  return static_cast<std::int32_t>(result);
}

}  // namespace qel
