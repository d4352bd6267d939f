#include "engine/logo/Logo.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Control bytes: the kind in the top two bits, the count 1-63 in the low six.
constexpr std::uint8_t kCtlLiteral = 0x00;
constexpr std::uint8_t kCtlOnes = 0x40;
constexpr std::uint8_t kCtlZeros = 0x80;
constexpr std::uint8_t kCtlBlankRows = 0xC0;
constexpr std::uint8_t kCountMask = 0x3F;
constexpr std::size_t kMaxCount = 63;

constexpr std::uint8_t kCtlOneZero = kCtlZeros | 1;
constexpr std::uint8_t kCtlOneOnes = kCtlOnes | 1;

// Where the padding rule acts in a row: the last byte holding valid dots of the row's last
// word, and the mask of its valid dots.
struct PadSpot {
  bool active = false;  // false when the width fills its last word
  std::size_t offset = 0;
  std::uint8_t validMask = 0;
};

PadSpot PadSpotOf(std::uint32_t width, std::size_t rowBytes) {
  PadSpot spot;
  unsigned valid = width % 16;
  if (valid == 0) return spot;
  unsigned inWord = (valid - 1) / 8;  // 0: the word's first byte, 1: its second
  unsigned dots = valid - 8 * inWord;
  spot.active = true;
  spot.offset = rowBytes - 2 + inWord;
  spot.validMask = static_cast<std::uint8_t>(0xFF00u >> dots);
  return spot;
}

// Before encoding: a byte whose valid dots are all set becomes 0xFF with the padding after
// it, so that a 0xFF run can run through the row end.
void PadForEncoding(std::uint8_t* data, std::size_t rowBytes, std::uint32_t height,
                    const PadSpot& spot) {
  if (!spot.active) return;
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t* row = data + y * rowBytes;
    if ((row[spot.offset] & spot.validMask) == spot.validMask)
      std::fill(row + spot.offset, row + rowBytes, std::uint8_t{0xFF});
  }
}

// After decoding: the inverse, so that padding dots come out clear.
void PadAfterDecoding(std::uint8_t* data, std::size_t rowBytes, std::uint32_t height,
                      const PadSpot& spot) {
  if (!spot.active) return;
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t* row = data + y * rowBytes;
    if (row[spot.offset] != 0xFF) continue;
    row[spot.offset] = spot.validMask;
    std::fill(row + spot.offset + 1, row + rowBytes, std::uint8_t{0});
  }
}

enum class ByteClass { kZero, kOnes, kLiteral };

ByteClass ClassOf(std::uint8_t b) {
  return b == 0x00 ? ByteClass::kZero : b == 0xFF ? ByteClass::kOnes : ByteClass::kLiteral;
}

// The stream being written. It refuses any byte that would bring it to the uncompressed size:
// from there on mode 0 is the better answer.
class StreamWriter {
 public:
  StreamWriter(std::uint8_t* out, std::size_t limit) : out_(out), limit_(limit) {}

  bool Fits(std::size_t n) const { return n < limit_ - pos_; }
  std::size_t Size() const { return pos_; }
  std::uint8_t* Data() { return out_; }

  bool Put(std::uint8_t b) {
    if (!Fits(1)) return false;
    out_[pos_++] = b;
    return true;
  }

  // n bytes of one fill kind, in controls of up to 63.
  bool PutFill(std::uint8_t kind, std::size_t n) {
    for (; n > 0;) {
      std::size_t c = std::min(n, kMaxCount);
      if (!Put(static_cast<std::uint8_t>(kind | c))) return false;
      n -= c;
    }
    return true;
  }

  bool PutLiterals(const std::uint8_t* src, std::size_t n) {
    for (; n > 0;) {
      std::size_t c = std::min(n, kMaxCount);
      if (!Fits(1 + c)) return false;
      out_[pos_++] = static_cast<std::uint8_t>(kCtlLiteral | c);
      std::memcpy(out_ + pos_, src, c);
      pos_ += c;
      src += c;
      n -= c;
    }
    return true;
  }

  // Adds one row to the blank-row control just written, or starts one.
  bool PutBlankRow(bool extend) {
    if (extend && (out_[pos_ - 1] & kCountMask) < kMaxCount) {
      ++out_[pos_ - 1];
      return true;
    }
    return Put(kCtlBlankRows | 1);
  }

 private:
  std::uint8_t* out_;
  std::size_t limit_;
  std::size_t pos_ = 0;
};

// Zero runs of the whole-image mode: long ones as blank rows where they span more than a row.
bool PutImageZeros(StreamWriter& w, std::size_t n, std::size_t rowBytes) {
  if (n >= 64 && n > rowBytes)
    return w.PutFill(kCtlBlankRows, n / rowBytes) && w.PutFill(kCtlZeros, n % rowBytes);
  return w.PutFill(kCtlZeros, n);
}

// Cuts bytes into maximal runs of one class and writes them; rowBytes 0 writes zero runs as
// plain zero controls (the row mode), otherwise as PutImageZeros does.
bool PutRuns(StreamWriter& w, const std::uint8_t* p, std::size_t n, std::size_t rowBytes) {
  std::size_t i = 0;
  while (i < n) {
    ByteClass cls = ClassOf(p[i]);
    std::size_t end = i + 1;
    while (end < n && ClassOf(p[end]) == cls) ++end;
    std::size_t run = end - i;
    bool ok = cls == ByteClass::kLiteral ? w.PutLiterals(p + i, run)
              : cls == ByteClass::kOnes  ? w.PutFill(kCtlOnes, run)
              : rowBytes != 0            ? PutImageZeros(w, run, rowBytes)
                                         : w.PutFill(kCtlZeros, run);
    if (!ok) return false;
    i = end;
  }
  return true;
}

bool EncodeRowRuns(StreamWriter& w, const std::uint8_t* data, std::size_t rowBytes,
                   std::uint32_t height) {
  bool blankOpen = false;
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = data + y * rowBytes;
    bool blank = std::all_of(row, row + rowBytes, [](std::uint8_t b) { return b == 0; });
    if (blank) {
      if (!w.PutBlankRow(blankOpen)) return false;
      blankOpen = true;
      continue;
    }
    blankOpen = false;
    if (!PutRuns(w, row, rowBytes, 0)) return false;
  }
  return true;
}

bool IsLiteralControl(std::uint8_t c) { return (c & ~kCountMask) == kCtlLiteral; }

// Joins two literal blocks that only single zero or 0xFF bytes separate, when the joined block
// stays within 63 bytes: each join saves one control byte. Works in place (the stream only
// shrinks) and gives the new length.
std::size_t MergeLiterals(std::uint8_t* s, std::size_t len) {
  std::size_t r = 0;
  std::size_t w = 0;
  while (r < len) {
    if (!IsLiteralControl(s[r])) {
      s[w++] = s[r++];
      continue;
    }
    std::size_t count = s[r] & kCountMask;
    std::size_t control = w++;
    std::memmove(s + w, s + r + 1, count);
    w += count;
    r += 1 + count;
    for (;;) {
      std::size_t next = r;
      while (next < len && (s[next] == kCtlOneZero || s[next] == kCtlOneOnes)) ++next;
      if (next >= len || !IsLiteralControl(s[next])) break;
      std::size_t singles = next - r;
      std::size_t second = s[next] & kCountMask;
      if (count + singles + second > kMaxCount) break;
      for (std::size_t k = 0; k < singles; ++k)
        s[w++] = s[r + k] == kCtlOneZero ? std::uint8_t{0x00} : std::uint8_t{0xFF};
      std::memmove(s + w, s + next + 1, second);
      w += second;
      count += singles + second;
      r = next + 1 + second;
    }
    s[control] = static_cast<std::uint8_t>(kCtlLiteral | count);
  }
  return w;
}

GofError DecodeRuns(const std::uint8_t* in, std::size_t size, std::uint8_t* out,
                    std::size_t total, std::size_t rowBytes) {
  std::size_t r = 0;
  std::size_t w = 0;
  while (r < size) {
    std::uint8_t c = in[r++];
    std::size_t n = c & kCountMask;
    if (n == 0) return kGofLogoBadControl;
    std::uint8_t kind = c & ~kCountMask;
    if (kind == kCtlBlankRows) n *= rowBytes;
    if (n > total - w) return kGofLogoOverflow;
    if (n == 0) continue;  // blank rows of an image without width
    if (kind == kCtlLiteral) {
      if (n > size - r) return kGofLogoSizeMismatch;  // the stream ends inside the block
      std::memcpy(out + w, in + r, n);
      r += n;
    } else {
      std::memset(out + w, kind == kCtlOnes ? 0xFF : 0x00, n);
    }
    w += n;
  }
  return w == total ? kGofOk : kGofLogoSizeMismatch;
}

// The uncompressed size; false when it does not fit the 32-bit size of a packed logo.
bool ImageBytes(std::uint32_t width, std::uint32_t height, std::size_t* bytes) {
  std::uint64_t total = static_cast<std::uint64_t>(LogoRowBytes(width)) * height;
  if (total > std::numeric_limits<std::uint32_t>::max()) return false;
  *bytes = static_cast<std::size_t>(total);
  return true;
}

bool KnownMode(std::uint32_t mode) {
  return mode == kLogoUncompressed || mode == kLogoRowRuns || mode == kLogoImageRuns;
}

}  // namespace

std::size_t LogoRowBytes(std::uint32_t width) {
  return static_cast<std::size_t>((static_cast<std::uint64_t>(width) + 15) / 16 * 2);
}

GofError LogoCompress(LogoImage* image, LogoPacked* packed) {
  if (!image || !packed) return kGofBadArgument;
  if (!KnownMode(packed->mode)) return kGofLogoUnknownMode;
  std::size_t total = 0;
  if (!ImageBytes(image->width, image->height, &total)) return kGofBadArgument;
  if (!image->data && total > 0) return kGofBadArgument;
  if (packed->mode != kLogoUncompressed && !packed->data && total > 0) return kGofBadArgument;

  packed->width = image->width;
  packed->height = image->height;
  std::size_t rowBytes = LogoRowBytes(image->width);
  if (packed->mode != kLogoUncompressed) {
    PadForEncoding(image->data, rowBytes, image->height, PadSpotOf(image->width, rowBytes));
    StreamWriter w(packed->data, total);
    bool fits = packed->mode == kLogoRowRuns
                    ? EncodeRowRuns(w, image->data, rowBytes, image->height)
                    : PutRuns(w, image->data, total, rowBytes);
    if (fits && total > 0) {
      std::size_t size = w.Size();
      if (packed->mode == kLogoImageRuns) size = MergeLiterals(w.Data(), size);
      packed->size = static_cast<std::uint32_t>(size);
      return kGofOk;
    }
  }
  packed->mode = kLogoUncompressed;
  packed->size = static_cast<std::uint32_t>(total);
  packed->data = image->data;
  return kGofOk;
}

GofError LogoDecompress(const LogoPacked* packed, LogoImage* image) {
  if (!packed || !image) return kGofBadArgument;
  if (!KnownMode(packed->mode)) return kGofLogoUnknownMode;
  std::uint64_t total64 = static_cast<std::uint64_t>(LogoRowBytes(packed->width)) * packed->height;
  if (total64 > std::numeric_limits<std::size_t>::max()) return kGofBadArgument;
  std::size_t total = static_cast<std::size_t>(total64);
  if ((!packed->data && packed->size > 0) || (!image->data && total > 0)) return kGofBadArgument;

  image->width = packed->width;
  image->height = packed->height;
  if (packed->mode == kLogoUncompressed) {
    if (packed->size > total) return kGofLogoOverflow;
    if (packed->size > 0) std::memcpy(image->data, packed->data, packed->size);
    return packed->size == total ? kGofOk : kGofLogoSizeMismatch;
  }
  std::size_t rowBytes = LogoRowBytes(packed->width);
  GofError err = DecodeRuns(packed->data, packed->size, image->data, total, rowBytes);
  if (err != kGofOk) return err;
  PadAfterDecoding(image->data, rowBytes, packed->height, PadSpotOf(packed->width, rowBytes));
  return kGofOk;
}
