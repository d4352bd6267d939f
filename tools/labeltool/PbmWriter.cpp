#include "tools/labeltool/PbmWriter.h"

#include <cstdio>
#include <string>

#include "platform/File.h"

bool WritePbmFile(const std::string& path, int width, int height, int stride, const std::uint8_t* bits) {
  char head[32];
  const int n = std::snprintf(head, sizeof head, "P4\n%d %d\n", width, height);
  const std::size_t row = static_cast<std::size_t>((width + 7) / 8);
  std::string pbm(head, static_cast<std::size_t>(n));
  pbm.reserve(pbm.size() + row * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) pbm.append(reinterpret_cast<const char*>(bits) + static_cast<std::size_t>(y) * stride, row);
  // Written beside the target and renamed, so a reader never sees half a picture; not
  // flushed to disk, as the picture is drawn again from its description.
  return plat::WriteRebuildableFile(path, pbm);
}
