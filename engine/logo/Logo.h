#pragma once
// The device logo codec: 1-bit images, rows top first and padded to 16 dots, most significant
// bit leftmost, 1 a printed dot; stored raw or run-length coded.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"

enum LogoCompression : std::uint32_t {
  kLogoUncompressed = 0,
  kLogoRowRuns = 1,    // run-length coded row by row
  kLogoImageRuns = 2,  // run-length coded over the whole image
};

struct LogoImage {
  std::uint32_t width = 0;  // dots
  std::uint32_t height = 0;
  std::uint8_t* data = nullptr;  // LogoRowBytes(width) x height bytes
};

struct LogoPacked {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t mode = kLogoUncompressed;  // in: the mode asked for; out: the mode used
  std::uint32_t size = 0;                  // bytes of the stream
  std::uint8_t* data = nullptr;
};

// Bytes of one row: the width padded to whole 16-dot words.
std::size_t LogoRowBytes(std::uint32_t width);

// Mode 0 points the packed record at the image's own data. Modes 1 and 2 encode into
// packed->data, which must hold LogoRowBytes(width) x height bytes; a stream that would not
// be shorter than that is answered as mode 0 instead. Before encoding, a row whose last valid
// dots are all set gets its padding set as well, in the caller's image. 19063 for any other
// mode; 18 for a missing buffer or an image of more than 4294967295 bytes.
GofError LogoCompress(LogoImage* image, LogoPacked* packed);

// Decodes packed->size bytes into image->data (LogoRowBytes(width) x height bytes) and
// takes the packed width and height. 19054 bad control byte, 19069 output would overflow,
// 19057 the stream (or a mode 0 body) does not give exactly the image's bytes, 19063 unknown
// mode. Nothing is read past the stream or written past the image.
GofError LogoDecompress(const LogoPacked* packed, LogoImage* image);
