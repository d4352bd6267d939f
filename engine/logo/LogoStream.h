#pragma once
// The run-length stream shared by the logo coders: control bytes with a kind in the top two
// bits and a count of 1 to 63 in the low six, the writer that builds it and the reader that
// takes it apart. Internal to engine/logo.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/GofError.h"

namespace logostream {

inline constexpr std::uint8_t kCtlLiteral = 0x00;
inline constexpr std::uint8_t kCtlOnes = 0x40;
inline constexpr std::uint8_t kCtlZeros = 0x80;
inline constexpr std::uint8_t kCtlBlankRows = 0xC0;
inline constexpr std::uint8_t kCountMask = 0x3F;
inline constexpr std::size_t kMaxCount = 63;

// The stream being written. It refuses any byte that would bring it to its limit. With
// merging on, a literal block joins the literal block before it when only single zero or
// 0xFF controls stand between them and the joined block stays within 63 bytes: the singles
// become bytes of the block and the new block's control byte is saved. The stream so written
// never shrinks afterwards, so the limit judges the final length.
class StreamWriter {
 public:
  StreamWriter(std::uint8_t* out, std::size_t limit, bool merge = false)
      : out_(out), limit_(limit), merge_(merge) {}

  bool Fits(std::size_t n) const { return n < limit_ - pos_; }
  std::size_t Size() const { return pos_; }

  // Back to an earlier size (a row that did not fit is taken back).
  void Rewind(std::size_t size) {
    pos_ = size;
    literal_ = kNone;
  }

  bool Put(std::uint8_t control) {
    if (!Fits(1)) return false;
    out_[pos_++] = control;
    if (control == (kCtlZeros | 1) || control == (kCtlOnes | 1)) ++singles_;
    else literal_ = kNone;
    return true;
  }

  // n bytes of one fill kind, in controls of up to 63.
  bool PutFill(std::uint8_t kind, std::size_t n) {
    for (; n > 0;) {
      const std::size_t c = std::min(n, kMaxCount);
      if (!Put(static_cast<std::uint8_t>(kind | c))) return false;
      n -= c;
    }
    return true;
  }

  bool PutLiterals(const std::uint8_t* src, std::size_t n) {
    if (n > 0 && Join(src, n)) return true;
    for (; n > 0;) {
      const std::size_t c = std::min(n, kMaxCount);
      if (!Fits(1 + c)) return false;
      literal_ = pos_;
      singles_ = 0;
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
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  bool Join(const std::uint8_t* src, std::size_t n) {
    if (!merge_ || literal_ == kNone) return false;
    const std::size_t count = out_[literal_] & kCountMask;
    if (count + singles_ + n > kMaxCount || !Fits(n)) return false;
    for (std::size_t k = pos_ - singles_; k < pos_; ++k)
      out_[k] = out_[k] == (kCtlZeros | 1) ? std::uint8_t{0x00} : std::uint8_t{0xFF};
    std::memcpy(out_ + pos_, src, n);
    pos_ += n;
    out_[literal_] = static_cast<std::uint8_t>(kCtlLiteral | (count + singles_ + n));
    singles_ = 0;
    return true;
  }

  std::uint8_t* out_;
  std::size_t limit_;
  bool merge_;
  std::size_t pos_ = 0;
  std::size_t literal_ = kNone;  // control byte of the last literal block, while joinable
  std::size_t singles_ = 0;      // single zero or 0xFF controls after it
};

// Cuts bytes into maximal runs of zeros, of 0xFF and of other bytes and writes them. rowBytes
// 0 writes zero runs as plain zero controls (row by row); otherwise a zero run of 64 bytes or
// more that spans more than a row becomes blank rows and the rest.
bool PutRuns(StreamWriter& w, const std::uint8_t* p, std::size_t n, std::size_t rowBytes);

// One row of the row mode: a blank row extends the blank-row control (blankOpen tells whether
// the last control is one), any other row is cut into runs that end with it.
bool PutRow(StreamWriter& w, const std::uint8_t* row, std::size_t rowBytes, bool* blankOpen);

// Reads size bytes of stream and hands every run to sink: sink.Reserve(n) first (0, or the
// error that stops the reading), then sink.Fill(value, n) or sink.Copy(bytes, n). Blank rows
// are rowBytes zeros each. 19054 for a control with count 0, 19057 for a literal block cut
// off by the end of the stream.
template <typename Sink>
GofError ReadRuns(const std::uint8_t* in, std::size_t size, std::size_t rowBytes, Sink& sink) {
  std::size_t r = 0;
  while (r < size) {
    const std::uint8_t c = in[r++];
    std::size_t n = c & kCountMask;
    if (n == 0) return kGofLogoBadControl;
    const std::uint8_t kind = c & ~kCountMask;
    if (kind == kCtlBlankRows) n *= rowBytes;
    if (GofError err = sink.Reserve(n)) return err;
    if (kind != kCtlLiteral) {
      sink.Fill(kind == kCtlOnes ? 0xFF : 0x00, n);
      continue;
    }
    if (n > size - r) return kGofLogoSizeMismatch;  // the stream ends inside the block
    sink.Copy(in + r, n);
    r += n;
  }
  return kGofOk;
}

}  // namespace logostream
