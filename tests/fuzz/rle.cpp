// Run-length data of the packet layer: expanded into a buffer of fixed size and into one
// the coder allocates; any input coded and expanded again must come back unchanged.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "transfer/Rle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0xFFFF) return 0;
  const auto len = static_cast<std::uint16_t>(size);
  std::vector<std::uint8_t> out(1900);
  RleBuf fixed{static_cast<std::uint16_t>(out.size()), 0, out.data()};
  rle_expand(data, len, &fixed);
  RleBuf grown{0xFFFF, 0, nullptr};
  if (rle_expand(data, len, &grown) == RET_OK) std::free(grown.data);

  std::vector<std::uint8_t> code(size + size / 64 + 16);
  RleBuf packed{static_cast<std::uint16_t>(code.size() > 0xFFFF ? 0xFFFF : code.size()), 0, code.data()};
  if (rle_pack(data, len, &packed) != RET_OK) return 0;
  std::vector<std::uint8_t> back(size + 1);
  RleBuf again{static_cast<std::uint16_t>(back.size()), 0, back.data()};
  if (rle_expand(code.data(), packed.len, &again) != RET_OK || again.len != len ||
      (size && std::memcmp(back.data(), data, size) != 0))
    std::abort();
  return 0;
}
