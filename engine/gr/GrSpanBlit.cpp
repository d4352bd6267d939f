#include "engine/gr/GrSpanBlit.h"

#include <algorithm>
#include <cstring>

#include "engine/gr/GrDevice.h"
#include "engine/gr/GrRow.h"
#include "platform/ByteOrder.h"

namespace {

using grbits::Box;

// Growing by up to this factor, a row of the turned image is widened a byte at a time
// through a table; beyond it (and when shrinking) its runs are filled as spans.
constexpr int kMaxTableFactor = 8;
constexpr std::int32_t kMargin = 8;  // bytes before and after a line for the widened bits
// One destination row of the widest bitmap, with its margins.
constexpr std::int32_t kLineBytes = (kGrMaxDots + 7) / 8 + 1 + 2 * kMargin;

// Each dot of a byte repeated f times, the first dot in the top bit of the word.
struct WidenTable {
  std::uint64_t v[kMaxTableFactor + 1][256];
};

constexpr WidenTable MakeWidenTable() {
  WidenTable t{};
  for (int f = 1; f <= kMaxTableFactor; ++f)
    for (int b = 0; b < 256; ++b) {
      std::uint64_t w = 0;
      for (int i = 0; i < 8; ++i)
        if (b & (0x80 >> i))
          for (int k = 0; k < f; ++k) w |= std::uint64_t{1} << (63 - (i * f + k));
      t.v[f][b] = w;
    }
  return t;
}
constexpr WidenTable kWiden = MakeWidenTable();

// Each byte with its dots in the opposite order.
struct ReverseTable {
  std::uint8_t v[256];
};

constexpr ReverseTable MakeReverseTable() {
  ReverseTable t{};
  for (int b = 0; b < 256; ++b)
    for (int i = 0; i < 8; ++i)
      if (b & (1 << i)) t.v[b] = static_cast<std::uint8_t>(t.v[b] | (0x80 >> i));
  return t;
}
constexpr ReverseTable kReverse = MakeReverseTable();

// One axis: grow, destination = factor x source; shrink, source = factor x destination.
struct Scale {
  std::int32_t factor;
  bool grow;
};

bool WholeScale(std::int32_t from, std::int32_t to, Scale* s) {
  if (to >= from) {
    if (to % from) return false;
    *s = Scale{to / from, true};
  } else {
    if (from % to) return false;
    *s = Scale{from / to, false};
  }
  return true;
}

// The image turned by dir: its row j is a source row (directions 0 and 2, the latter read
// backwards) or a source column (1 read upwards, 3 downwards).
class Turned {
 public:
  Turned(const GrImage* s, const Box& src, int dir) : s_(s), src_(src), dir_(dir) {}
  std::int32_t Width() const { return dir_ & 1 ? src_.y1 - src_.y0 : src_.x1 - src_.x0; }
  bool FromRows() const { return !(dir_ & 1); }

  // The source row of row j (directions 0 and 2).
  const std::uint8_t* RowOf(std::int32_t j) const { return Row(dir_ == 0 ? src_.y0 + j : src_.y1 - 1 - j); }
  // Eight dots of that row from column i on; dots past the row read 0.
  std::uint8_t Byte(const std::uint8_t* row, std::int32_t i) const {
    if (dir_ == 0) return Dots(row, src_.x0 + i);
    return kReverse.v[Dots(row, src_.x1 - 8 - i)];
  }

  // Each run of set dots of row j as columns a..b-1.
  template <class Emit>
  void Runs(std::int32_t j, Emit&& emit) const {
    switch (dir_) {
      case 0: RowRuns(src_.y0 + j, false, emit); break;
      case 1: ColumnRuns(src_.x0 + j, true, emit); break;
      case 2: RowRuns(src_.y1 - 1 - j, true, emit); break;
      default: ColumnRuns(src_.x1 - 1 - j, false, emit); break;
    }
  }

 private:
  const std::uint8_t* Row(std::int32_t y) const { return s_->bits + static_cast<std::ptrdiff_t>(y) * s_->stride; }

  // Dots x..x+7 of a source row: straight from the two bytes under them when all eight lie
  // in the source rectangle.
  std::uint8_t Dots(const std::uint8_t* row, std::int32_t x) const {
    if (x < src_.x0 || x + 8 > src_.x1) return grrow::Dots8(row, x, src_.x0, src_.x1);
    const int shift = x & 7;
    const std::uint8_t* p = row + (x >> 3);
    return shift ? static_cast<std::uint8_t>((p[0] << shift) | (p[1] >> (8 - shift))) : p[0];
  }

  template <class Emit>
  void RowRuns(std::int32_t y, bool backwards, Emit& emit) const {
    const std::uint8_t* row = Row(y);
    for (std::int32_t x = src_.x0; x < src_.x1;) {
      const std::int32_t a = grrow::NextDot(row, x, src_.x1, true);
      if (a == src_.x1) break;
      const std::int32_t b = grrow::NextDot(row, a, src_.x1, false);
      if (backwards) emit(src_.x1 - b, src_.x1 - a);
      else emit(a - src_.x0, b - src_.x0);
      x = b;
    }
  }

  template <class Emit>
  void ColumnRuns(std::int32_t x, bool upwards, Emit& emit) const {
    const std::uint8_t* bytes = s_->bits + (x >> 3);
    const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
    const std::int32_t n = src_.y1 - src_.y0;
    std::int32_t start = -1;
    for (std::int32_t i = 0; i < n; ++i) {
      const std::int32_t y = upwards ? src_.y1 - 1 - i : src_.y0 + i;
      const bool set = bytes[static_cast<std::ptrdiff_t>(y) * s_->stride] & mask;
      if (set && start < 0) start = i;
      if (!set && start >= 0) emit(start, i), start = -1;
    }
    if (start >= 0) emit(start, n);
  }

  const GrImage* s_;
  Box src_;
  int dir_;
};

// ORs bits, most significant first, into a buffer from a bit position on, eight bytes at a
// time.
class BitWriter {
 public:
  BitWriter(std::uint8_t* buffer, std::int32_t bit) : p_(buffer + (bit >> 3)), n_(bit & 7) {}
  // The top k bits of v (1 <= k <= 64).
  void Put(std::uint64_t v, int k) {
    acc_ |= v >> n_;
    if (n_ + k < 64) {
      n_ += k;
      return;
    }
    Store(8);
    p_ += 8;
    const int spill = n_ + k - 64;
    acc_ = spill ? v << (k - spill) : 0;
    n_ = spill;
  }
  void Flush() { Store((n_ + 7) / 8); }

 private:
  void Store(int bytes) {
    if (bytes == 8) {
      plat::PutBe64(p_, plat::GetBe64(p_) | acc_);
      return;
    }
    for (int i = 0; i < bytes; ++i) p_[i] = static_cast<std::uint8_t>(p_[i] | (acc_ >> (56 - 8 * i)));
  }

  std::uint8_t* p_;
  int n_;
  std::uint64_t acc_ = 0;
};

// Builds destination rows from rows of the turned image, cut to the clip's columns.
class Line {
 public:
  Line(const Box& dst, const Box& cut, Scale sx)
      : dst_(dst), x0_(cut.x0), x1_(cut.x1), first_(cut.x0 >> 3),
        bytes_(((cut.x1 - 1) >> 3) - (cut.x0 >> 3) + 1), sx_(sx) {}

  void Clear() {
    std::memset(buffer_, 0, static_cast<std::size_t>(bytes_ + 2 * kMargin));
    any_ = false;
  }
  // Turned-image columns a..b-1 set.
  void Put(std::int32_t a, std::int32_t b) {
    std::int32_t u0 = sx_.grow ? a * sx_.factor : a / sx_.factor;
    std::int32_t u1 = sx_.grow ? b * sx_.factor : (b - 1) / sx_.factor + 1;
    u0 = std::max(u0 + dst_.x0, x0_);
    u1 = std::min(u1 + dst_.x0, x1_);
    if (u0 >= u1) return;
    grrow::SetSpan(Bytes(), u0 - first_ * 8, u1 - first_ * 8);
    any_ = true;
  }
  bool Widens() const { return sx_.grow && sx_.factor <= kMaxTableFactor; }
  // The whole of row j, each dot widened by the factor through the table; ORs, so that
  // several rows may go into one line.
  void Widen(const Turned& t, std::int32_t j) {
    const std::int32_t f = sx_.factor;
    const std::int32_t i0 = (x0_ - dst_.x0) / f, i1 = (x1_ - 1 - dst_.x0) / f + 1;
    // Column dst.x0 + i0 f lies less than f dots before the cut: inside the margin.
    BitWriter w(buffer_, dst_.x0 + i0 * f - first_ * 8 + kMargin * 8);
    const std::uint8_t* row = t.RowOf(j);
    std::uint8_t seen = 0;
    for (std::int32_t i = i0; i < i1; i += 8) {
      std::uint8_t b = t.Byte(row, i);
      if (i + 8 > i1) b &= static_cast<std::uint8_t>(0xFF << (i + 8 - i1));
      seen |= b;
      w.Put(kWiden.v[f][b], 8 * f);
    }
    w.Flush();
    std::uint8_t* line = Bytes();
    line[0] &= grrow::LeftMask(x0_);
    line[bytes_ - 1] &= grrow::RightMask(x1_);
    any_ = any_ || seen != 0;
  }
  void OrInto(const GrBitmap* d, std::int32_t y) const {
    if (any_) grrow::OrBytes(d->bits + static_cast<std::ptrdiff_t>(y) * d->stride + first_, buffer_ + kMargin, bytes_);
  }

 private:
  std::uint8_t* Bytes() { return buffer_ + kMargin; }

  Box dst_;
  std::int32_t x0_, x1_, first_, bytes_;
  Scale sx_;
  bool any_ = false;
  std::uint8_t buffer_[kLineBytes];
};

void BuildLine(Line& line, const Turned& turned, std::int32_t j) {
  if (turned.FromRows() && line.Widens()) {
    line.Widen(turned, j);
    return;
  }
  turned.Runs(j, [&line](std::int32_t a, std::int32_t b) { line.Put(a, b); });
}

}  // namespace

bool GrSpanTransfer(const GrImage* s, const GrBitmap* d, const Box& src, const Box& dst,
                    const Box& clip, int dir) {
  const Turned turned(s, src, dir & 3);
  const std::int32_t th = (dir & 1) ? src.x1 - src.x0 : src.y1 - src.y0;
  Scale sx{}, sy{};
  if (!WholeScale(turned.Width(), dst.x1 - dst.x0, &sx) || !WholeScale(th, dst.y1 - dst.y0, &sy))
    return false;
  const Box c = grbits::Cut(dst, clip);
  if (c.empty()) return true;
  Line line(dst, c, sx);
  const std::int32_t f = sy.factor;
  if (sy.grow) {
    for (std::int32_t j = (c.y0 - dst.y0) / f; j <= (c.y1 - 1 - dst.y0) / f; ++j) {
      line.Clear();
      BuildLine(line, turned, j);
      const std::int32_t y1 = std::min(c.y1, dst.y0 + (j + 1) * f);
      for (std::int32_t y = std::max(c.y0, dst.y0 + j * f); y < y1; ++y) line.OrInto(d, y);
    }
  } else {
    for (std::int32_t y = c.y0; y < c.y1; ++y) {
      line.Clear();
      for (std::int32_t j = (y - dst.y0) * f; j < (y - dst.y0 + 1) * f; ++j) BuildLine(line, turned, j);
      line.OrInto(d, y);
    }
  }
  return true;
}
