#pragma once
// CLayoutAttrs: one label as the device sees it — device type, number and name, resolution,
// label and layout-area sizes, and the printer settings. Lengths are micrometres; the dot
// forms use the label's own resolution (DPM), rounded to the nearest dot.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/DeviceType.h"
#include "foundation/Units.h"
#include "foundation/Geometry.h"

namespace qel {

class CArchive;

// The label model's length conversions at a resolution: length x dpm / 1000000 and back,
// rounded to the nearest value with halves away from zero; -1 for a zero resolution or a
// result beyond 32 bits.
std::int32_t MicrometresToDots(MicrometreCoord length, DotsPerMetre dpm);
MicrometreCoord DotsToMicrometres(std::int32_t dots, DotsPerMetre dpm);

class CLayoutAttrs;

// The resolutions a device can print at, in dots per metre (25 to 2540 dots per inch), and the
// most dots the engine's 16-bit rectangle takes along a side.
inline constexpr DotsPerMetre kMinLabelDotsPerMetre = 1000;
inline constexpr DotsPerMetre kMaxLabelDotsPerMetre = 100000;
inline constexpr std::int32_t kMaxLabelDots = 32767;

// Why no device can have a label of these attributes (a layout area or label size of no dots
// or beyond the engine's rectangle, a resolution out of range), as the user is told; empty for
// a possible one.
std::u16string LayoutSizeFault(const CLayoutAttrs& attrs);

class CLayoutAttrs {
 public:
  CLayoutAttrs() = default;
  CLayoutAttrs(const CLayoutAttrs&) = default;
  CLayoutAttrs& operator=(const CLayoutAttrs&) = default;
  virtual ~CLayoutAttrs() = default;

  // Every field below, the name compared case-sensitively.
  virtual bool IsEqual(const CLayoutAttrs& other) const;
  virtual bool IsNotEqual(const CLayoutAttrs& other) const { return !IsEqual(other); }

  // The archive form; loading picks the current form from version 300, the older one
  // below. ROTATION is not archived. A load that runs out of data changes nothing and
  // returns false.
  virtual bool Serialize(std::int32_t version, CArchive& archive);

  // bRaw: FONTPAGE as stored; else the engine's font page (Ry labels map their own list).
  virtual std::uint16_t GetFontpage(bool bRaw) const;
  virtual void SetFontpage(int fontpage) { FONTPAGE = fontpage; }

  virtual Size GetSizeDots() const;
  virtual Rect GetSizeRectDots() const;
  virtual Size GetLabelSizeDots() const;
  virtual Rect GetLabelRectDots() const;
  virtual Point GetPosDots() const;

  // Stores the name with every '\' and '/' removed.
  virtual void SetName(std::u16string_view name);

  DeviceType DEVICE_TYPE = 0;  // 0: not yet bound to a device family
  std::int32_t ID = 1;
  std::u16string NAME = u"Layout";
  DotsPerMetre DPM = kDefaultDotsPerMetre;
  MicrometreCoord LABEL_X = 80000, LABEL_Y = 60000;  // layout area
  MicrometreCoord SIZE_X = 80000, SIZE_Y = 60000;    // physical label
  MicrometreCoord POS_X = 0, POS_Y = 0;              // layout area inside the label
  MicrometreCoord DISTANCE = 2000;
  std::int32_t REVERSION = 0;
  std::int32_t SPEED = 130;
  MicrometreCoord HEAD_LENGTH = 9000;
  MicrometreCoord FORM_FEED = 0;
  MicrometreCoord ADJUST_X = 0, ADJUST_Y = 0;
  MicrometreCoord OFFS_TOP = 0;
  MicrometreCoord OFFS_BOTTOM = 0;
  std::int32_t ROTATION = 1;
  std::int32_t FONTPAGE = 0;
};

}  // namespace qel
