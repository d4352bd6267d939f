// ZSoft PCX: one plane of 1, 2, 4 or 8 bits, up to four planes of 1 bit (16 colours), and three
// or four planes of 8 bits (true colour; a fourth plane is not used). Run-length coded or raw.
#include <vector>

#include "foundation/picture/ByteReader.h"
#include "foundation/picture/PictureDecoders.h"
#include "foundation/picture/PixelRows.h"

namespace qel {

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::uint8_t kMaker = 0x0A;
constexpr std::size_t kHeaderColoursAt = 16;  // 16 colours of three bytes
constexpr std::size_t kEndPaletteSize = 769;  // the mark 0x0C and 256 colours of three bytes
constexpr std::uint8_t kEndPaletteMark = 0x0C;
constexpr std::uint8_t kRunMark = 0xC0;

struct PcxHeader {
  std::uint8_t version = 0;
  std::uint8_t encoding = 0;
  std::uint8_t bits = 0;  // per plane
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint8_t planes = 0;
  std::uint16_t bytesPerLine = 0;
};

bool ReadHeader(PictureBytes file, PcxHeader& h) {
  CByteReader r(file);
  const std::uint8_t maker = r.U8();
  h.version = r.U8();
  h.encoding = r.U8();
  h.bits = r.U8();
  const std::uint16_t x0 = r.U16le(), y0 = r.U16le(), x1 = r.U16le(), y1 = r.U16le();
  r.Seek(65);
  h.planes = r.U8();
  h.bytesPerLine = r.U16le();
  if (!r.Ok() || file.size() < kHeaderSize || maker != kMaker) return false;
  h.width = x1 - x0 + 1;
  h.height = y1 - y0 + 1;
  return true;
}

bool Plausible(const PcxHeader& h) {
  const bool version = h.version == 0 || (h.version >= 2 && h.version <= 5);
  const bool bits = h.bits == 1 || h.bits == 2 || h.bits == 4 || h.bits == 8;
  return version && h.encoding <= 1 && bits && h.planes >= 1 && h.planes <= 4 && h.bytesPerLine > 0;
}

// The kit depth of a plane layout; 0 for the layouts this reader does not decode.
std::uint16_t OutputBits(const PcxHeader& h) {
  if (h.planes == 1) return h.bits == 2 ? 4 : h.bits;
  if (h.bits == 1) return 4;
  if (h.bits == 8 && h.planes >= 3) return 24;
  return 0;
}

// Hands out the decoded bytes of one scan line after another; a run may go on into the next line.
class LineReader {
 public:
  LineReader(PictureBytes file, bool rle) : m_r(file, kHeaderSize), m_rle(rle) {}

  bool Next(std::uint8_t* line, std::size_t size) {
    std::size_t i = 0;
    while (i < size) {
      if (m_runLeft == 0 && !Refill()) return false;
      if (m_runLeft == 0) continue;  // a run of none
      line[i++] = m_runValue;
      --m_runLeft;
    }
    return true;
  }

 private:
  bool Refill() {
    const std::uint8_t b = m_r.U8();
    if (m_rle && (b & kRunMark) == kRunMark) {
      m_runLeft = b & ~kRunMark;
      m_runValue = m_r.U8();
    } else {
      m_runLeft = 1;
      m_runValue = b;
    }
    return m_r.Ok();
  }

  CByteReader m_r;
  bool m_rle;
  std::size_t m_runLeft = 0;
  std::uint8_t m_runValue = 0;
};

constexpr std::uint8_t kVersionWithPalette = 5;

PictureError SetColours(PictureBytes file, const PcxHeader& h, PixelBitmap& out) {
  const std::uint8_t* c = file.data() + kHeaderColoursAt;
  std::size_t count = std::size_t{1} << (h.bits * h.planes);
  if (h.bits == 8 && h.planes == 1) {
    // The 256 colours follow the picture. Version 5 always writes them, so a file without them
    // was cut short; older versions hold greys.
    if (file.size() >= kHeaderSize + kEndPaletteSize && file[file.size() - kEndPaletteSize] == kEndPaletteMark) {
      c = file.data() + file.size() - kEndPaletteSize + 1;
    } else if (h.version == kVersionWithPalette) {
      return PictureError::kTruncated;
    } else {
      SetGreyColours(out);
      return PictureError::kNone;
    }
  } else if (count == 2 && c[0] == c[3] && c[1] == c[4] && c[2] == c[5]) {
    // Two equal header colours mean the header holds none: black on white.
    out.colours[0] = kBlack;
    out.colours[1] = kWhite;
    return PictureError::kNone;
  }
  for (std::size_t i = 0; i < count && i < out.colours.size(); ++i) out.colours[i] = {c[3 * i], c[3 * i + 1], c[3 * i + 2]};
  return PictureError::kNone;
}

void StoreLine(const PcxHeader& h, const std::uint8_t* line, std::uint8_t* row, std::int32_t width) {
  const std::uint16_t outBits = OutputBits(h);
  if (outBits == 24) {
    for (std::int32_t x = 0; x < width; ++x) {
      row[3 * x] = line[2 * h.bytesPerLine + x];
      row[3 * x + 1] = line[h.bytesPerLine + x];
      row[3 * x + 2] = line[x];
    }
    return;
  }
  for (std::int32_t x = 0; x < width; ++x) {
    std::uint8_t value = 0;
    if (h.planes == 1) {
      value = h.bits == 2 ? static_cast<std::uint8_t>((line[x >> 2] >> (6 - 2 * (x & 3))) & 3)
                          : GetPixelIndex(line, x, h.bits);
    } else {
      for (int p = 0; p < h.planes; ++p)
        value |= static_cast<std::uint8_t>(GetPixelIndex(line + p * h.bytesPerLine, x, 1) << p);
    }
    SetPixelIndex(row, x, outBits, value);
  }
}

}  // namespace

bool LooksLikePcx(PictureBytes file) {
  PcxHeader h;
  return ReadHeader(file, h) && Plausible(h);
}

PictureError DecodePcx(PictureBytes file, const PictureLimits& limits, PixelBitmap& out) {
  PcxHeader h;
  if (!ReadHeader(file, h)) return PictureError::kTruncated;
  if (!Plausible(h)) return PictureError::kDamaged;
  const std::uint16_t outBits = OutputBits(h);
  if (outBits == 0) return PictureError::kUnsupportedVariant;
  if (const PictureError e = CheckPictureSize(h.width, h.height, outBits, limits); e != PictureError::kNone) return e;
  if (std::int64_t{h.bytesPerLine} * 8 < std::int64_t{h.width} * h.bits) return PictureError::kDamaged;

  PixelBitmap pic = MakePicture(h.width, h.height, outBits);
  if (outBits <= 8)
    if (const PictureError e = SetColours(file, h, pic); e != PictureError::kNone) return e;
  std::vector<std::uint8_t> line(std::size_t{h.planes} * h.bytesPerLine);
  LineReader lines(file, h.encoding == 1);
  for (std::int32_t y = 0; y < h.height; ++y) {
    if (!lines.Next(line.data(), line.size())) return PictureError::kTruncated;
    StoreLine(h, line.data(), pic.bits.data() + static_cast<std::size_t>(y) * pic.stride, h.width);
  }
  out = std::move(pic);
  return PictureError::kNone;
}

}  // namespace qel
