#pragma once
// The designer's calls into the layout engine: label contexts with their bitmaps, one engine
// field per layout field, the attribute setters and the capability query.
#include <cstdint>

#include "engine/GofError.h"
#include "engine/lay/LayCodeData.h"
#include "engine/lay/LayField.h"
#include "engine/lay/LayLabel.h"

class CGofLayFieldCaps;

struct LayCreateRequest {
  GofRect rect;  // the label is x1 - x0 by y1 - y0 dots
  std::uint16_t unused[3];
  std::uint16_t zgraId;    // used only without a table of the caller's
  std::uint16_t zgrCount;  // records of the caller's table
  const std::uint8_t* zgr;  // 28-byte records, or null
};

struct LayFieldRequest {
  LayLabel* label;
  std::uint16_t kind;
  std::uint16_t size;
  std::uint16_t font;
  GofRect rect;
  std::uint32_t attr;
  std::uint16_t pattern;
};

// The designer's time of a clock field.
struct LayTime {
  std::uint16_t hour, minute, second;
};

inline constexpr std::uint16_t kLayDeviceBase = 4096;

// A failing step frees everything taken before it.
GofError LayCreate(const LayCreateRequest* request, LayLabel** label);
// Frees the fields, the device and its bitmap at once.
GofError LayDelete(LayLabel* label);
const std::uint8_t* LayGetBitmap(LayLabel* label);
// Bytes per row of the label bitmap.
std::int16_t LayGetStride(LayLabel* label);
GofError LaySetFontPage(LayLabel* label, int codeTable, int fontPage);

GofError LayFieldCreate(const LayFieldRequest* request, LayField** field);
GofError LayFieldDelete(LayField* field);
// By kind: 4 and 11 the text (copied), 7 and 10 the number, 6 the code data (copied), 28
// the sample statistics, 40 the time with the text as caption; other kinds nothing.
GofError LayFieldSetData(LayField* field, const char* text, std::uint32_t number,
                         const LayCodeData* code, const LayTime* time);
GofError LayFieldInvalidate(LayField* field);
GofError LayFieldDraw(LayField* field);
LayField* LayFieldSetRect(LayField* field, std::int16_t x0, std::int16_t y0, std::int16_t x1,
                          std::int16_t y1);
GofError LayFieldGetRect(LayField* field, std::int16_t* x0, std::int16_t* y0, std::int16_t* x1,
                         std::int16_t* y1);
GofError LayFieldGetCaps(LayField* field, CGofLayFieldCaps* caps);

// Attribute setters, (field, designer value); a value not listed changes nothing. They do
// not invalidate the field.
GofError LayFieldSetRotation(LayField* field, int value);
GofError LayFieldSetInset(LayField* field, int value);
GofError LayFieldSetFill(LayField* field, int value);
GofError LayFieldSetFrame(LayField* field, int value);
GofError LayFieldSetAdjustH(LayField* field, int value);
GofError LayFieldSetAdjustV(LayField* field, int value);
GofError LayFieldSetFont(LayField* field, int value);
GofError LayFieldSetSize(LayField* field, int value);
GofError LayFieldSetBold(LayField* field, int value);
GofError LayFieldSetPattern(LayField* field, int value);
GofError LayFieldSetClip(LayField* field, int value);
GofError LayFieldSetTClip(LayField* field, int value);
GofError LayFieldSetClear(LayField* field, int value);
GofError LayFieldSetFClear(LayField* field, int value);
GofError LayFieldSetAutoLine(LayField* field, int value);
// n = 0..5: attribute bits 24 + n.
GofError LayFieldSetStil(LayField* field, int n, int value);
GofError LayFieldSetStil0(LayField* field, int value);
GofError LayFieldSetStil1(LayField* field, int value);
GofError LayFieldSetStil2(LayField* field, int value);
GofError LayFieldSetStil3(LayField* field, int value);
GofError LayFieldSetStil4(LayField* field, int value);
GofError LayFieldSetStil5(LayField* field, int value);
GofError LayFieldSetLeading(LayField* field, int value);
