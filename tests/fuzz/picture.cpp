// Picture files of every format the picture kit reads (recognised by content): decoded, then
// resampled, turned grey and dithered as the picture-to-logo conversion does.
#include "foundation/picture/Picture.h"
#include "fuzz/QelFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  qel::PictureLimits limits;
  limits.maxPixelBytes = std::uint64_t{16} << 20;  // a fuzzed header must not make the harness swap
  qel::CPicture picture(limits);
  if (!picture.Decode(std::span(data, size)) || !picture.IsValid()) return 0;
  picture.GetLastError();
  qel::CPicture copy = picture;
  const int method = size ? data[size - 1] % 9 : 0;
  copy.Resample(1 + copy.GetWidth() % 37, 1 + copy.GetHeight() % 29);
  copy.GrayScale();
  copy.Dither(method);
  picture.Dither(method);
  return 0;
}
