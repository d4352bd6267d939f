// Region data (RGN): the bounds and the band list walked as the region field fills it, with
// the length of the loaded file.

#include "engine/lay/LayRegion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  LayRegionInfo info{};
  long spans = 0;
  (void)LayRegionWalk(data, size, &info, [&](std::int32_t, std::int32_t, std::int32_t, std::int32_t) { ++spans; });
  return spans < 0;
}
