#include "engine/gr/GrSpanBlit.h"

#include <algorithm>
#include <cstring>

#include "engine/gr/GrDevice.h"
#include "engine/gr/GrRow.h"

namespace {

using grbits::Box;

// One destination row of the widest bitmap, and a byte to spare.
constexpr std::int32_t kLineBytes = (kGrMaxDots + 7) / 8 + 1;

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
// backwards) or a source column (1 read upwards, 3 downwards). Runs give each run of set
// dots of a row as columns a..b-1 of the turned image.
class Turned {
 public:
  Turned(const GrImage* s, const Box& src, int dir) : s_(s), src_(src), dir_(dir) {}
  std::int32_t Width() const { return dir_ & 1 ? src_.y1 - src_.y0 : src_.x1 - src_.x0; }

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
  template <class Emit>
  void RowRuns(std::int32_t y, bool backwards, Emit& emit) const {
    const std::uint8_t* row = s_->bits + static_cast<std::ptrdiff_t>(y) * s_->stride;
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

// Builds destination rows from rows of the turned image, cut to the clip's columns.
class Line {
 public:
  Line(const Box& dst, const Box& cut, Scale sx)
      : dst_(dst), x0_(cut.x0), x1_(cut.x1), first_(cut.x0 >> 3),
        bytes_(((cut.x1 - 1) >> 3) - (cut.x0 >> 3) + 1), sx_(sx) {}

  void Clear() {
    std::memset(line_, 0, static_cast<std::size_t>(bytes_));
    any_ = false;
  }
  // Turned-image columns a..b-1 set.
  void Put(std::int32_t a, std::int32_t b) {
    std::int32_t u0 = sx_.grow ? a * sx_.factor : a / sx_.factor;
    std::int32_t u1 = sx_.grow ? b * sx_.factor : (b - 1) / sx_.factor + 1;
    u0 = std::max(u0 + dst_.x0, x0_);
    u1 = std::min(u1 + dst_.x0, x1_);
    if (u0 >= u1) return;
    grrow::SetSpan(line_, u0 - first_ * 8, u1 - first_ * 8);
    any_ = true;
  }
  void OrInto(const GrBitmap* d, std::int32_t y) const {
    if (any_) grrow::OrBytes(d->bits + static_cast<std::ptrdiff_t>(y) * d->stride + first_, line_, bytes_);
  }

 private:
  Box dst_;
  std::int32_t x0_, x1_, first_, bytes_;
  Scale sx_;
  bool any_ = false;
  std::uint8_t line_[kLineBytes];
};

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
  auto put = [&line](std::int32_t a, std::int32_t b) { line.Put(a, b); };
  if (sy.grow) {
    const std::int32_t f = sy.factor;
    for (std::int32_t j = (c.y0 - dst.y0) / f; j <= (c.y1 - 1 - dst.y0) / f; ++j) {
      line.Clear();
      turned.Runs(j, put);
      const std::int32_t y1 = std::min(c.y1, dst.y0 + (j + 1) * f);
      for (std::int32_t y = std::max(c.y0, dst.y0 + j * f); y < y1; ++y) line.OrInto(d, y);
    }
  } else {
    const std::int32_t f = sy.factor;
    for (std::int32_t y = c.y0; y < c.y1; ++y) {
      line.Clear();
      for (std::int32_t j = (y - dst.y0) * f; j < (y - dst.y0 + 1) * f; ++j) turned.Runs(j, put);
      line.OrInto(d, y);
    }
  }
  return true;
}
