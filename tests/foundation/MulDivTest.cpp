#include "foundation/MulDiv.h"

#include <gtest/gtest.h>

namespace {

TEST(MulDiv, RoundsHalvesAwayFromZeroWithA64BitProduct) {
  struct Case {
    std::int32_t number, numerator, denominator, result;
  } cases[] = {
      {10, 3, 4, 8},            // 7.5 up
      {-10, 3, 4, -8},          // -7.5 away from zero
      {10, -3, 4, -8},
      {10, 3, -4, -8},
      {-10, -3, -4, -8},        // 30 / -4 = -7.5
      {-10, 3, -4, 8},
      {7, 1, 3, 2},             // 2.33 down
      {8, 1, 3, 3},             // 2.67 up
      {-7, 1, 3, -2},
      {-8, 1, 3, -3},
      {1, 1, 2, 1},
      {-1, 1, 2, -1},
      {1, 1, 3, 0},
      {0, 5, 7, 0},
      {100000, 8000, 1000000, 800},          // micrometres to dots
      {125, 1000000, 8000, 15625},           // and back
      {65536, 65536, 65536, 65536},          // the product needs more than 32 bits
      {2000000000, 2000000000, 2000000000, 2000000000},
      {2147483647, 2, 2, 2147483647},
      {-2147483647 - 1, 1, 1, -2147483647 - 1},
      {-2147483647 - 1, -1, -1, -2147483647 - 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qel::MulDiv(c.number, c.numerator, c.denominator), c.result)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(MulDiv, GivesMinusOneOnOverflowOrDivisionByZero) {
  struct Case {
    std::int32_t number, numerator, denominator;
  } cases[] = {
      {5, 7, 0},
      {0, 0, 0},
      {2147483647, 2, 1},
      {-2147483647 - 1, -1, 1},   // 2^31 does not fit
      {-2147483647 - 1, 1, -1},
      {65536, 65536, 1},
      {2147483647, 2147483647, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qel::MulDiv(c.number, c.numerator, c.denominator), -1)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

}  // namespace
