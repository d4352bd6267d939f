#pragma once
// What the device font families share in making and writing their files: the whole image
// of a font and its writing (beside the file, then renamed over it; a failure is reported).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The image of a font that tells its size (GetFileSize) and fills a buffer (Serialize);
// empty when it has none or the two disagree.
template <typename Font>
std::vector<std::uint8_t> SerializeFontImage(const Font& font) {
  const std::uint32_t size = font.GetFileSize();
  std::vector<std::uint8_t> image(size, 0);
  if (!size || font.Serialize(image.data(), size) != size) image.clear();
  return image;
}

// True when the bytes were written; nothing to write is false.
bool WriteFontFile(const std::u16string& path, std::string_view bytes);
