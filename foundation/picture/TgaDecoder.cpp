// Truevision TGA: colour-mapped (8-bit indexes), true-colour (15, 16, 24 and 32 bits) and grey
// (8 bits, 16 with alpha) pictures, raw or run-length coded, in any of the four corner orders.
#include <algorithm>
#include <vector>

#include "foundation/picture/ByteReader.h"
#include "foundation/picture/PictureDecoders.h"
#include "foundation/picture/PixelRows.h"
#include "platform/ByteOrder.h"

namespace qel {

namespace {

constexpr std::size_t kHeaderSize = 18;

enum : std::uint8_t {
  kMapped = 1,
  kTrueColour = 2,
  kGrey = 3,
  kRleFlag = 8,  // added to the three kinds for their run-length forms
};

constexpr std::uint8_t kRightToLeft = 0x10;
constexpr std::uint8_t kTopToBottom = 0x20;
constexpr std::uint8_t kAlphaBits = 0x0F;

struct TgaHeader {
  std::uint8_t idLength = 0;
  std::uint8_t mapType = 0;
  std::uint8_t imageType = 0;
  std::uint16_t mapFirst = 0;
  std::uint16_t mapLength = 0;
  std::uint8_t mapEntryBits = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t depth = 0;
  std::uint8_t descriptor = 0;

  std::uint8_t Kind() const { return imageType & ~kRleFlag; }
  bool Rle() const { return imageType & kRleFlag; }
};

bool ReadHeader(PictureBytes file, TgaHeader& h) {
  CByteReader r(file);
  h.idLength = r.U8();
  h.mapType = r.U8();
  h.imageType = r.U8();
  h.mapFirst = r.U16le();
  h.mapLength = r.U16le();
  h.mapEntryBits = r.U8();
  r.Skip(4);  // origin
  h.width = r.U16le();
  h.height = r.U16le();
  h.depth = r.U8();
  h.descriptor = r.U8();
  return r.Ok();
}

bool ValidEntryBits(std::uint8_t bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

// Whether the header describes a picture this reader can decode.
bool Plausible(const TgaHeader& h) {
  if (h.mapType > 1 || (h.descriptor & 0xC0) != 0) return false;
  if (h.mapType == 1 && !ValidEntryBits(h.mapEntryBits)) return false;
  switch (h.imageType) {
    case kMapped:
    case kMapped + kRleFlag: return h.mapType == 1 && h.depth == 8;
    case kTrueColour:
    case kTrueColour + kRleFlag: return ValidEntryBits(h.depth);
    case kGrey:
    case kGrey + kRleFlag: return h.depth == 8 || h.depth == 16;
    default: return false;
  }
}

// Blue, green, red and alpha of a true-colour value of 15, 16, 24 or 32 bits.
struct Bgra {
  std::uint8_t b, g, r, a;
};

Bgra ReadColour(const std::uint8_t* p, std::uint8_t bits) {
  if (bits == 15 || bits == 16) {
    const unsigned v = plat::GetLe16(p);
    auto five = [](unsigned x) { return static_cast<std::uint8_t>((x & 0x1F) * 255 / 31); };
    return {five(v), five(v >> 5), five(v >> 10), 255};
  }
  return {p[0], p[1], p[2], bits == 32 ? p[3] : std::uint8_t{255}};
}

// Takes the pixels in the order of the file and puts them where the descriptor says.
class PixelSink {
 public:
  // alpha: one byte a pixel for the alpha values, or none when they are not used.
  PixelSink(const TgaHeader& h, PixelBitmap& out, std::uint8_t* alpha)
      : m_h(h), m_out(out), m_alpha(alpha), m_total(std::uint64_t{h.width} * h.height) {}

  bool Full() const { return m_next >= m_total; }

  void Put(const std::uint8_t* p) {
    if (Full()) return;
    const std::uint32_t row = static_cast<std::uint32_t>(m_next / m_h.width);
    const std::uint32_t col = static_cast<std::uint32_t>(m_next % m_h.width);
    ++m_next;
    const std::uint32_t y = m_h.descriptor & kTopToBottom ? row : m_h.height - 1 - row;
    const std::uint32_t x = m_h.descriptor & kRightToLeft ? m_h.width - 1 - col : col;
    std::uint8_t* dst = m_out.bits.data() + static_cast<std::size_t>(y) * m_out.stride;
    const std::size_t at = static_cast<std::size_t>(y) * m_h.width + x;
    if (m_h.Kind() == kMapped) {
      dst[x] = p[0];
    } else if (m_h.Kind() == kGrey) {
      dst[x] = p[0];
      if (m_alpha && m_h.depth == 16) m_alpha[at] = p[1];
    } else {
      const Bgra c = ReadColour(p, m_h.depth);
      dst[3 * x] = c.b;
      dst[3 * x + 1] = c.g;
      dst[3 * x + 2] = c.r;
      if (m_alpha && m_h.depth == 32) m_alpha[at] = c.a;
    }
  }

 private:
  const TgaHeader& m_h;
  PixelBitmap& m_out;
  std::uint8_t* m_alpha;
  std::uint64_t m_total;
  std::uint64_t m_next = 0;
};

PictureError ReadPixels(CByteReader& r, const TgaHeader& h, PixelSink& sink) {
  const std::size_t bytes = (h.depth + 7u) / 8;
  while (!sink.Full()) {
    std::size_t count = 1;
    bool repeat = false;
    if (h.Rle()) {
      const std::uint8_t packet = r.U8();
      repeat = packet & 0x80;
      count = (packet & 0x7Fu) + 1;
    }
    const std::uint8_t* p = r.Take(repeat ? bytes : bytes * count);
    if (!p) return PictureError::kTruncated;
    for (std::size_t i = 0; i < count; ++i) sink.Put(repeat ? p : p + i * bytes);
  }
  return PictureError::kNone;
}

// The colour map's colours at the pixel values they stand for (mapFirst and on).
PictureError ReadColourMap(CByteReader& r, const TgaHeader& h, PixelBitmap& out) {
  if (h.mapType != 1) return PictureError::kNone;
  const std::size_t bytes = (h.mapEntryBits + 7u) / 8;
  const std::uint8_t* p = r.Take(bytes * h.mapLength);
  if (!p) return PictureError::kTruncated;
  if (h.Kind() != kMapped) return PictureError::kNone;
  for (std::uint32_t i = 0; i < h.mapLength && h.mapFirst + i < out.colours.size(); ++i, p += bytes) {
    const Bgra c = ReadColour(p, h.mapEntryBits);
    out.colours[h.mapFirst + i] = {c.r, c.g, c.b};
  }
  return PictureError::kNone;
}

// Lays the picture on white where its alpha says, unless the alpha is 0 everywhere (writers
// that do not use it leave it so).
void ApplyAlpha(const std::vector<std::uint8_t>& alpha, PixelBitmap& out) {
  if (std::all_of(alpha.begin(), alpha.end(), [](std::uint8_t a) { return a == 0; })) return;
  const int step = out.bitsPerPixel / 8;
  for (std::int32_t y = 0; y < out.height; ++y) {
    std::uint8_t* row = out.bits.data() + static_cast<std::size_t>(y) * out.stride;
    for (std::int32_t x = 0; x < out.width * step; ++x)
      row[x] = OverWhite(row[x], alpha[static_cast<std::size_t>(y) * out.width + x / step]);
  }
}

}  // namespace

bool LooksLikeTga(PictureBytes file) {
  TgaHeader h;
  return ReadHeader(file, h) && Plausible(h) && h.width > 0 && h.height > 0;
}

PictureError DecodeTga(PictureBytes file, const PictureLimits& limits, PixelBitmap& out) {
  TgaHeader h;
  if (!ReadHeader(file, h)) return PictureError::kTruncated;
  if (!Plausible(h)) return PictureError::kUnsupportedVariant;
  const std::uint16_t outBits = h.Kind() == kTrueColour ? 24 : 8;
  if (const PictureError e = CheckPictureSize(h.width, h.height, outBits, limits); e != PictureError::kNone) return e;
  const bool hasAlpha = (h.depth == 32 || (h.Kind() == kGrey && h.depth == 16)) && (h.descriptor & kAlphaBits);

  CByteReader r(file, kHeaderSize);
  r.Skip(h.idLength);
  PixelBitmap pic = MakePicture(h.width, h.height, outBits);
  if (h.Kind() == kGrey) SetGreyColours(pic);
  if (const PictureError e = ReadColourMap(r, h, pic); e != PictureError::kNone) return e;
  std::vector<std::uint8_t> alpha(hasAlpha ? std::size_t{h.width} * h.height : 0);
  PixelSink sink(h, pic, hasAlpha ? alpha.data() : nullptr);
  if (const PictureError e = ReadPixels(r, h, sink); e != PictureError::kNone) return e;
  if (hasAlpha) ApplyAlpha(alpha, pic);
  out = std::move(pic);
  return PictureError::kNone;
}

}  // namespace qel
