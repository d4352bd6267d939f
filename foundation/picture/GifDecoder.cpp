// GIF through giflib: the first image of the file on its logical screen. Transparent pixels and
// the screen around the image become white; the depth is that of the colours used.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/picture/PictureDecoders.h"
#include "foundation/picture/PixelRows.h"

namespace qel {

namespace {

constexpr int kGraphicsControl = GRAPHICS_EXT_FUNC_CODE;

struct Source {
  PictureBytes file;
  std::size_t position = 0;
};

// giflib asks for bytes; a short answer at the end of the file is its read failure.
int ReadBytes(GifFileType* gif, GifByteType* buffer, int count) {
  auto* s = static_cast<Source*>(gif->UserData);
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), s->file.size() - s->position);
  std::memcpy(buffer, s->file.data() + s->position, n);
  s->position += n;
  return static_cast<int>(n);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

PictureError FromGifError(int error) {
  switch (error) {
    case D_GIF_ERR_READ_FAILED:
    case D_GIF_ERR_EOF_TOO_SOON: return PictureError::kTruncated;
    case D_GIF_ERR_NOT_ENOUGH_MEM: return PictureError::kTooLargeForMemory;
    default: return PictureError::kDamaged;
  }
}

// Reads the extension blocks; remembers the transparent colour of a graphics control block.
bool ReadExtension(GifFileType* gif, int& transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  if (code == kGraphicsControl && block && block[0] >= 4) {
    GraphicsControlBlock gcb;
    if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
  }
  while (block)
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  return true;
}

// The rows of the image in the order they are stored: four passes when interlaced.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  return rows;
}

// The 8-bit canvas as a picture of 1, 4 or 8 bits: as many as the colour table and the values
// used need.
PixelBitmap Pack(const std::vector<std::uint8_t>& canvas, std::int32_t width, std::int32_t height,
                 const std::vector<PaletteColour>& colours) {
  const std::uint8_t highest = canvas.empty() ? 0 : *std::max_element(canvas.begin(), canvas.end());
  const std::size_t needed = std::max<std::size_t>(colours.size(), highest + 1u);
  const std::uint16_t bits = needed <= 2 ? 1 : needed <= 16 ? 4 : 8;
  PixelBitmap pic = MakePicture(width, height, bits);
  SetPictureColours(pic, colours.data(), colours.size());
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* row = pic.bits.data() + static_cast<std::size_t>(y) * pic.stride;
    const std::uint8_t* src = canvas.data() + static_cast<std::size_t>(y) * width;
    for (std::int32_t x = 0; x < width; ++x) SetPixelIndex(row, x, bits, src[x]);
  }
  return pic;
}

}  // namespace

PictureError DecodeGif(PictureBytes file, const PictureLimits& limits, PixelBitmap& out) {
  Source source{file};
  int error = 0;
  GifHandle gif(DGifOpen(&source, ReadBytes, &error));
  if (!gif) return FromGifError(error);
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return FromGifError(gif->Error);
    if (type == TERMINATE_RECORD_TYPE) return PictureError::kNoPixels;
    if (type == EXTENSION_RECORD_TYPE) {
      if (!ReadExtension(gif.get(), transparent)) return FromGifError(gif->Error);
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) return PictureError::kDamaged;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return FromGifError(gif->Error);
    break;
  }
  const GifImageDesc& image = gif->Image;
  // A screen of no size is the image's own.
  const std::int64_t width = gif->SWidth ? gif->SWidth : image.Width;
  const std::int64_t height = gif->SHeight ? gif->SHeight : image.Height;
  if (const PictureError e = CheckPictureSize(width, height, 8, limits); e != PictureError::kNone) return e;
  // The image's own size bounds how much the decoder must expand, whatever part of it shows.
  if (const PictureError e = CheckPictureSize(image.Width, image.Height, 8, limits); e != PictureError::kNone) return e;

  const ColorMapObject* map = image.ColorMap ? image.ColorMap : gif->SColorMap;
  std::vector<PaletteColour> colours;
  if (map && map->Colors)
    for (int i = 0; i < map->ColorCount; ++i) colours.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
  else
    colours = {kBlack, kWhite};
  std::uint8_t background = static_cast<std::uint8_t>(gif->SBackGroundColor);
  if (transparent >= 0 && transparent <= 255) {
    if (static_cast<std::size_t>(transparent) >= colours.size()) colours.resize(transparent + 1u, kBlack);
    colours[transparent] = kWhite;
    background = static_cast<std::uint8_t>(transparent);
  }

  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(width * height), background);
  std::vector<GifPixelType> line(static_cast<std::size_t>(image.Width));
  for (int y : RowOrder(image.Height, image.Interlace)) {
    if (DGifGetLine(gif.get(), line.data(), image.Width) == GIF_ERROR) return FromGifError(gif->Error);
    const std::int64_t cy = std::int64_t{image.Top} + y;
    if (cy >= height) continue;
    for (int x = 0; x < image.Width; ++x) {
      const std::int64_t cx = std::int64_t{image.Left} + x;
      if (cx < width) canvas[static_cast<std::size_t>(cy * width + cx)] = line[static_cast<std::size_t>(x)];
    }
  }
  out = Pack(canvas, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), colours);
  return PictureError::kNone;
}

}  // namespace qel
