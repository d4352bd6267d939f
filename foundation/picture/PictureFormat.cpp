#include "foundation/picture/PictureFormat.h"

#include <algorithm>
#include <array>

#include "foundation/picture/PictureDecoders.h"

namespace qel {

namespace {

template <std::size_t N>
bool StartsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& signature) {
  return bytes.size() >= N && std::equal(signature.begin(), signature.end(), bytes.begin());
}

constexpr std::array<std::uint8_t, 8> kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<std::uint8_t, 6> kGif87 = {'G', 'I', 'F', '8', '7', 'a'};
constexpr std::array<std::uint8_t, 6> kGif89 = {'G', 'I', 'F', '8', '9', 'a'};
constexpr std::array<std::uint8_t, 3> kJpeg = {0xFF, 0xD8, 0xFF};
constexpr std::array<std::uint8_t, 2> kBmp = {'B', 'M'};
constexpr std::array<std::uint8_t, 4> kIcon = {0, 0, 1, 0};
constexpr std::array<std::uint8_t, 4> kCursor = {0, 0, 2, 0};
// A placeable metafile, and the header of a plain one in memory (type 1) or on disk (type 2)
// with its header size of nine words.
constexpr std::array<std::uint8_t, 4> kPlaceableWmf = {0xD7, 0xCD, 0xC6, 0x9A};
constexpr std::array<std::uint8_t, 4> kWmfMemory = {1, 0, 9, 0};
constexpr std::array<std::uint8_t, 4> kWmfDisk = {2, 0, 9, 0};

struct FormatName {
  PictureFormat format;
  const char16_t* name;
};

constexpr FormatName kNames[] = {
    {PictureFormat::kBmp, u"BMP"}, {PictureFormat::kGif, u"GIF"},   {PictureFormat::kIco, u"ICO"},
    {PictureFormat::kTga, u"TGA"}, {PictureFormat::kPcx, u"PCX"},   {PictureFormat::kJpeg, u"JPEG"},
    {PictureFormat::kPng, u"PNG"}, {PictureFormat::kWbmp, u"WBMP"}, {PictureFormat::kWmf, u"WMF"},
};

}  // namespace

bool StartsWithPngSignature(std::span<const std::uint8_t> bytes) { return StartsWith(bytes, kPng); }

PictureFormat RecognisePictureFormat(std::span<const std::uint8_t> file) {
  if (StartsWith(file, kPng)) return PictureFormat::kPng;
  if (StartsWith(file, kGif87) || StartsWith(file, kGif89)) return PictureFormat::kGif;
  if (StartsWith(file, kJpeg)) return PictureFormat::kJpeg;
  if (StartsWith(file, kBmp)) return PictureFormat::kBmp;
  if (StartsWith(file, kPlaceableWmf) || StartsWith(file, kWmfMemory) || StartsWith(file, kWmfDisk))
    return PictureFormat::kWmf;
  if (StartsWith(file, kIcon) || StartsWith(file, kCursor)) {
    // An uncompressed TGA may begin with the same four bytes.
    if (!IconDirectoryFits(file) && LooksLikeTga(file)) return PictureFormat::kTga;
    return PictureFormat::kIco;
  }
  if (LooksLikePcx(file)) return PictureFormat::kPcx;
  if (LooksLikeWbmp(file, true)) return PictureFormat::kWbmp;
  if (LooksLikeTga(file)) return PictureFormat::kTga;
  // Last, a WBMP header whose data do not match: cut short, or too large to be read.
  if (LooksLikeWbmp(file, false)) return PictureFormat::kWbmp;
  return PictureFormat::kUnknown;
}

std::u16string_view PictureFormatName(PictureFormat format) {
  for (const FormatName& n : kNames)
    if (n.format == format) return n.name;
  return {};
}

}  // namespace qel
