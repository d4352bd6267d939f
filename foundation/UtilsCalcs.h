#pragma once
// Geometry of field resizing and label placement: the corners a tracker handle moves, the
// linear scaling with which a group of fields follows a resized rectangle, keeping a
// rectangle inside bounds.
#include <cstdint>

#include "foundation/Geometry.h"

namespace qel {

// The mapping a group resize applies to every point of its fields.
struct ScalingState {
  Point origin;  // the fixed point
  double factorX = 1.0;
  double factorY = 1.0;
  double offsetX = 0.0;
  double offsetY = 0.0;

  // (trunc(x × factorX + offsetX + 0.5), likewise for y); the origin maps to itself.
  Point Map(Point p) const;
};

class CUtilsCalcs {
 public:
  // Hit codes of a rectangle tracker.
  enum : int {
    kHandleTopLeft = 0, kHandleTopRight = 1, kHandleBottomRight = 2, kHandleBottomLeft = 3,
    kHandleTop = 4, kHandleRight = 5, kHandleBottom = 6, kHandleLeft = 7
  };

  virtual ~CUtilsCalcs() = default;

  static double Minimum(double a, double b, double c, double d);

  // Sets the one scaling state so that (x0, y0) stays and (x1, y1) goes to (x2, y2). An axis
  // without extent (x1 = x0 or y1 = y0) keeps the factor 1.
  static void SetScaling(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                         std::int32_t y2);
  static const ScalingState& GetScaling();

  // rect fitted into bounds: clipped to them where it is wider or higher, then moved inside.
  static Rect MoveRectInside(Rect rect, const Rect& bounds);

  // The vectors from the anchor (the old corner opposite the handle) to the handle's corner in
  // the old and in the new rectangle; either out pointer may be null. An unknown handle uses
  // the top-left corners and gives false.
  static bool GetResizePoints(int handle, const Rect& oldRect, const Rect& newRect, Point* oldVector,
                              Point* newVector);
};

}  // namespace qel
