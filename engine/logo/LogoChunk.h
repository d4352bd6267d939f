#pragma once
// The chunked form of the row mode, for devices that take a logo in pieces: rows padded to
// whole bytes rather than 16-dot words, at most 1000 stream bytes a piece and whole rows
// only. The decoder writes the rows into a window of the device's memory, mirrored if asked
// (each row backwards with the bits of every byte reversed).
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"

inline constexpr std::size_t kLogoChunkBytes = 1000;

// Bytes of one row: the width padded to whole bytes.
std::size_t LogoChunkRowBytes(std::uint32_t width);

// The image being sent: rowsDone counts the rows already encoded, from 0.
struct LogoChunkImage {
  std::uint32_t width = 0;  // dots
  std::uint32_t height = 0;
  const std::uint8_t* data = nullptr;  // LogoChunkRowBytes(width) x height bytes
  std::uint32_t rowsDone = 0;
};

// Encodes the next rows into out (kLogoChunkBytes bytes): as many whole rows as fit, a row
// that does not fit is left for the next call. *size is 0 once every row is done. 19069 when
// a single row does not fit into one piece; 18 for a missing record or buffer.
GofError LogoCompressChunk(LogoChunkImage* image, std::uint8_t* out, std::size_t* size);

// Where the decoded rows go: [lower, upper) of the destination, filled from lower on; written
// counts the bytes decoded so far, so a logo may come in several pieces.
struct LogoChunkWindow {
  std::uint8_t* lower = nullptr;
  std::uint8_t* upper = nullptr;
  std::size_t rowBytes = 0;
  bool mirrored = false;
  std::size_t written = 0;
};

// Decodes one piece into the window. 19054 bad control byte, 19057 a literal block cut off by
// the end of the piece, 19072 the window is full before the piece ends (nothing is written
// outside it); 18 for a missing record or window.
GofError LogoDecompressChunk(const std::uint8_t* stream, std::size_t size, LogoChunkWindow* window);

// The byte with its bit order reversed.
std::uint8_t LogoBitReverse(std::uint8_t b);
