#pragma once
// Field records of a label context and the common draw sequence every field runs through:
// erase, clip, kind handler, fill, frame, refresh.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"
#include "engine/GofGeometry.h"
#include "engine/gr/GrContext.h"
#include "engine/init/Rsc.h"
#include "engine/lay/LayFieldOrder.h"

struct LayLabel;
struct LayField;

// Field kinds shared with the label model.
enum LayFieldKind : std::uint8_t {
  kLayLine = 1,
  kLayRect = 2,
  kLayText = 4,
  kLayText5 = 5,
  kLayCode = 6,
  kLayLogo = 7,
  kLayRegion = 10,
  kLaySimpleText = 11,
  kLayStatistics = 28,
  kLayClock = 40,
};

// Bits of the attribute word as the engine reads them.
inline constexpr std::uint32_t kLayAttrRotation = 0x00000003;
inline constexpr std::uint32_t kLayAttrClear = 0x00000004;       // display: no erase first
inline constexpr std::uint32_t kLayAttrInset0 = 0x00000008;      // also: frame despite a fill
inline constexpr std::uint32_t kLayAttrInset1 = 0x00000010;
inline constexpr std::uint32_t kLayAttrMarkOnCreate = 0x00000020;
inline constexpr std::uint32_t kLayAttrDrawAtOnce = 0x00000040;
inline constexpr std::uint32_t kLayAttrAdjustH = 0x00000180;
inline constexpr std::uint32_t kLayAttrRight = 0x00000080;
inline constexpr std::uint32_t kLayAttrCentreH = 0x00000100;
inline constexpr std::uint32_t kLayAttrAdjustV = 0x00000600;
inline constexpr std::uint32_t kLayAttrBottom = 0x00000200;
inline constexpr std::uint32_t kLayAttrCentreV = 0x00000400;
inline constexpr std::uint32_t kLayAttrFClear = 0x00000800;
inline constexpr std::uint32_t kLayAttrFill0 = 0x00001000;
inline constexpr std::uint32_t kLayAttrFrame0 = 0x00002000;
inline constexpr std::uint32_t kLayAttrTClip = 0x00008000;
inline constexpr std::uint32_t kLayAttrFill1 = 0x00010000;
inline constexpr std::uint32_t kLayAttrFill2 = 0x00020000;
inline constexpr std::uint32_t kLayAttrAutoLine = 0x00080000;
inline constexpr std::uint32_t kLayAttrFrame1 = 0x00400000;
inline constexpr std::uint32_t kLayAttrFrame2 = 0x00800000;
inline constexpr std::uint32_t kLayAttrStil0 = 0x01000000;  // bits 24-29: per kind
inline constexpr std::uint32_t kLayAttrCopy = 0x40000000;   // content copied into engine memory
inline constexpr std::uint32_t kLayAttrClip = 0x80000000;   // set: drawn unclipped
inline constexpr std::uint32_t kLayAttrFrameMask = kLayAttrFrame0 | kLayAttrFrame1 | kLayAttrFrame2;
inline constexpr std::uint32_t kLayAttrFillMask = kLayAttrFill0 | kLayAttrFill1 | kLayAttrFill2;

// Field state bits.
inline constexpr std::uint8_t kLayStateDraw = 0x01;
inline constexpr std::uint8_t kLayStateMarked = 0x04;
inline constexpr std::uint8_t kLayStateOwnCopy = 0x40;

// Handler commands.
inline constexpr int kLayCmdDraw = 2;
inline constexpr int kLayCmdMeasure = 3;  // argument: the GofRect to fill

using LayHandler = GofError (*)(LayField* field, int command, void* argument);

// A field module (FLDS resource): the entry of a kind above 19.
struct LayFieldModule {
  LayHandler entry;
};

struct LayFieldExt {
  std::int16_t color;
  std::int16_t pattern;
  GofRscRef content;  // used when the field's own content is empty
  std::uint32_t extra;
  const char* extraText;  // tab tags of a paragraph text
};

struct LayFieldCreateInfo {
  std::int16_t kind;
  std::int16_t id;
  GofRect rect;
  std::int16_t color;
  std::int16_t pattern;
  std::int16_t size;
  std::int16_t font;
  std::uint32_t extra;
  GofRscRef content;
  std::uint32_t attr;
  std::uint32_t spare;
  const char* extraText;
};

struct LayField {
  LayField* next;
  std::uint16_t id;
  std::uint16_t spare1;
  std::uint8_t kind;
  std::uint8_t state;
  GofRect rect;
  std::uint32_t attr;
  std::int16_t size;  // line width, or text size (bits 0-9, bold bit 14), -1: size table
  std::int16_t font;  // raster mode of graphic kinds, font id or size-table index
  std::uint32_t spare2;
  GofRscRef content;
  std::size_t contentSize;  // bytes of an own copy
  LayFieldExt* ext;
  LayLabel* label;
  LayHandler handler;
  std::uint32_t generation;  // the engine start it was made in
  LayFieldLinks links;       // its place in the label's order
};

// Valid: a live field record of the engine's current start. The designer's calls (Lay.h)
// refuse every other handle with 4252.
bool LayFieldValid(const LayField* field);

// Computed for every draw and measure.
struct LayFieldGeometry {
  std::uint16_t flags;  // frame kind bits 0-7, fill kind bits 8-11, 0x1000 / 0x2000 inset bits
  std::int16_t rotation;
  GofRect inner;
  GofRect outer;
  std::int16_t width, height;  // of the inner rectangle, along and across the content
};

inline int LayFrameKind(std::uint32_t attr) {
  return ((attr >> 13) & 1) | (((attr >> 22) & 1) << 1) | (((attr >> 23) & 1) << 2);
}
inline int LayFillKind(std::uint32_t attr) {
  return ((attr >> 12) & 1) | (((attr >> 16) & 1) << 1) | (((attr >> 17) & 1) << 2);
}
inline int LayInsetValue(std::uint32_t attr) { return ((attr >> 3) & 1) | (((attr >> 4) & 1) << 1); }
inline int LayRotation(std::uint32_t attr) { return static_cast<int>(attr & kLayAttrRotation); }
// Bits 24-29 from bit 24 on.
inline int LayStil(std::uint32_t attr) { return static_cast<int>((attr >> 24) & 0x3F); }

// Null description: a text field (kind 4, id 82) over the label's frame. 4252 for an invalid
// label, 2352 without memory.
GofError LayFieldInsert(LayLabel* label, const LayFieldCreateInfo* info, LayField** field);
// Stores the reference, or with attribute bit 30, state bit 6 or copy a copy of what it
// names (text: up to its terminator; region: its size word; logo: its header) checked
// against the size bytes given (0 for a text: its length). 4203 for no content, 3355 for
// data shorter than it says. Invalidates the field.
GofError LayFieldSetContent(LayField* field, GofRscRef content, std::size_t size, bool copy = false);
// Takes an engine block of size bytes as the field's own content (freed with the field).
void LayFieldAdoptContent(LayField* field, void* block, std::size_t size);
GofError LayFieldMark(LayField* field);
GofError LayFieldDrawNow(LayField* field);
// The draw sequence; does nothing unless the field is marked.
GofError LayFieldPaint(LayField* field);
GofError LayFieldErase(LayField* field, bool withFrame);
GofError LayFieldFree(LayField* field);
GofError LayFieldGetGeometry(const LayField* field, LayFieldGeometry* g);
GofError LayFieldMeasure(LayField* field, GofRect* out);
GofError LayFieldSetAttrBits(LayField* field, std::uint32_t mask, std::uint32_t value);
GofError LayFieldSetDrawState(LayField* field);
// The text style of a text kind into style, or into the label's own style when null.
// index > 0 asks for that size-table record. 4256 for an index outside the table.
GofError LayFieldTextStyle(LayField* field, int index, GrTextStyle* style);

// The content's data and the bytes known of it (0: unknown) through the resource table.
GofError LayFieldContentData(const LayField* field, GofResourceTag tag, const void** data,
                             std::size_t* size);

// Bytes of ICON data by its header: 4 + height x ((width - 1) / 16 + 1) x 2.
std::size_t LayIconBytes(const void* data);

void LayInitKinds();
LayHandler LayFieldGetHandler(int kind);
// The barcode handler of kind 6, filled by the code manager; null leaves kind 6 without one.
void LaySetCodeHandler(LayHandler handler);

// The content's start corner for a rotation and a rectangle placed there, turned by it.
GofPoint LayStartCorner(const GofRect& r, int rotation);
GofRect LayPlaceAt(GofPoint p, int rotation, int width, int height);
// A rectangle at a along and b across, c long and d high, inside frame turned by rotation.
GofRect LayTurnRect(const GofRect& frame, int rotation, int a, int b, int c, int d);
