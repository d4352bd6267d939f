#include "engine/code/CodeRsGenerator.h"

#include "engine/util/Ari.h"

void CodeRsGenerator(int n, std::uint32_t order, std::uint8_t* g) {
  std::uint8_t poly[71] = {1};  // poly[i]: coefficient of x^i
  if (n < 1 || n > 70) return;
  for (int i = 1; i <= n; ++i) {
    const std::uint8_t root = AriGfPower(static_cast<std::uint32_t>(i));
    for (int k = i; k >= 1; --k) poly[k] = poly[k - 1] ^ AriGfMul(poly[k], root, order);
    poly[0] = AriGfMul(poly[0], root, order);
  }
  for (int k = 0; k < n; ++k) g[k] = poly[n - 1 - k];
}
