// Device logo streams: four bytes of width, height and mode, then the stream. It is decoded
// into an image of its size, which is encoded again in every mode and must decode to the
// same dots (the padding of a row is not printed and may differ); the same stream is also decoded as chunks into a window, plain and mirrored.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/logo/Logo.h"
#include "engine/logo/LogoChunk.h"

namespace {

// The printed dots of two images of the same size agree.
bool SameDots(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, std::uint32_t width,
              std::uint32_t height) {
  const std::size_t stride = LogoRowBytes(width);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t at = y * stride + x / 8;
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
      if ((a[at] & bit) != (b[at] & bit)) return false;
    }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::uint32_t width = 1 + data[0], height = 1 + data[1];
  const std::uint8_t* stream = data + 4;
  const std::size_t streamSize = size - 4;

  std::vector<std::uint8_t> bytes(LogoRowBytes(width) * height);
  LogoPacked packed{width, height, static_cast<std::uint32_t>(data[2] % 4), static_cast<std::uint32_t>(streamSize),
                    const_cast<std::uint8_t*>(stream)};
  LogoImage image{0, 0, bytes.data()};
  if (LogoDecompress(&packed, &image) == kGofOk) {
    if (image.width != width || image.height != height) std::abort();
    for (std::uint32_t mode : {kLogoUncompressed, kLogoRowRuns, kLogoImageRuns}) {
      std::vector<std::uint8_t> copy = bytes, code(bytes.size());
      LogoImage source{width, height, copy.data()};
      LogoPacked again{width, height, mode, 0, code.data()};
      if (LogoCompress(&source, &again) != kGofOk) std::abort();
      std::vector<std::uint8_t> back(bytes.size());
      LogoImage decoded{0, 0, back.data()};
      if (LogoDecompress(&again, &decoded) != kGofOk || !SameDots(back, copy, width, height)) std::abort();
    }
  }

  const std::size_t rowBytes = LogoChunkRowBytes(width);
  std::vector<std::uint8_t> window(rowBytes * height);
  for (bool mirrored : {false, true}) {
    LogoChunkWindow w{window.data(), window.data() + window.size(), rowBytes, mirrored, 0};
    std::size_t at = 0;
    // Pieces of at most one chunk, as the device takes them.
    while (at < streamSize) {
      const std::size_t n = streamSize - at < kLogoChunkBytes ? streamSize - at : kLogoChunkBytes;
      if (LogoDecompressChunk(stream + at, n, &w) != kGofOk) break;
      at += n;
    }
  }
  return 0;
}
