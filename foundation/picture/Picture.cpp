#include "foundation/picture/Picture.h"

#include <new>
#include <string>

#include "foundation/TextConv.h"
#include "foundation/picture/Dither.h"
#include "foundation/picture/GreyLevels.h"
#include "foundation/picture/PictureDecoders.h"
#include "foundation/picture/Resample.h"
#include "platform/File.h"
#include "platform/FileOps.h"

namespace qel {

namespace {

using Decoder = PictureError (*)(PictureBytes, const PictureLimits&, PixelBitmap&);

Decoder DecoderOf(PictureFormat format) {
  switch (format) {
    case PictureFormat::kBmp: return DecodeBmp;
    case PictureFormat::kGif: return DecodeGif;
    case PictureFormat::kIco: return DecodeIco;
    case PictureFormat::kTga: return DecodeTga;
    case PictureFormat::kPcx: return DecodePcx;
    case PictureFormat::kJpeg: return DecodeJpeg;
    case PictureFormat::kPng: return DecodePng;
    case PictureFormat::kWbmp: return DecodeWbmp;
    default: return nullptr;
  }
}

}  // namespace

bool CPicture::Done(PictureError error) {
  m_error = error;
  return error == PictureError::kNone;
}

bool CPicture::Load(const std::u16string& path) {
  const std::string native = Utf16ToUtf8(path);
  plat::FileStatus status;
  if (!plat::GetFileStatus(native, status) || status.kind != plat::FileKind::File) {
    m_format = PictureFormat::kUnknown;
    return Done(PictureError::kCannotRead);
  }
  if (status.size > m_limits.maxFileBytes) {
    m_format = PictureFormat::kUnknown;
    return Done(PictureError::kFileTooLarge);
  }
  std::string bytes;
  if (!plat::ReadWholeFile(native, bytes)) {
    m_format = PictureFormat::kUnknown;
    return Done(PictureError::kCannotRead);
  }
  return Decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

bool CPicture::Decode(std::span<const std::uint8_t> file) {
  PictureFormat format = RecognisePictureFormat(file);
  PictureError error = PictureError::kUnknownFormat;
  PixelBitmap decoded;
  if (format == PictureFormat::kWmf) {
    error = PictureError::kWmfNotSupported;
  } else if (Decoder decode = DecoderOf(format)) {
    if (file.size() > m_limits.maxFileBytes) {
      error = PictureError::kFileTooLarge;
    } else {
      try {
        error = decode(file, m_limits, decoded);
      } catch (const std::bad_alloc&) {
        error = PictureError::kTooLargeForMemory;
      }
    }
  }
  if (error != PictureError::kNone) {
    // The failure is told with the format it was read as; the picture stays as it was.
    m_format = format;
    return Done(error);
  }
  m_bitmap = std::move(decoded);
  m_format = format;
  return Done(PictureError::kNone);
}

PaletteColour CPicture::GetPaletteColour(std::size_t index) const {
  return index < m_bitmap.colours.size() ? m_bitmap.colours[index] : PaletteColour{};
}

bool CPicture::Resample(std::int32_t width, std::int32_t height) {
  if (!IsValid()) return Done(PictureError::kNoPicture);
  if (width == m_bitmap.width && height == m_bitmap.height) return Done(PictureError::kNone);
  PixelBitmap result;
  PictureError error = PictureError::kNone;
  try {
    error = ResamplePicture(m_bitmap, width, height, m_limits, result);
  } catch (const std::bad_alloc&) {
    error = PictureError::kTooLargeForMemory;
  }
  if (error == PictureError::kNone) m_bitmap = std::move(result);
  return Done(error);
}

bool CPicture::GrayScale() {
  if (!IsValid()) return Done(PictureError::kNoPicture);
  m_bitmap = ToGrey(m_bitmap);
  return Done(PictureError::kNone);
}

bool CPicture::Dither(std::int32_t method) {
  if (!IsValid()) return Done(PictureError::kNoPicture);
  PixelBitmap result;
  const PictureError error = DitherPicture(m_bitmap, method, result);
  if (error == PictureError::kNone) m_bitmap = std::move(result);
  return Done(error);
}

std::u16string CPicture::GetLastError() const {
  if (m_error == PictureError::kNone) return {};
  std::u16string text;
  if (const std::u16string_view name = PictureFormatName(m_format); !name.empty()) (text += name) += u": ";
  return text + PictureErrorText(m_error);
}

}  // namespace qel
