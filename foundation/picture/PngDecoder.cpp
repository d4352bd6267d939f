// PNG through libpng: pictures with a colour table keep it (1, 4 or 8 bits; 2-bit values are
// widened to 8), greys without transparency stay grey, all else becomes 24 bits. Transparent
// parts are laid on white.
//
// libpng reports errors by jumping back to a setjmp. The two functions that set one hold only
// plain C data, and every buffer they fill is made before them, so a jump skips no destructor.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/picture/PictureDecoders.h"
#include "foundation/picture/PixelRows.h"

namespace qel {

namespace {

struct Source {
  PictureBytes file;
  std::size_t position = 0;
  PictureError error = PictureError::kNone;
};

void OnError(png_structp png, png_const_charp) {
  auto* s = static_cast<Source*>(png_get_error_ptr(png));
  if (s->error == PictureError::kNone) s->error = PictureError::kDamaged;
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep buffer, png_size_t count) {
  auto* s = static_cast<Source*>(png_get_io_ptr(png));
  if (count > s->file.size() - s->position) {
    s->error = PictureError::kTruncated;
    png_error(png, "truncated");
  }
  std::memcpy(buffer, s->file.data() + s->position, count);
  s->position += count;
}

// How the rows come out of libpng, as set up by ReadHeader.
enum class RowForm { kIndexed, kBgr, kRgba };

struct Header {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;      // bits of an indexed or grey value after the set-up
  int fileDepth = 0;  // bits of a value in the file, 16 counted as 8
  RowForm form = RowForm::kIndexed;
  bool grey = false;  // an indexed form whose values are greys
};

void SetUp(png_structp png, png_infop info, Header& h) {
  int bitDepth = 0, colourType = 0;
  png_get_IHDR(png, info, &h.width, &h.height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
  h.fileDepth = bitDepth == 16 ? 8 : bitDepth;
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS);
  if (colourType == PNG_COLOR_TYPE_PALETTE || (colourType == PNG_COLOR_TYPE_GRAY && !transparency)) {
    h.form = RowForm::kIndexed;
    h.grey = colourType == PNG_COLOR_TYPE_GRAY;
    if (bitDepth == 16) png_set_strip_16(png);
    if (bitDepth == 2) png_set_packing(png);
    h.depth = bitDepth == 16 || bitDepth == 2 ? 8 : bitDepth;
  } else {
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    const bool alpha = transparency || (colourType & PNG_COLOR_MASK_ALPHA);
    h.form = alpha ? RowForm::kRgba : RowForm::kBgr;
    if (!alpha) png_set_bgr(png);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

bool ReadHeader(png_structp png, png_infop info, Header* h) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  SetUp(png, info, *h);
  return true;
}

bool ReadImage(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

// The colour table, with the colours laid on white as far as the file makes them transparent.
void SetColours(png_structp png, png_infop info, const Header& h, PixelBitmap& pic) {
  if (h.grey) {
    // The grey levels of the file's depth; 2-bit values were widened but keep their four greys.
    const unsigned levels = 1u << h.fileDepth;
    for (unsigned i = 0; i < levels && i < pic.colours.size(); ++i) {
      const auto v = static_cast<std::uint8_t>(i * 255 / (levels - 1));
      pic.colours[i] = {v, v, v};
    }
    return;
  }
  png_colorp colours = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &colours, &count);
  png_bytep alpha = nullptr;
  int alphaCount = 0;
  png_get_tRNS(png, info, &alpha, &alphaCount, nullptr);
  for (int i = 0; i < count && static_cast<std::size_t>(i) < pic.colours.size(); ++i) {
    const std::uint8_t a = i < alphaCount ? alpha[i] : 255;
    pic.colours[i] = {OverWhite(colours[i].red, a), OverWhite(colours[i].green, a), OverWhite(colours[i].blue, a)};
  }
}

void RgbaToBgr(const std::vector<std::uint8_t>& rgba, PixelBitmap& pic) {
  for (std::int32_t y = 0; y < pic.height; ++y) {
    const std::uint8_t* src = rgba.data() + static_cast<std::size_t>(y) * pic.width * 4;
    std::uint8_t* dst = pic.bits.data() + static_cast<std::size_t>(y) * pic.stride;
    for (std::int32_t x = 0; x < pic.width; ++x, src += 4, dst += 3) {
      dst[0] = OverWhite(src[2], src[3]);
      dst[1] = OverWhite(src[1], src[3]);
      dst[2] = OverWhite(src[0], src[3]);
    }
  }
}

struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  explicit PngReader(Source* source) {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, source, OnError, OnWarning);
    if (png) info = png_create_info_struct(png);
    if (info) png_set_read_fn(png, source, ReadBytes);
  }
  ~PngReader() { png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
};

}  // namespace

PictureError DecodePng(PictureBytes file, const PictureLimits& limits, PixelBitmap& out) {
  Source source{file};
  PngReader reader(&source);
  if (!reader.info) return PictureError::kTooLargeForMemory;
  Header h;
  if (!ReadHeader(reader.png, reader.info, &h)) return source.error;
  const std::uint16_t bits = h.form == RowForm::kIndexed ? static_cast<std::uint16_t>(h.depth) : 24;
  if (const PictureError e = CheckPictureSize(h.width, h.height, bits, limits); e != PictureError::kNone) return e;
  if (h.form == RowForm::kRgba)
    if (const PictureError e = CheckPictureSize(h.width, h.height, 32, limits); e != PictureError::kNone) return e;

  PixelBitmap pic = MakePicture(static_cast<std::int32_t>(h.width), static_cast<std::int32_t>(h.height), bits);
  std::vector<std::uint8_t> rgba(h.form == RowForm::kRgba ? std::size_t{h.width} * h.height * 4 : 0);
  const std::size_t stride = h.form == RowForm::kRgba ? std::size_t{h.width} * 4 : static_cast<std::size_t>(pic.stride);
  if (png_get_rowbytes(reader.png, reader.info) != stride) return PictureError::kUnsupportedVariant;
  std::uint8_t* base = h.form == RowForm::kRgba ? rgba.data() : pic.bits.data();
  std::vector<png_bytep> rows(h.height);
  for (png_uint_32 y = 0; y < h.height; ++y) rows[y] = base + y * stride;
  if (!ReadImage(reader.png, rows.data())) return source.error;

  if (h.form == RowForm::kIndexed) SetColours(reader.png, reader.info, h, pic);
  if (h.form == RowForm::kRgba) RgbaToBgr(rgba, pic);
  if (h.form == RowForm::kIndexed)
    for (std::int32_t y = 0; y < pic.height; ++y) ClearRowPadding(pic.bits.data() + static_cast<std::size_t>(y) * pic.stride, pic.width, bits);
  out = std::move(pic);
  return PictureError::kNone;
}

}  // namespace qel
