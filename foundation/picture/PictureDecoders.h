#pragma once
// One reader per picture format. Each takes the whole file in memory, checks the size its
// header gives against the limits before it allocates anything, never reads past the end of
// the file, and gives a kit picture (PixelRows.h) or the reason it could not.
#include <cstdint>
#include <span>

#include "foundation/PixelBitmap.h"
#include "foundation/picture/PictureError.h"
#include "foundation/picture/PictureLimits.h"

namespace qel {

using PictureBytes = std::span<const std::uint8_t>;

PictureError DecodeBmp(PictureBytes file, const PictureLimits& limits, PixelBitmap& out);
PictureError DecodeIco(PictureBytes file, const PictureLimits& limits, PixelBitmap& out);
PictureError DecodeTga(PictureBytes file, const PictureLimits& limits, PixelBitmap& out);
PictureError DecodePcx(PictureBytes file, const PictureLimits& limits, PixelBitmap& out);
PictureError DecodeWbmp(PictureBytes file, const PictureLimits& limits, PixelBitmap& out);
PictureError DecodeGif(PictureBytes file, const PictureLimits& limits, PixelBitmap& out);
PictureError DecodeJpeg(PictureBytes file, const PictureLimits& limits, PixelBitmap& out);
PictureError DecodePng(PictureBytes file, const PictureLimits& limits, PixelBitmap& out);

// A device-independent bitmap without file header: the information header at the start of dib,
// the pixel bits at bitsAt (0: right after the colours). As an icon image the header's height
// counts both halves and the transparency mask follows the colour bits.
enum class DibUse { kBitmap, kIcon };
PictureError DecodeDib(PictureBytes dib, std::size_t bitsAt, DibUse use, const PictureLimits& limits,
                       PixelBitmap& out);

// For recognising formats without a signature.
bool LooksLikePcx(PictureBytes file);
// A WBMP header of a picture with pixels; with exactLength the file is exactly as long as it says.
bool LooksLikeWbmp(PictureBytes file, bool exactLength);
bool LooksLikeTga(PictureBytes file);
// An icon directory whose every entry lies within the file; an uncompressed TGA can begin
// with the bytes of an icon or cursor signature, never with a directory that fits.
bool IconDirectoryFits(PictureBytes file);

}  // namespace qel
