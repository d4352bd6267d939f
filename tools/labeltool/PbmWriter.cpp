#include "tools/labeltool/PbmWriter.h"

#include <cstdio>
#include <string>

bool WritePbmFile(const std::string& path, int width, int height, int stride, const std::uint8_t* bits) {
  // Written beside the target and renamed, so a reader never sees half a picture.
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fprintf(f, "P4\n%d %d\n", width, height) > 0;
  const std::size_t row = static_cast<std::size_t>((width + 7) / 8);
  for (int y = 0; ok && y < height; ++y) ok = std::fwrite(bits + static_cast<std::size_t>(y) * stride, 1, row, f) == row;
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}
