#pragma once
// Rectangle fills, frames, points, lines and polygons. Rectangles are in context
// coordinates and cut to the window, the clip rectangle and the bitmap; what is cut away
// entirely draws nothing and gives 0.
#include <cstdint>

#include "engine/GofError.h"
#include "engine/GofGeometry.h"
#include "engine/init/Rsc.h"

struct GrContext;

enum FillType : std::int16_t {
  kGrFillFrame = 0,    // raster mode and fill pattern, bands of the line widths
  kGrFillSolid = 1,    // raster mode and fill pattern
  kGrFillErase = 2,    // background pattern, replacing
  kGrFillInvert = 3,   // XOR with solid black
  kGrFillPatternN = 4, // GrFillPattern's pattern, replacing
};

// 18 for an unknown type.
GofError GrFill(GrContext* gc, const GofRect* r, std::int16_t type);
GofError GrFrameRect(GrContext* gc, const GofRect* r);
GofError GrFillRect(GrContext* gc, const GofRect* r);
GofError GrInvertRect(GrContext* gc, const GofRect* r);
// Pattern n (a number or an address) for type 4, then type 4.
GofError GrFillPattern(GrContext* gc, const GofRect* r, GofRscRef n);
// Erase to paper.
GofError GrClearRect(GrContext* gc, const GofRect* r);
// Clears the window.
GofError GrClearAll(GrContext* gc);
// A 1 x 1 GrFillRect.
GofError GrPlot(GrContext* gc, std::int16_t x, std::int16_t y);

// Work routines on bitmap dots (already clipped by the caller).
GofError GrPatternRect(GrContext* gc, const GofRect* bitmapRect, const std::uint16_t* pattern,
                       std::int16_t mode);
GofError GrSolidRect(GrContext* gc, const GofRect* bitmapRect, bool set);
// Dots x0 <= x < x1 of a bitmap row with a pattern word anchored to column 0.
GofError GrSpanFill(GrContext* gc, std::int16_t row, std::int16_t x0, std::int16_t x1,
                    std::uint16_t word, std::int16_t mode);

// One dot in context coordinates: set for colour 0, cleared for any other colour (8-bit
// devices: the colour byte). 3350 when it lies outside.
GofError GrPlotPoint(GrContext* gc, std::int16_t x, std::int16_t y);
// One dot wide from the current position to (x, y), both ends included; the position ends
// at (x, y).
GofError GrLineTo(GrContext* gc, std::int16_t x, std::int16_t y);
// GrLineTo taking only the dots whose bit of the device's dash mask is set.
GofError GrDashedLine(GrContext* gc, std::int16_t x, std::int16_t y);
// Even-odd fill of n points (n >= 3; fewer draw nothing) with a raster mode and pattern.
GofError GrPolygonFill(GrContext* gc, int n, const GofPoint* points, std::int16_t mode,
                       const std::uint16_t* pattern);
