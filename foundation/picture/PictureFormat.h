#pragma once
// The picture formats the kit tells apart by their content (never by the file name), and
// the file patterns a picture dialog offers.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qel {

enum class PictureFormat { kUnknown, kBmp, kGif, kIco, kTga, kPcx, kJpeg, kPng, kWbmp, kWmf };

// The format of a file by its first bytes. Formats with a signature are tried first; then PCX,
// WBMP (whose length matches its header exactly), TGA (a plausible header), and last a WBMP
// header whose length does not match. kWmf is recognised so that it can be refused by name.
PictureFormat RecognisePictureFormat(std::span<const std::uint8_t> file);

// Whether the bytes begin with the eight-byte PNG signature (also inside icons).
bool StartsWithPngSignature(std::span<const std::uint8_t> bytes);

// "BMP", "GIF", ...; empty for kUnknown.
std::u16string_view PictureFormatName(PictureFormat format);

// The patterns of every format the kit decodes, for a file-open filter ("*.BMP;*.GIF;...").
// Windows metafiles are not among them.
inline constexpr std::u16string_view kPicturePatterns = u"*.BMP;*.GIF;*.ICO;*.TGA;*.PCX;*.WBMP;*.JPEG;*.JPG;*.PNG";

}  // namespace qel
