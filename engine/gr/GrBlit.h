#pragma once
// Image transfers: a 1-bit source image into a bitmap, turned by the context's text
// direction (0-3: 0, 90, 180, 270 degrees clockwise) and scaled to the destination
// rectangle. Sources and destinations are checked against the bytes they really have.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"
#include "engine/GofGeometry.h"
#include "engine/init/Rsc.h"

struct GrContext;

// A source image: rows of stride bytes, the image is the rectangle rect of them.
struct GrImage {
  const std::uint8_t* bits;
  std::int16_t stride;
  GofRect rect;
  std::uint8_t bitsPerPixel;  // 1
  std::size_t size;           // bytes readable from bits
};

// A destination bitmap of width x height dots.
struct GrBitmap {
  std::uint8_t* bits;
  std::int16_t stride;
  std::int16_t width, height;
  std::uint8_t bitsPerPixel;
  std::size_t size;  // bytes writable from bits
};

// The bitmap a context draws into.
GofError GrContextBitmap(const GrContext* gc, GrBitmap* out);

// srcRect lies in the image's rect; dstRect and clip are in destination bitmap dots (no
// clip: the context's window cut by its clip rectangle). orFlag 0 replaces the dots of the
// destination rectangle in the upright same-size transfer; every other transfer ORs.
// 3355 when the image or the destination does not fit its bytes or srcRect leaves the image.
GofError GrBlit(GrContext* gc, const GrImage* src, const GrBitmap* dst, const GofRect* srcRect,
                const GofRect* dstRect, int orFlag, const GofRect* clip);
// The whole image into a rectangle of context coordinates, replacing when the raster mode
// is 0, else OR-ing.
GofError GrPutImage(GrContext* gc, const GrImage* image, const GofRect* dstRect);
// ICON data: 16-bit big-endian width and height, then rows padded to 16 bits. A number is
// looked up as ICON resource; data given by address needs its length in bytes.
GofError GrPutIcon(GrContext* gc, const GofRect* dstRect, GofRscRef logo, std::size_t length);
// The ICON data as an image; 3355 when it is shorter than its header says.
GofError GrIconImage(const void* data, std::size_t length, GrImage* image);
