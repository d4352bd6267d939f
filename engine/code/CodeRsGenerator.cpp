#include "engine/code/CodeRsGenerator.h"

#include "engine/util/Ari.h"

void CodeRsGenerator(int n, std::uint32_t order, std::uint8_t* g) {
  std::uint8_t poly[71] = {1};  // poly[i]: coefficient of x^i
  if (n < 1 || n > 70) return;
  for (int i = 1; i <= n; ++i) {
    const std::uint8_t root = AriGfPower(static_cast<std::uint32_t>(i));
    // Multiplying by the root adds its log (AriGfMul's rule, without its call per term).
    const std::uint32_t lr = AriGfLog(root);
    auto times = [&](std::uint8_t a) -> std::uint8_t {
      if (a == 0 || root == 0 || order == 0) return 0;
      std::uint32_t x = AriGfLog(a) + lr;
      if (x >= order) x %= order;
      return AriGfPower(x & 0xFF);
    };
    for (int k = i; k >= 1; --k) poly[k] = poly[k - 1] ^ times(poly[k]);
    poly[0] = times(poly[0]);
  }
  for (int k = 0; k < n; ++k) g[k] = poly[n - 1 - k];
}
