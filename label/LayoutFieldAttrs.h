#pragma once
// CLayoutFieldAttrs: the 24 attributes and the micrometre rectangle of a layout field, and
// their packing into the engine's 32-bit attribute word. An attribute at ATTR_MIXED is not
// set: packing skips it, and over a selection it marks a value the fields do not share.
#include <cstdint>

#include "foundation/Geometry.h"

namespace qel {

class CArchive;

inline constexpr std::int32_t ATTR_MIXED = -13;

// The 32-bit attribute word of the engine and the device formats.
using LayFieldAttr = std::uint32_t;

// Order of indexed access and of the archive form.
enum FieldAttrIndex : int {
  kFieldAttrInset = 0,
  kFieldAttrRotation,
  kFieldAttrFill,
  kFieldAttrFrame,
  kFieldAttrAdjustH,
  kFieldAttrAdjustV,
  kFieldAttrFont,
  kFieldAttrSize,
  kFieldAttrPattern,
  kFieldAttrAutoline,
  kFieldAttrStil0,
  kFieldAttrStil1,
  kFieldAttrStil2,
  kFieldAttrStil3,
  kFieldAttrStil4,
  kFieldAttrStil5,
  kFieldAttrClip,
  kFieldAttrTClip,
  kFieldAttrClear,
  kFieldAttrFClear,
  kFieldAttrUeberl,
  kFieldAttrUnterl,
  kFieldAttrBold,
  kFieldAttrLeading,
  kFieldAttrCount
};

class CLayoutFieldAttrs {
 public:
  // Every attribute ATTR_MIXED and an empty rectangle; with bDefaults the "none" values
  // that the device-format readers start from.
  explicit CLayoutFieldAttrs(bool bDefaults = false);
  CLayoutFieldAttrs(const CLayoutFieldAttrs&) = default;
  CLayoutFieldAttrs& operator=(const CLayoutFieldAttrs& other) { return Assign(other); }
  virtual ~CLayoutFieldAttrs() = default;

  virtual CLayoutFieldAttrs& Assign(const CLayoutFieldAttrs& other);
  virtual LayFieldAttr PackAttrWord() const;
  // kind is the field's LayFieldKind: only text kinds take LEADING, UEBERL and UNTERL
  // from the word. FONT, SIZE, BOLD and PATTERN are not in the word and keep their values.
  virtual void UnpackAttrWord(LayFieldAttr word, int kind);
  // The 24 values in FieldAttrIndex order; not the rectangle. A load that runs out of
  // data changes nothing and returns false.
  virtual bool Serialize(CArchive& archive);

  // The attribute at a FieldAttrIndex; none for an index outside 0-23.
  std::int32_t* AttrAt(int index);
  const std::int32_t* AttrAt(int index) const;

  std::int32_t ROTATION, CLEAR, INSET, ADJUST_H, ADJUST_V, FCLEAR, TCLIP, FILL, AUTOLINE, FRAME,
      STIL0, STIL1, STIL2, STIL3, STIL4, STIL5, CLIP, UEBERL, UNTERL, LEADING, FONT, SIZE, BOLD,
      PATTERN;

  Rect rect;  // micrometres, normalised by whoever sets it
};

}  // namespace qel
