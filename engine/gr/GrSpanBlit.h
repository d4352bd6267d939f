#pragma once
// Image transfers whose scale is a whole number in both axes (growing or shrinking), in
// any of the four directions: each row of the turned image becomes one destination row,
// widened a byte at a time through a table (growing by up to 8) or filled in whole bytes
// span by span from its runs of set dots, and that row is ORed into every row it covers.
// No division per dot.
#include "engine/gr/GrBits.h"
#include "engine/gr/GrBlit.h"

// ORs the image's dots of src, turned by dir (0-3, clockwise) and scaled onto dst, into
// the 1-bit destination inside clip (already cut to the bitmap). Gives false and draws
// nothing when a scale is not a whole number; the generic transfer then serves it.
bool GrSpanTransfer(const GrImage* s, const GrBitmap* d, const grbits::Box& src,
                    const grbits::Box& dst, const grbits::Box& clip, int dir);
