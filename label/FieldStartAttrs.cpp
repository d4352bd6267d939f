#include "label/FieldStartAttrs.h"

namespace qel {

namespace {

constexpr FieldAttrIndex INSET = kFieldAttrInset, ROTATION = kFieldAttrRotation, FILL = kFieldAttrFill,
                         FRAME = kFieldAttrFrame, ADJUST_H = kFieldAttrAdjustH, ADJUST_V = kFieldAttrAdjustV,
                         FONT = kFieldAttrFont, SIZE = kFieldAttrSize, PATTERN = kFieldAttrPattern,
                         AUTOLINE = kFieldAttrAutoline, STIL1 = kFieldAttrStil1, STIL2 = kFieldAttrStil2,
                         TCLIP = kFieldAttrTClip, UEBERL = kFieldAttrUeberl, UNTERL = kFieldAttrUnterl,
                         LEADING = kFieldAttrLeading;

const std::vector<FieldStartAttrs>& Table() {
  static const std::vector<FieldStartAttrs> table = {
      {kLayLine,
       {{ADJUST_H, 1}, {ADJUST_V, 1}, {SIZE, -1}, {PATTERN, 0}},
       {ADJUST_H, ADJUST_V},
       {ADJUST_H, ADJUST_V}},
      {kLayRect,
       {{INSET, 4}, {ROTATION, 1}, {FILL, 1}, {FRAME, 1}, {ADJUST_H, 1}, {ADJUST_V, 1}, {SIZE, 8}, {PATTERN, 0},
        {STIL1, 1}, {STIL2, 0}},
       {INSET, FILL, FRAME, ADJUST_H, ADJUST_V, STIL1, STIL2},
       {INSET, FILL, FRAME, ADJUST_H, ADJUST_V, STIL1, STIL2, ROTATION}},
      {kLayText,
       {{INSET, 4}, {ROTATION, 1}, {FILL, 1}, {FRAME, 1}, {ADJUST_H, 1}, {FONT, 4}, {SIZE, -1}, {TCLIP, 0},
        {UEBERL, 0}, {UNTERL, 0}, {AUTOLINE, 1}, {LEADING, 0}},
       {FILL, FRAME, ADJUST_H, UEBERL, UNTERL, AUTOLINE},
       {FILL, FRAME, UEBERL, UNTERL}},
      {kLayCode, {{ROTATION, 1}}, {}, {ROTATION}},
      {kLayLogo,
       {{INSET, 4}, {ROTATION, 1}, {FILL, 1}, {FRAME, 1}, {ADJUST_H, 1}, {ADJUST_V, 1}, {STIL1, 1}, {STIL2, 0}},
       {INSET, FILL, FRAME, ADJUST_H, ADJUST_V},
       {INSET, FILL, FRAME, ADJUST_H, ADJUST_V, ROTATION}},
      {kLayRegion,
       {{INSET, 4}, {ROTATION, 1}, {FILL, 1}, {FRAME, 1}, {ADJUST_H, 1}, {ADJUST_V, 1}},
       {INSET, FILL, FRAME, ADJUST_H, ADJUST_V},
       {INSET, FILL, FRAME, ADJUST_H, ADJUST_V, ROTATION}},
      {kLaySimpleText,
       {{INSET, 4}, {ROTATION, 1}, {FILL, 1}, {FRAME, 1}, {ADJUST_H, 1}, {ADJUST_V, 1}, {FONT, 4}, {SIZE, -1},
        {TCLIP, 0}, {UEBERL, 0}, {UNTERL, 0}},
       {FILL, FRAME, ADJUST_H, ADJUST_V, UEBERL, UNTERL},
       {FILL, FRAME, ADJUST_V, UEBERL, UNTERL, ROTATION}},
      {kLayStatistics,
       {{INSET, 4}, {ROTATION, 1}, {FILL, 1}, {FRAME, 1}, {ADJUST_H, 1}, {ADJUST_V, 1}, {STIL1, 0}, {STIL2, 0}},
       {INSET, FILL, FRAME, ADJUST_H, ADJUST_V, STIL1, STIL2},
       {INSET, FILL, FRAME, ADJUST_H, ADJUST_V, STIL1, STIL2, ROTATION}},
      {kLayClock,
       {{INSET, 4}, {ROTATION, 1}, {FILL, 1}, {FRAME, 1}, {ADJUST_H, 1}, {ADJUST_V, 1}},
       {INSET, FILL, FRAME, ADJUST_H, ADJUST_V},
       {INSET, FILL, FRAME, ADJUST_H, ADJUST_V, ROTATION}},
  };
  return table;
}

}  // namespace

const FieldStartAttrs* FindFieldStartAttrs(LayFieldKind kind) {
  for (const FieldStartAttrs& s : Table())
    if (s.kind == kind) return &s;
  return nullptr;
}

}  // namespace qel
