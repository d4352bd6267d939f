// JPEG through libjpeg: grey pictures stay grey (8 bits), colour ones become 24 bits; CMYK (also
// Adobe's inverted form) is turned into colour. A stream that ends early is an error, not a
// picture padded with grey.
//
// libjpeg reports errors by jumping back to a setjmp. The two functions that set one hold
// nothing but plain C data, and every buffer they fill is made before them, so a jump skips
// no destructor.
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "foundation/picture/PictureDecoders.h"
#include "foundation/picture/PixelRows.h"

namespace qel {

namespace {

// More scans than any encoder writes; a file with more only burns time.
constexpr int kMaxScans = 500;

struct JpegErrors {
  jpeg_error_mgr mgr;  // first, so that libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf jump;
  PictureError error;
};

[[noreturn]] void Fail(j_common_ptr c, PictureError error) {
  auto* e = reinterpret_cast<JpegErrors*>(c->err);
  e->error = error;
  std::longjmp(e->jump, 1);
}

[[noreturn]] void OnError(j_common_ptr c) {
  const int code = c->err->msg_code;
  Fail(c, code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE ? PictureError::kTooLargeForMemory
                                                                      : PictureError::kDamaged);
}

// Warnings are passed over, except the end of the data before the end of the picture.
void OnMessage(j_common_ptr c, int level) {
  if (level == -1 && c->err->msg_code == JWRN_JPEG_EOF) Fail(c, PictureError::kTruncated);
}

void OnProgress(j_common_ptr c) {
  if (c->is_decompressor && reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > kMaxScans)
    Fail(c, PictureError::kDamaged);
}

bool ReadHeader(jpeg_decompress_struct* d, JpegErrors* errors) {
  if (setjmp(errors->jump)) return false;
  jpeg_read_header(d, TRUE);
  switch (d->jpeg_color_space) {
    case JCS_GRAYSCALE: d->out_color_space = JCS_GRAYSCALE; break;
    case JCS_CMYK:
    case JCS_YCCK: d->out_color_space = JCS_CMYK; break;
    default: d->out_color_space = JCS_EXT_BGR; break;
  }
  jpeg_calc_output_dimensions(d);
  return true;
}

// CMYK rows (inverted as Adobe writes them, or plain) into blue, green, red.
void CmykToBgr(const JSAMPLE* cmyk, std::uint8_t* bgr, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
    for (int i = 0; i < 3; ++i) {
      const unsigned c = inverted ? cmyk[2 - i] : 255u - cmyk[2 - i];  // yellow, magenta, cyan
      bgr[i] = static_cast<std::uint8_t>((c * k + 127) / 255);
    }
  }
}

bool ReadRows(jpeg_decompress_struct* d, JpegErrors* errors, std::uint8_t* bits, std::size_t stride,
              JSAMPLE* cmykRow) {
  if (setjmp(errors->jump)) return false;
  jpeg_start_decompress(d);
  while (d->output_scanline < d->output_height) {
    std::uint8_t* row = bits + d->output_scanline * stride;
    JSAMPROW target = cmykRow ? cmykRow : row;
    if (jpeg_read_scanlines(d, &target, 1) != 1) Fail(reinterpret_cast<j_common_ptr>(d), PictureError::kTruncated);
    if (cmykRow) CmykToBgr(cmykRow, row, d->output_width, d->saw_Adobe_marker);
  }
  jpeg_finish_decompress(d);
  return true;
}

struct Decompressor {
  jpeg_decompress_struct d{};
  JpegErrors errors{};
  jpeg_progress_mgr progress{};
  Decompressor() {
    d.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = OnError;
    errors.mgr.emit_message = OnMessage;
    jpeg_create_decompress(&d);
    progress.progress_monitor = OnProgress;
    d.progress = &progress;
  }
  ~Decompressor() { jpeg_destroy_decompress(&d); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
};

}  // namespace

PictureError DecodeJpeg(PictureBytes file, const PictureLimits& limits, PixelBitmap& out) {
  // libjpeg would report an empty source before any jump back is set.
  if (file.empty()) return PictureError::kTruncated;
  auto dec = std::make_unique<Decompressor>();
  jpeg_decompress_struct* d = &dec->d;
  d->mem->max_memory_to_use = static_cast<long>(limits.maxPixelBytes);
  jpeg_mem_src(d, file.data(), static_cast<unsigned long>(file.size()));
  if (!ReadHeader(d, &dec->errors)) return dec->errors.error;
  const bool grey = d->out_color_space == JCS_GRAYSCALE;
  const std::uint16_t outBits = grey ? 8 : 24;
  if (const PictureError e = CheckPictureSize(d->output_width, d->output_height, outBits, limits);
      e != PictureError::kNone)
    return e;
  // A progressive picture keeps every coefficient (two bytes a sample) until its last scan.
  if (jpeg_has_multiple_scans(d))
    if (const PictureError e = CheckPictureSize(d->output_width, d->output_height, 16 * d->num_components, limits);
        e != PictureError::kNone)
      return e;

  PixelBitmap pic = MakePicture(static_cast<std::int32_t>(d->output_width), static_cast<std::int32_t>(d->output_height),
                                outBits);
  if (grey) SetGreyColours(pic);
  std::vector<JSAMPLE> cmyk(d->out_color_space == JCS_CMYK ? std::size_t{d->output_width} * 4 : 0);
  if (!ReadRows(d, &dec->errors, pic.bits.data(), static_cast<std::size_t>(pic.stride), cmyk.empty() ? nullptr : cmyk.data()))
    return dec->errors.error;
  out = std::move(pic);
  return PictureError::kNone;
}

}  // namespace qel
