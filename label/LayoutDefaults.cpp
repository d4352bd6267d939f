// The default layout of a new label per device type. The two operations belong to the
// application defaults, but only the label model knows the layout's attributes.
#include <string>

#include "foundation/DefaultAttributes.h"
#include "foundation/Registry.h"
#include "foundation/TextConv.h"
#include "label/LayoutAttrs.h"

namespace qel {

namespace {

std::u16string LayoutKey(DeviceType deviceType) {
  return std::u16string(kQelSettingsKey) + u"\\" + Utf8ToUtf16(std::to_string(deviceType));
}

// The numbers of a layout default, in the order in which they are written ("FontPage"
// and "LayoutName" go their own way).
struct LayoutValue {
  const char16_t* name;
  std::int32_t CLayoutAttrs::*member;
};
constexpr LayoutValue kLayoutBefore[] = {
    {u"DotsPerMeter", &CLayoutAttrs::DPM},
    {u"LayoutNr", &CLayoutAttrs::ID},
};
constexpr LayoutValue kLayoutAfter[] = {
    {u"LayoutSizeX", &CLayoutAttrs::LABEL_X},
    {u"LayoutSizeY", &CLayoutAttrs::LABEL_Y},
    {u"LayoutOffsetX", &CLayoutAttrs::POS_X},
    {u"LayoutOffsetY", &CLayoutAttrs::POS_Y},
    {u"LabelSizeX", &CLayoutAttrs::SIZE_X},
    {u"LabelSizeY", &CLayoutAttrs::SIZE_Y},
    {u"LabelToLabel", &CLayoutAttrs::DISTANCE},
    {u"Reversion", &CLayoutAttrs::REVERSION},
    {u"PrintSpeed", &CLayoutAttrs::SPEED},
    {u"FormFeed", &CLayoutAttrs::FORM_FEED},
    {u"PrinterAdjustmentX", &CLayoutAttrs::ADJUST_X},
    {u"PrinterAdjustmentY", &CLayoutAttrs::ADJUST_Y},
    {u"OffsetTopBorder", &CLayoutAttrs::OFFS_TOP},
    {u"OffsetBottomBorder", &CLayoutAttrs::OFFS_BOTTOM},
};
constexpr char16_t kLayoutName[] = u"LayoutName";
constexpr char16_t kLayoutFontPage[] = u"FontPage";

}  // namespace

bool CDefaultAttributes::SaveLayoutDefaults(const CLayoutAttrs* attrs) {
  if (!attrs) return false;
  CRegistry user(HKEY_CURRENT_USER);
  const std::u16string key = LayoutKey(attrs->DEVICE_TYPE);
  auto write = [&](const LayoutValue& v) { user.WriteDword(key, v.name, static_cast<std::uint32_t>(attrs->*v.member)); };
  for (const LayoutValue& v : kLayoutBefore) write(v);
  user.WriteString(key, kLayoutName, attrs->NAME);
  user.WriteDword(key, kLayoutFontPage, attrs->GetFontpage(true));
  for (const LayoutValue& v : kLayoutAfter) write(v);
  return true;
}

bool CDefaultAttributes::LoadLayoutDefaults(CLayoutAttrs* attrs, DeviceType deviceType) {
  if (!attrs) return false;
  const CLayoutAttrs fresh;
  attrs->DEVICE_TYPE = deviceType;
  CRegistry user(HKEY_CURRENT_USER);
  const std::u16string key = LayoutKey(deviceType);
  auto read = [&](const LayoutValue& v) {
    attrs->*v.member = static_cast<std::int32_t>(
        user.ReadDwordOr(key, v.name, static_cast<std::uint32_t>(fresh.*v.member)));
  };
  for (const LayoutValue& v : kLayoutBefore) read(v);
  attrs->NAME = user.ReadStringOr(key, kLayoutName, fresh.NAME);
  attrs->SetFontpage(static_cast<int>(
      user.ReadDwordOr(key, kLayoutFontPage, static_cast<std::uint32_t>(fresh.GetFontpage(true)))));
  for (const LayoutValue& v : kLayoutAfter) read(v);
  return true;
}

}  // namespace qel
