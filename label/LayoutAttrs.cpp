#include "label/LayoutAttrs.h"

#include <cstdlib>
#include <limits>

#include "foundation/Archive.h"
#include "foundation/MulDiv.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"

namespace qel {

namespace {

constexpr std::int32_t kMicrometresPerMetre = 1000000;
constexpr std::int32_t kCurrentFormVersion = 300;

void WritePair(CArchive& ar, std::int32_t x, std::int32_t y) {
  ar.WriteInt32(x);
  ar.WriteInt32(y);
}

void ReadPair(CArchive& ar, std::int32_t& x, std::int32_t& y) {
  ar.ReadInt32(x);
  ar.ReadInt32(y);
}

}  // namespace

bool CLayoutAttrs::IsEqual(const CLayoutAttrs& o) const {
  return DEVICE_TYPE == o.DEVICE_TYPE && ID == o.ID && NAME == o.NAME && DPM == o.DPM &&
         LABEL_X == o.LABEL_X && LABEL_Y == o.LABEL_Y && SIZE_X == o.SIZE_X && SIZE_Y == o.SIZE_Y &&
         POS_X == o.POS_X && POS_Y == o.POS_Y && DISTANCE == o.DISTANCE && REVERSION == o.REVERSION &&
         SPEED == o.SPEED && HEAD_LENGTH == o.HEAD_LENGTH && FORM_FEED == o.FORM_FEED &&
         ADJUST_X == o.ADJUST_X && ADJUST_Y == o.ADJUST_Y && OFFS_TOP == o.OFFS_TOP &&
         OFFS_BOTTOM == o.OFFS_BOTTOM && ROTATION == o.ROTATION && FONTPAGE == o.FONTPAGE;
}

bool CLayoutAttrs::Serialize(std::int32_t version, CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteInt32(DEVICE_TYPE);
    ar.WriteInt32(ID);
    ar.WriteString(NAME);
    ar.WriteInt32(DPM);
    ar.WriteInt32(FONTPAGE);
    WritePair(ar, LABEL_X, LABEL_Y);
    WritePair(ar, SIZE_X, SIZE_Y);
    WritePair(ar, POS_X, POS_Y);
    ar.WriteInt32(DISTANCE);
    ar.WriteInt32(REVERSION);
    ar.WriteInt32(SPEED);
    ar.WriteInt32(HEAD_LENGTH);
    ar.WriteInt32(FORM_FEED);
    WritePair(ar, ADJUST_X, ADJUST_Y);
    ar.WriteInt32(OFFS_TOP);
    ar.WriteInt32(OFFS_BOTTOM);
    return true;
  }

  // Read into a copy so that a short record leaves this one as it was.
  CLayoutAttrs read(*this);
  DeviceType deviceType = DEVICE_TYPE;
  if (version >= kCurrentFormVersion) {
    ar.ReadInt32(deviceType);
    ar.ReadInt32(read.ID);
    ar.ReadString(read.NAME);
    ar.ReadInt32(read.DPM);
    ar.ReadInt32(read.FONTPAGE);
    ReadPair(ar, read.LABEL_X, read.LABEL_Y);
    ReadPair(ar, read.SIZE_X, read.SIZE_Y);
    ReadPair(ar, read.POS_X, read.POS_Y);
    ar.ReadInt32(read.DISTANCE);
    ar.ReadInt32(read.REVERSION);
    ar.ReadInt32(read.SPEED);
    ar.ReadInt32(read.HEAD_LENGTH);
    ar.ReadInt32(read.FORM_FEED);
    ReadPair(ar, read.ADJUST_X, read.ADJUST_Y);
    ar.ReadInt32(read.OFFS_TOP);
    ar.ReadInt32(read.OFFS_BOTTOM);
  } else {
    ReadPair(ar, read.LABEL_X, read.LABEL_Y);
    ar.ReadInt32(read.DPM);
    ar.ReadInt32(read.ID);
    ar.ReadString(read.NAME);
    ar.ReadInt32(deviceType);
    ar.ReadInt32(read.FONTPAGE);
    read.SIZE_X = read.LABEL_X;
    read.SIZE_Y = read.LABEL_Y;
  }
  if (!ar.IsOk()) return false;
  read.DEVICE_TYPE = deviceType;
  *this = read;
  return true;
}

std::uint16_t CLayoutAttrs::GetFontpage(bool bRaw) const {
  std::int32_t page = FONTPAGE;
  // The Ry list starts with three western pages, then follows the general list from 1 on.
  if (!bRaw && DEVICE_TYPE == kDeviceRy) {
    if (page >= 0 && page <= 2)
      page = 0;
    else if (page >= 3 && page <= 5)
      page -= 2;
  }
  return static_cast<std::uint16_t>(page);
}

std::int32_t MicrometresToDots(MicrometreCoord length, DotsPerMetre dpm) {
  return MulDiv(length, dpm, kMicrometresPerMetre);
}

MicrometreCoord DotsToMicrometres(std::int32_t dots, DotsPerMetre dpm) {
  return MulDiv(dots, kMicrometresPerMetre, dpm);
}

Size CLayoutAttrs::GetSizeDots() const {
  return {MicrometresToDots(SIZE_X, DPM), MicrometresToDots(SIZE_Y, DPM)};
}

Rect CLayoutAttrs::GetSizeRectDots() const {
  const Size s = GetSizeDots();
  return {0, 0, s.cx, s.cy};
}

Size CLayoutAttrs::GetLabelSizeDots() const {
  return {MicrometresToDots(LABEL_X, DPM), MicrometresToDots(LABEL_Y, DPM)};
}

Rect CLayoutAttrs::GetLabelRectDots() const {
  const Size s = GetLabelSizeDots();
  return {0, 0, s.cx, s.cy};
}

Point CLayoutAttrs::GetPosDots() const {
  return {MicrometresToDots(POS_X, DPM), MicrometresToDots(POS_Y, DPM)};
}

void CLayoutAttrs::SetName(std::u16string_view name) {
  NAME.clear();
  for (char16_t c : name)
    if (c != u'\\' && c != u'/') NAME.push_back(c);
}

namespace {

constexpr std::uint32_t kIdsImpossibleLabelSize = 39311;  // "Das Etikett %1 '%2' hat keine mögliche Größe: ..."

bool PossibleSide(MicrometreCoord length, DotsPerMetre dpm) {
  const std::int32_t dots = MicrometresToDots(length, dpm);
  return length > 0 && dots > 0 && dots <= kMaxLabelDots;
}

}  // namespace

std::u16string LayoutSizeFault(const CLayoutAttrs& a) {
  if (a.DPM >= kMinLabelDotsPerMetre && a.DPM <= kMaxLabelDotsPerMetre && PossibleSide(a.LABEL_X, a.DPM) &&
      PossibleSide(a.LABEL_Y, a.DPM) && PossibleSide(a.SIZE_X, a.DPM) && PossibleSide(a.SIZE_Y, a.DPM))
    return {};
  std::u16string text = LoadQelString(kIdsImpossibleLabelSize);
  const std::u16string values[] = {U16(std::to_string(a.ID & 0xFFFF)), a.NAME, U16(std::to_string(a.LABEL_X)),
                                   U16(std::to_string(a.LABEL_Y)), U16(std::to_string(a.SIZE_X)),
                                   U16(std::to_string(a.SIZE_Y)), U16(std::to_string(a.DPM))};
  for (std::size_t i = std::size(values); i-- > 0;) {
    const std::u16string mark = u"%" + U16(std::to_string(i + 1));
    if (const std::size_t at = text.find(mark); at != std::u16string::npos) text.replace(at, mark.size(), values[i]);
  }
  return text;
}

}  // namespace qel
