#pragma once
// CPicture: the picture kit's picture, what the picture-to-logo conversion asks of the
// platform. It loads a picture file of any format it knows (recognised by content), tells its
// size, bits per pixel and colours, resamples, turns grey and dithers, and hands its pixels
// out as a PixelBitmap (top row first). Every operation either succeeds or leaves the picture
// as it was and says why in GetLastError.
//
// Formats: BMP, GIF, ICO (and CUR), TGA, PCX, JPEG, PNG and WBMP. Windows metafiles are
// recognised and refused. Transparent parts of a picture become white.
#include <cstdint>
#include <span>
#include <string>

#include "foundation/PixelBitmap.h"
#include "foundation/picture/PictureError.h"
#include "foundation/picture/PictureFormat.h"
#include "foundation/picture/PictureLimits.h"

namespace qel {

class CPicture {
 public:
  CPicture() = default;
  explicit CPicture(const PictureLimits& limits) : m_limits(limits) {}
  virtual ~CPicture() = default;
  CPicture(const CPicture&) = default;
  CPicture& operator=(const CPicture&) = default;

  // Reads the file (its size against the limits first) and decodes it.
  virtual bool Load(const std::u16string& path);
  // Decodes a picture file held in memory.
  virtual bool Decode(std::span<const std::uint8_t> file);

  // Whether the picture holds pixels.
  bool IsValid() const { return m_bitmap.width > 0; }
  PictureFormat GetFormat() const { return m_format; }
  std::int32_t GetWidth() const { return m_bitmap.width; }
  std::int32_t GetHeight() const { return m_bitmap.height; }
  // 1, 4 or 8 with a colour table, or 24; 0 without a picture.
  std::uint16_t GetBpp() const { return IsValid() ? m_bitmap.bitsPerPixel : 0; }
  // Colour of the table; black past its end and for 24-bit pictures.
  PaletteColour GetPaletteColour(std::size_t index) const;
  // The pixels: rows top first, as short as the width allows; colours for 8 bits or fewer.
  const PixelBitmap& GetBitmap() const { return m_bitmap; }

  // To width × height (Resample.h); the same size leaves the picture as it is.
  virtual bool Resample(std::int32_t width, std::int32_t height);
  // Every colour a grey (GreyLevels.h).
  virtual bool GrayScale();
  // To one bit per pixel by DitherMethod 0 to 7 (Dither.h); a 1-bit picture stays as it is.
  virtual bool Dither(std::int32_t method);

  PictureError GetError() const { return m_error; }
  // The reason of the last failure, with the format's name in front when it is known
  // ("PNG: Die Bilddatei ist abgeschnitten."); empty after a success.
  std::u16string GetLastError() const;

  const PictureLimits& GetLimits() const { return m_limits; }
  void SetLimits(const PictureLimits& limits) { m_limits = limits; }

 private:
  bool Done(PictureError error);

  PixelBitmap m_bitmap;
  PictureFormat m_format = PictureFormat::kUnknown;
  PictureError m_error = PictureError::kNone;
  PictureLimits m_limits;
};

}  // namespace qel
