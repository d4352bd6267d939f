#pragma once
// The catalogue's built-in tables: headers, geometries and field lists of the scale layouts
// (three font variants) and the labeller layouts (7500 and 8000 dots per metre).
#include <cstdint>
#include <string_view>
#include <vector>

#include "codes/fielddb/LayoutFieldVar.h"
#include "foundation/Geometry.h"
#include "label/LayoutAttrs.h"

namespace qel::stdlayouts {

inline constexpr std::uint32_t kAttrAutoLine = 1u << 19;
inline constexpr std::uint32_t kAttrCentre = 1u << 8;  // ADJUST_H 2
inline constexpr std::uint32_t kAttrRight = 1u << 7;   // ADJUST_H 4

struct FieldEntry {
  int kind = 0;  // LayFieldKind
  VariableId var = 0;
  Rect dots;
  std::uint16_t line1 = 0, line2 = 0;  // line data, not used
  int font = 0;
  std::uint32_t attr = 0;
  int region = 0;  // region fields: 1 to 7
};

struct ScaleHeader {
  int foreignCurrency;
  std::int32_t number;
  std::u16string_view display;
  std::u16string_view name;
  std::int32_t offsetX7500, offsetX8000;
  std::int32_t offsetY7500, offsetY8000;
  bool noShift;
  bool res8000;
};

struct ScaleGeometry {
  Rect dots;
  std::vector<FieldEntry> fields;
};

struct LabellerRecord {
  int foreignCurrency;
  std::int32_t baseNumber;
  int key;
  Rect dots7500;
  Rect dots8000;
  std::vector<FieldEntry> fields;   // at 7500
  std::vector<Rect> rects8000;      // parallel to fields
  std::u16string_view display;
  std::u16string_view name;
};

inline constexpr int kScaleCount = 18;
inline constexpr int kScaleVariants = 3;
inline constexpr int kLabellerCount = 14;
inline constexpr int kLabellerSizes = 7;

const ScaleHeader& ScaleHeaderAt(int index);
// Variant 0 Qo and Fe2, 1 Tza China and Korea, 2 Tza Thailand.
const ScaleGeometry& ScaleGeometryAt(int variant, int index);
const LabellerRecord& LabellerAt(int index);
// The extra length of a size: -1 when the variant has none.
std::int32_t SizeLength(int key, int variant);

}  // namespace qel::stdlayouts
