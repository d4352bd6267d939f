#pragma once
// The mark that tells a Tza font file from a Vy font file: the four letters "Tovk" at bytes
// 32 to 35 of its header (`TzaFontMark`).
#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr char kTzaFontMark[4] = {'T', 'o', 'v', 'k'};
inline constexpr std::size_t kTzaFontMarkAt = 32;

// True when the image is a Tza font file: at least 36 bytes with the mark (case-sensitive).
inline bool IsTzaFontFile(const std::uint8_t* image, std::size_t length) {
  return image && length >= kTzaFontMarkAt + 4 && std::memcmp(image + kTzaFontMarkAt, kTzaFontMark, 4) == 0;
}
