#pragma once
// What every drawing routine shares: the context check, the area it may draw in, and the
// refresh report when it is done.
#include "engine/gr/GrBits.h"
#include "engine/gr/GrContext.h"
#include "engine/gr/GrDevice.h"

namespace grdraw {

// A context with its mark on a device with its mark and bits.
bool ContextOk(const GrContext* gc);

// Window, clip rectangle and bitmap, cut together, in context coordinates.
grbits::Box DrawArea(const GrContext* gc);

// The bitmap itself in context coordinates.
grbits::Box BitmapArea(const GrContext* gc);

// Context coordinates to bitmap dots.
inline grbits::Box ToBitmap(const GrContext* gc, const grbits::Box& b) {
  return grbits::Move(b, -gc->originX, -gc->originY);
}
inline GofRect ToRect(const grbits::Box& b) {
  return GofRect{static_cast<std::int16_t>(b.x0), static_cast<std::int16_t>(b.y0),
                 static_cast<std::int16_t>(b.x1), static_cast<std::int16_t>(b.y1)};
}

// Holds refreshes back while a routine draws, then reports what it touched (context
// coordinates).
class DrawScope {
 public:
  explicit DrawScope(GrContext* gc) : gc_(gc) { --gc_->refreshNesting; }
  ~DrawScope();
  void Touch(const grbits::Box& b);
  DrawScope(const DrawScope&) = delete;
  DrawScope& operator=(const DrawScope&) = delete;

 private:
  GrContext* gc_;
  grbits::Box touched_{0, 0, 0, 0};
};

}  // namespace grdraw
