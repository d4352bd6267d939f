#include "engine/logo/LogoChunk.h"

#include <array>
#include <cstring>

#include "engine/logo/LogoStream.h"

namespace {

using namespace logostream;

constexpr std::array<std::uint8_t, 256> kBitReverse = [] {
  std::array<std::uint8_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned r = 0;
    for (unsigned i = 0; i < 8; ++i) r |= ((b >> i) & 1u) << (7 - i);
    t[b] = static_cast<std::uint8_t>(r);
  }
  return t;
}();

// Decoded bytes into the window, byte k of the stream at its place in row k / rowBytes.
struct WindowSink {
  LogoChunkWindow& w;
  std::size_t Capacity() const { return static_cast<std::size_t>(w.upper - w.lower); }
  GofError Reserve(std::size_t n) const {
    if (n == 0) return kGofOk;
    const std::size_t last = w.written + n - 1;
    // A mirrored row starts at its far end, so all of its row must lie in the window.
    const std::size_t reach = w.mirrored ? (last / w.rowBytes + 1) * w.rowBytes : last + 1;
    return reach > Capacity() ? kGofLogoWindowFull : kGofOk;
  }
  void Put(std::uint8_t b) {
    const std::size_t row = w.written / w.rowBytes * w.rowBytes, col = w.written % w.rowBytes;
    if (w.mirrored) w.lower[row + w.rowBytes - 1 - col] = kBitReverse[b];
    else w.lower[row + col] = b;
    ++w.written;
  }
  void Fill(std::uint8_t value, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) Put(value);
  }
  void Copy(const std::uint8_t* src, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) Put(src[i]);
  }
};

}  // namespace

std::size_t LogoChunkRowBytes(std::uint32_t width) {
  return static_cast<std::size_t>((static_cast<std::uint64_t>(width) + 7) / 8);
}

std::uint8_t LogoBitReverse(std::uint8_t b) { return kBitReverse[b]; }

GofError LogoCompressChunk(LogoChunkImage* image, std::uint8_t* out, std::size_t* size) {
  if (!image || !out || !size) return kGofBadArgument;
  *size = 0;
  const std::size_t rowBytes = LogoChunkRowBytes(image->width);
  if (image->rowsDone >= image->height || rowBytes == 0) {
    image->rowsDone = image->height;
    return kGofOk;
  }
  if (!image->data) return kGofBadArgument;
  // The writer refuses to reach its limit: one more than the piece lets it fill the piece.
  StreamWriter w(out, kLogoChunkBytes + 1);
  bool blankOpen = false;
  std::uint32_t y = image->rowsDone;
  for (; y < image->height; ++y) {
    const std::size_t before = w.Size();
    if (!PutRow(w, image->data + static_cast<std::size_t>(y) * rowBytes, rowBytes, &blankOpen)) {
      w.Rewind(before);
      break;
    }
  }
  if (y == image->rowsDone) return kGofLogoOverflow;  // one row is more than a piece
  image->rowsDone = y;
  *size = w.Size();
  return kGofOk;
}

GofError LogoDecompressChunk(const std::uint8_t* stream, std::size_t size, LogoChunkWindow* window) {
  if (!window || !window->lower || window->upper < window->lower || window->rowBytes == 0 ||
      (!stream && size > 0))
    return kGofBadArgument;
  WindowSink sink{*window};
  return ReadRuns(stream, size, window->rowBytes, sink);
}
