#include "label/LayoutFieldAttrs.h"

#include "engine/lay/LayField.h"
#include "foundation/Archive.h"

namespace qel {

namespace {

using Member = std::int32_t CLayoutFieldAttrs::*;

// Members by FieldAttrIndex. A table of member pointers serves every copy alike.
constexpr Member kByIndex[kFieldAttrCount] = {
    &CLayoutFieldAttrs::INSET,   &CLayoutFieldAttrs::ROTATION, &CLayoutFieldAttrs::FILL,
    &CLayoutFieldAttrs::FRAME,   &CLayoutFieldAttrs::ADJUST_H, &CLayoutFieldAttrs::ADJUST_V,
    &CLayoutFieldAttrs::FONT,    &CLayoutFieldAttrs::SIZE,     &CLayoutFieldAttrs::PATTERN,
    &CLayoutFieldAttrs::AUTOLINE, &CLayoutFieldAttrs::STIL0,   &CLayoutFieldAttrs::STIL1,
    &CLayoutFieldAttrs::STIL2,   &CLayoutFieldAttrs::STIL3,    &CLayoutFieldAttrs::STIL4,
    &CLayoutFieldAttrs::STIL5,   &CLayoutFieldAttrs::CLIP,     &CLayoutFieldAttrs::TCLIP,
    &CLayoutFieldAttrs::CLEAR,   &CLayoutFieldAttrs::FCLEAR,   &CLayoutFieldAttrs::UEBERL,
    &CLayoutFieldAttrs::UNTERL,  &CLayoutFieldAttrs::BOLD,     &CLayoutFieldAttrs::LEADING,
};

// Flag attributes and the one bit each sets.
struct FlagBit {
  Member member;
  LayFieldAttr bit;
};
constexpr LayFieldAttr Stil(int n) { return kLayAttrStil0 << n; }
constexpr FlagBit kFlags[] = {
    {&CLayoutFieldAttrs::CLEAR, kLayAttrClear},   {&CLayoutFieldAttrs::FCLEAR, kLayAttrFClear},
    {&CLayoutFieldAttrs::TCLIP, kLayAttrTClip},   {&CLayoutFieldAttrs::AUTOLINE, kLayAttrAutoLine},
    {&CLayoutFieldAttrs::STIL0, Stil(0)},         {&CLayoutFieldAttrs::STIL1, Stil(1)},
    {&CLayoutFieldAttrs::STIL2, Stil(2)},         {&CLayoutFieldAttrs::STIL3, Stil(3)},
    {&CLayoutFieldAttrs::STIL4, Stil(4)},         {&CLayoutFieldAttrs::STIL5, Stil(5)},
    {&CLayoutFieldAttrs::CLIP, kLayAttrClip},
};
constexpr LayFieldAttr kUeberlBit = Stil(4);
constexpr LayFieldAttr kUnterlBit = Stil(5);
constexpr int kLeadingShift = 24;

// Valued attributes: designer value and the bits it stands for in the word.
struct ValueBits {
  std::int32_t value;
  LayFieldAttr bits;
};
constexpr ValueBits kRotation[] = {{2, 1}, {4, 2}, {8, 3}};
constexpr ValueBits kInset[] = {{2, kLayAttrInset1}, {4, kLayAttrInset0}};
constexpr ValueBits kAdjustH[] = {{2, kLayAttrCentreH}, {4, kLayAttrRight}};
constexpr ValueBits kAdjustV[] = {{2, kLayAttrCentreV}, {4, kLayAttrBottom}};
constexpr ValueBits kFill[] = {{2, kLayAttrFill2},
                               {4, kLayAttrFill0},
                               {8, kLayAttrFill2 | kLayAttrFill0},
                               {16, kLayAttrFill0 | kLayAttrFill1}};
constexpr ValueBits kFrame[] = {{2, kLayAttrFrame1},
                                {4, kLayAttrFrame2},
                                {8, kLayAttrFrame1 | kLayAttrFrame2},
                                {16, kLayAttrFrame0},
                                {32, kLayAttrFrame0 | kLayAttrFrame1}};

template <std::size_t N>
LayFieldAttr PackValue(std::int32_t value, const ValueBits (&table)[N]) {
  for (const ValueBits& e : table)
    if (e.value == value) return e.bits;
  return 0;
}

// The value whose bits, within mask, are exactly those of the word; 1 (none) otherwise.
template <std::size_t N>
std::int32_t UnpackExact(LayFieldAttr word, LayFieldAttr mask, const ValueBits (&table)[N]) {
  for (const ValueBits& e : table)
    if ((word & mask) == e.bits) return e.value;
  return 1;
}

// Of two alternative bits the first wins, as the engine reads them.
std::int32_t UnpackEither(LayFieldAttr word, LayFieldAttr first, std::int32_t firstValue, LayFieldAttr second,
                          std::int32_t secondValue) {
  if (word & first) return firstValue;
  if (word & second) return secondValue;
  return 1;
}

bool IsTextKind(int kind) { return kind == kLayText || kind == kLaySimpleText; }

}  // namespace

CLayoutFieldAttrs::CLayoutFieldAttrs(bool bDefaults) {
  for (Member m : kByIndex) this->*m = ATTR_MIXED;
  if (!bDefaults) return;
  ROTATION = 1;
  STIL1 = 1;
  STIL2 = 0;
  ADJUST_H = 1;
  ADJUST_V = 1;
  FILL = 1;
  FRAME = 1;
  AUTOLINE = 1;
  PATTERN = 0;
  LEADING = 0;
  UEBERL = 0;
  UNTERL = 0;
}

CLayoutFieldAttrs& CLayoutFieldAttrs::Assign(const CLayoutFieldAttrs& other) {
  if (&other == this) return *this;
  rect = other.rect;
  for (Member m : kByIndex) this->*m = other.*m;
  return *this;
}

std::int32_t* CLayoutFieldAttrs::AttrAt(int index) {
  if (index < 0 || index >= kFieldAttrCount) return nullptr;
  return &(this->*kByIndex[index]);
}

const std::int32_t* CLayoutFieldAttrs::AttrAt(int index) const {
  return const_cast<CLayoutFieldAttrs*>(this)->AttrAt(index);
}

LayFieldAttr CLayoutFieldAttrs::PackAttrWord() const {
  // ATTR_MIXED matches no table value, so unset valued attributes add nothing.
  LayFieldAttr word = PackValue(ROTATION, kRotation) | PackValue(INSET, kInset) | PackValue(FILL, kFill) |
                      PackValue(FRAME, kFrame) | PackValue(ADJUST_H, kAdjustH) | PackValue(ADJUST_V, kAdjustV);
  for (const FlagBit& f : kFlags)
    if (this->*f.member != ATTR_MIXED && this->*f.member != 0) word |= f.bit;
  if (UEBERL != ATTR_MIXED && UEBERL != 0) word |= kUeberlBit;
  if (UNTERL != ATTR_MIXED && UNTERL != 0) word |= kUnterlBit;
  if (LEADING != ATTR_MIXED) word |= (static_cast<LayFieldAttr>(LEADING) & 15u) << kLeadingShift;
  return word;
}

void CLayoutFieldAttrs::UnpackAttrWord(LayFieldAttr word, int kind) {
  ROTATION = UnpackExact(word, kLayAttrRotation, kRotation);  // bits 0-1 always name one
  for (const FlagBit& f : kFlags) this->*f.member = (word & f.bit) ? 1 : 0;
  INSET = UnpackEither(word, kLayAttrInset1, 2, kLayAttrInset0, 4);
  ADJUST_H = UnpackEither(word, kLayAttrRight, 4, kLayAttrCentreH, 2);
  ADJUST_V = UnpackEither(word, kLayAttrBottom, 4, kLayAttrCentreV, 2);
  FILL = UnpackExact(word, kLayAttrFillMask, kFill);
  FRAME = UnpackExact(word, kLayAttrFrameMask, kFrame);
  if (IsTextKind(kind)) {
    LEADING = static_cast<std::int32_t>((word >> kLeadingShift) & 15u);
    UEBERL = (word & kUeberlBit) ? 1 : 0;
    UNTERL = (word & kUnterlBit) ? 1 : 0;
  }
}

bool CLayoutFieldAttrs::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    for (Member m : kByIndex) ar.WriteInt32(this->*m);
    return true;
  }
  std::int32_t values[kFieldAttrCount];
  for (std::int32_t& v : values) ar.ReadInt32(v);
  if (!ar.IsOk()) return false;
  for (int i = 0; i < kFieldAttrCount; ++i) this->*kByIndex[i] = values[i];
  return true;
}

}  // namespace qel
