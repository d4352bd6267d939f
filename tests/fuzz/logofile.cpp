// Logo files and bitmap files for logos: the input is taken as a logo file image, whose
// file bytes must then read back to the same logo, and as a bitmap file whose header and
// colours the monochrome check reads.
#include <cstdlib>

#include "devres/logos/GofLogo.h"
#include "devres/logos/MirrorBitmap.h"
#include "fuzz/QelFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  CGofLogo logo;
  if (logo.SetData(data, size, 1, u"fuzz")) {
    const std::vector<std::uint8_t> bytes = logo.GetFileBytes();
    CGofLogo again;
    if (!again.SetData(bytes.data(), bytes.size(), 1, u"fuzz") || again.GetRows() != logo.GetRows()) std::abort();
  }
  CGofLogo dib;
  std::int32_t colours = 0, notWhite = 0;
  dib.ReadDibHeader(data, size, &colours, &notWhite);
  CMirrorBitmap bitmap;
  dib.CheckMonochrome(data, size, &bitmap);
  return 0;
}
