#include "engine/logo/Logo.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/logo/LogoStream.h"

namespace {

using namespace logostream;

// Where the padding rule acts in a row: the last byte holding valid dots of the row's last
// word, and the mask of its valid dots.
struct PadSpot {
  bool active = false;  // false when the width fills its last word
  std::size_t offset = 0;
  std::uint8_t validMask = 0;
};

PadSpot PadSpotOf(std::uint32_t width, std::size_t rowBytes) {
  PadSpot spot;
  unsigned valid = width % 16;
  if (valid == 0) return spot;
  unsigned inWord = (valid - 1) / 8;  // 0: the word's first byte, 1: its second
  unsigned dots = valid - 8 * inWord;
  spot.active = true;
  spot.offset = rowBytes - 2 + inWord;
  spot.validMask = static_cast<std::uint8_t>(0xFF00u >> dots);
  return spot;
}

// Before encoding: a byte whose valid dots are all set becomes 0xFF with the padding after
// it, so that a 0xFF run can run through the row end.
void PadForEncoding(std::uint8_t* data, std::size_t rowBytes, std::uint32_t height,
                    const PadSpot& spot) {
  if (!spot.active) return;
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t* row = data + y * rowBytes;
    if ((row[spot.offset] & spot.validMask) == spot.validMask)
      std::fill(row + spot.offset, row + rowBytes, std::uint8_t{0xFF});
  }
}

// After decoding: the inverse, so that padding dots come out clear.
void PadAfterDecoding(std::uint8_t* data, std::size_t rowBytes, std::uint32_t height,
                      const PadSpot& spot) {
  if (!spot.active) return;
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t* row = data + y * rowBytes;
    if (row[spot.offset] != 0xFF) continue;
    row[spot.offset] = spot.validMask;
    std::fill(row + spot.offset + 1, row + rowBytes, std::uint8_t{0});
  }
}

bool EncodeRowRuns(StreamWriter& w, const std::uint8_t* data, std::size_t rowBytes,
                   std::uint32_t height) {
  bool blankOpen = false;
  for (std::uint32_t y = 0; y < height; ++y)
    if (!PutRow(w, data + y * rowBytes, rowBytes, &blankOpen)) return false;
  return true;
}

// Decoding into the whole image: nothing past its end.
struct ImageSink {
  std::uint8_t* out;
  std::size_t total;
  std::size_t written = 0;
  GofError Reserve(std::size_t n) const { return n > total - written ? kGofLogoOverflow : kGofOk; }
  void Fill(std::uint8_t value, std::size_t n) {
    if (n) std::memset(out + written, value, n);
    written += n;
  }
  void Copy(const std::uint8_t* src, std::size_t n) {
    std::memcpy(out + written, src, n);
    written += n;
  }
};

// The uncompressed size; false when it does not fit the 32-bit size of a packed logo.
bool ImageBytes(std::uint32_t width, std::uint32_t height, std::size_t* bytes) {
  std::uint64_t total = static_cast<std::uint64_t>(LogoRowBytes(width)) * height;
  if (total > std::numeric_limits<std::uint32_t>::max()) return false;
  *bytes = static_cast<std::size_t>(total);
  return true;
}

bool KnownMode(std::uint32_t mode) {
  return mode == kLogoUncompressed || mode == kLogoRowRuns || mode == kLogoImageRuns;
}

}  // namespace

std::size_t LogoRowBytes(std::uint32_t width) {
  return static_cast<std::size_t>((static_cast<std::uint64_t>(width) + 15) / 16 * 2);
}

GofError LogoCompress(LogoImage* image, LogoPacked* packed) {
  if (!image || !packed) return kGofBadArgument;
  if (!KnownMode(packed->mode)) return kGofLogoUnknownMode;
  std::size_t total = 0;
  if (!ImageBytes(image->width, image->height, &total)) return kGofBadArgument;
  if (!image->data && total > 0) return kGofBadArgument;
  if (packed->mode != kLogoUncompressed && !packed->data && total > 0) return kGofBadArgument;

  packed->width = image->width;
  packed->height = image->height;
  std::size_t rowBytes = LogoRowBytes(image->width);
  if (packed->mode != kLogoUncompressed) {
    PadForEncoding(image->data, rowBytes, image->height, PadSpotOf(image->width, rowBytes));
    // The image mode joins literal blocks as it writes, so the fall-back is judged on the
    // joined stream.
    StreamWriter w(packed->data, total, packed->mode == kLogoImageRuns);
    bool fits = packed->mode == kLogoRowRuns
                    ? EncodeRowRuns(w, image->data, rowBytes, image->height)
                    : PutRuns(w, image->data, total, rowBytes);
    if (fits && total > 0) {
      packed->size = static_cast<std::uint32_t>(w.Size());
      return kGofOk;
    }
  }
  packed->mode = kLogoUncompressed;
  packed->size = static_cast<std::uint32_t>(total);
  packed->data = image->data;
  return kGofOk;
}

GofError LogoDecompress(const LogoPacked* packed, LogoImage* image) {
  if (!packed || !image) return kGofBadArgument;
  if (!KnownMode(packed->mode)) return kGofLogoUnknownMode;
  std::uint64_t total64 = static_cast<std::uint64_t>(LogoRowBytes(packed->width)) * packed->height;
  if (total64 > std::numeric_limits<std::size_t>::max()) return kGofBadArgument;
  std::size_t total = static_cast<std::size_t>(total64);
  if ((!packed->data && packed->size > 0) || (!image->data && total > 0)) return kGofBadArgument;

  image->width = packed->width;
  image->height = packed->height;
  if (packed->mode == kLogoUncompressed) {
    if (packed->size > total) return kGofLogoOverflow;
    if (packed->size > 0) std::memcpy(image->data, packed->data, packed->size);
    return packed->size == total ? kGofOk : kGofLogoSizeMismatch;
  }
  std::size_t rowBytes = LogoRowBytes(packed->width);
  ImageSink sink{image->data, total};
  GofError err = ReadRuns(packed->data, packed->size, rowBytes, sink);
  if (err != kGofOk) return err;
  if (sink.written != total) return kGofLogoSizeMismatch;
  PadAfterDecoding(image->data, rowBytes, packed->height, PadSpotOf(packed->width, rowBytes));
  return kGofOk;
}
