#pragma once
// Graphics contexts: where and how a label draws into its bitmap device. Context point
// (x, y) is bitmap column x - originX, row y - originY; every drawing call is cut to the
// window, the clip rectangle and the bitmap itself.
#include <cstdint>

#include "engine/GofError.h"
#include "engine/GofGeometry.h"
#include "engine/init/Rsc.h"

struct GrDevice;
struct GrFuncTable;

inline constexpr std::int16_t kGrContextMark = 3302;
inline constexpr GofRect kGrNoClip = {-32767, -32767, 32766, 32766};

// Raster mode: bits 0-1 the operation on each dot whose pattern bit is p, bit 2 inverts p.
// Image transfers only tell 0 (replace) from any other value (OR).
enum RasterMode : std::int16_t {
  kGrReplace = 0,
  kGrOr = 1,
  kGrXor = 2,
  kGrAndNot = 3,
  kGrInvertPattern = 4,
};

// The 32-byte text style, copied in and out as a whole (text output owns its meaning).
struct GrTextStyle {
  std::int16_t size = 12;
  std::int16_t page = 0;
  std::int16_t font = 0x500C;
  std::int16_t reserved3 = 0;
  std::int16_t letterExtra = 0;
  std::int16_t blankExtra = 0;
  std::int16_t charSpacing = 1;
  std::int16_t bold = 0;
  std::int16_t reserved8 = 0;
  std::int16_t reserved9 = 0;
  std::int16_t hScaleNum = 1;
  std::int16_t hScaleDen = 1;
  std::int16_t direction = 0;  // 0-3: right, down, left, up; also turns image transfers
  std::int16_t leading = 1;
  std::int16_t flags = 0x4000;
  std::int16_t rasterMode = 1;
};
static_assert(sizeof(GrTextStyle) == 32);

struct GrDrawState {
  std::int16_t x, y;
  std::int16_t lineWidthH, lineWidthV;
  std::int16_t suppressed;  // negative: every fill is a no-op
  std::int16_t rasterMode;
  const std::uint16_t* fillPattern;
};

struct GrSavedState {
  GrDrawState draw;
  GrTextStyle textStyle;
  GofRect clip;
  std::int16_t color, backColor, color3;
};

struct GrContext {
  std::int16_t id;
  std::int16_t word2;
  std::int16_t mark;
  GrDevice* device;
  // Copy of the device.
  std::uint8_t* bits;
  std::int16_t stride;
  std::int32_t originX, originY;
  std::int16_t farX, farY;
  std::uint8_t bitsPerPixel;

  GofRect frame;   // in context coordinates
  GofRect clip;
  std::int16_t spare;
  GofRect window;  // frame cut by the last GrSetWindow rectangle
  GrDrawState draw;
  std::int16_t color, backColor, color3;
  const std::uint16_t* backPattern;
  const std::uint16_t* fillPatternType4;  // GrFillPattern's pattern

  std::int16_t fontPage;
  GrTextStyle textStyle;
  const void* fontHeader;  // font in use (text output)
  const GrFuncTable* funcs;  // only from a description naming a GRDF id other than 0
  std::int16_t refreshNesting;  // GrRefresh reports only when not negative
  void* textMeasure;
  std::uint16_t textChanged;
};

// 3352 for a null context or device (or one without its mark).
GofError GrContextInit(GrContext* gc, GrDevice* device);
// Context point (0, 0) becomes bitmap point (r.x0, r.y0); frame (0, 0, w, h), clip reset,
// window = frame. 18 for a negative or too large size.
GofError GrSetFrame(GrContext* gc, const GofRect* r);
GofError GrSetClip(GrContext* gc, const GofRect* r);
GofError GrResetClip(GrContext* gc);
// Null: the whole frame.
GofError GrSetWindow(GrContext* gc, const GofRect* r);
// Tells the device what changed (null: the window) when it wants refreshes.
GofError GrRefresh(GrContext* gc, const GofRect* r);

// A colour not below the colour count becomes 0; a background colour 255.
GofError GrSetColor(GrContext* gc, std::int16_t color);
GofError GrSetBackColor(GrContext* gc, std::int16_t color);
// Patterns 0-8 are built in, others PATT resources; unknown ones fall back to solid black
// (fill) or white (background).
GofError GrSetPattern(GrContext* gc, GofRscRef pattern);
GofError GrSetBackPattern(GrContext* gc, GofRscRef pattern);
GofError GrSetRasterMode(GrContext* gc, std::int16_t mode);
// Raster mode 0, solid black, line widths 1, drawing not suppressed.
GofError GrResetDrawMode(GrContext* gc);
GofError GrSetLineWidth(GrContext* gc, std::int16_t width);
GofError GrSetLineWidths(GrContext* gc, std::int16_t horizontal, std::int16_t vertical);
GofError GrMoveTo(GrContext* gc, std::int16_t x, std::int16_t y);
GofError GrGetDrawState(GrContext* gc, GrDrawState* state);
GofError GrSetDrawState(GrContext* gc, const GrDrawState* state);
GofError GrSaveState(GrContext* gc, GrSavedState* state);
GofError GrRestoreState(GrContext* gc, const GrSavedState* state);

// Larger x0 and y0, smaller x1 and y1; 3350 when the result is empty (out is still set).
GofError GrRectIntersect(const GofRect* a, const GofRect* b, GofRect* out);
// Over rects[0..n-1], tested once at the end; 18 for n below 1.
GofError GrRectIntersectN(GofRect* out, int n, const GofRect* rects);

// The 16 words of a pattern number (0-8 built in, else PATT) or null when it has none.
const std::uint16_t* GrPatternFind(GofRscRef pattern);
const std::uint16_t* GrBuiltinPattern(int n);  // null outside 0-8
inline constexpr int kGrBuiltinPatterns = 9;
inline constexpr int kGrPatternBlack = 0;
inline constexpr int kGrPatternWhite = 4;
