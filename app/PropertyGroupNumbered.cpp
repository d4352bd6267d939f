// The groups of the logo, region, clock and statistics fields: a number or a time as the
// field's content, shown at once while the user picks, one undoable change on commit.
#include <algorithm>
#include <cstdio>

#include "app/PropertyGroup.h"
#include "app/PropertyGroupKinds.h"
#include "app/QelApp.h"
#include "devfield/fielddata/GofLayFieldData.h"
#include "devres/resources/HalvornResource.h"
#include "engine/lay/LayField.h"
#include "foundation/DeviceType.h"
#include "label/Label.h"
#include "label/LayoutField.h"

namespace qel {

namespace {

// Edits fields whose content is a number or a text with three numbers. Each constructor first
// loads the members from the field, then builds the common field items and its own category bound
// to those members. During a pick, Preview sends the attributes and the momentary content to the
// field; on commit, MakeData builds a new content record from the members. Only the logo group
// also changes field attributes, as the other two leave WriteAttrs empty.
enum : int {
  kPropLook = 28, kPropScale = 39, kPropFrameLogo = 40, kPropLogo = 42, kPropLogoNumber = 43, kPropRegion = 44,
  kPropClock = 45, kPropHour = 46, kPropMinute = 47, kPropSecond = 49, kPropClockText = 50
};
constexpr std::int32_t kBuiltInLogo = 44444;  // every device family's own logo, never offered

// Pads the number to four digits so that sorting by text follows the numbers: 7 with the name Star
// gives "0007 (Star)". The longest 32-bit number with its sign, the blank, the bracket and the end
// mark takes 14 of the 16 characters.
std::u16string LogoText(std::int32_t number, const std::u16string& name) {
  char s[16];
  std::snprintf(s, sizeof s, "%04d (", number);
  return PropAscii(s) + name + u")";
}

// Gives 0 for a missing field or a field without a label, so callers need no check of their own.
DeviceType FieldDeviceType(const CLayoutField* field) {
  const CLayoutFieldOwner* owner = field ? field->GetLabel() : nullptr;
  return owner ? owner->GetLayoutAttrs().DEVICE_TYPE : 0;
}

// A field without content, or with a record that carries no number, counts as 0; the cast yields
// null in both cases.
std::uint32_t DataNumber(const CLayoutField* field) {
  const auto* data = field ? dynamic_cast<const CGofLayFieldNumberData*>(field->GetData()) : nullptr;
  return data ? data->GetNumber() : 0;
}

}  // namespace

void CFieldGroup::Preview(const CLayoutFieldAttrs& attrs, int id, const std::u16string& text, std::int32_t value) {
  m_field->SetContent(attrs, PreviewText(id, text), PreviewNumber(id, value), nullptr, nullptr);
}

// ---- logo field ----

CGridItemIcon::CGridItemIcon(CLayoutField* field) : CFieldGroup(field) {
  CGridItemIcon::UpdateFromObject();
  BuildFieldItems();
  PropItem* category = Add(kPropLogo, PropKind::kCategory, nullptr);
  const DeviceType t = FieldDeviceType(m_field);
  // Where these two checks are left out, WriteAttrs finds no scale item and keeps the field's
  // style attributes as they are.
  if (t != kDeviceRy && t != 16) {
    Add(kPropScale, PropKind::kCheck, category)->number = &m_scale;
    Add(kPropFrameLogo, PropKind::kCheck, category)->number = &m_frameLogo;
  }
  PropItem* logo = Add(kPropLogoNumber, PropKind::kChoice, category);
  logo->number = &m_logo;
  logo->editable = true;
  ResourceList logos;
  if (const CSolutionDoc* doc = QelGetApp().GetSolutionDoc()) doc->ListResources(logos, kResourceLogo, true);
  // Number 0 is always on offer, but a project logo that already has it takes the place of the
  // general entry, so 0 is not listed twice.
  const bool hasZero = std::any_of(logos.begin(), logos.end(), [](const CHalvornResource* r) { return r->GetNumber() == 0; });
  if (!hasZero) logo->choices.push_back({LogoText(0, PropCaption(41)), 0});
  for (const CHalvornResource* r : logos)
    if (r->GetNumber() != kBuiltInLogo) logo->choices.push_back({LogoText(r->GetNumber(), r->GetName()), r->GetNumber()});
  // Text order equals number order up to 9999. A longer number is placed by its leading digits:
  // 10000 comes before 1001.
  std::stable_sort(logo->choices.begin(), logo->choices.end(),
                   [](const PropChoice& a, const PropChoice& b) { return a.text < b.text; });
  category->expanded = true;
}

void CGridItemIcon::UpdateFromObject() {
  CGridItem::UpdateFromObject();
  if (!m_field) return;
  const CLayoutFieldAttrs a = FieldAttrs();
  // The two attributes work in opposite senses: STIL1 is 0 when the logo is scaled, STIL2 is 1
  // when it is framed. WriteAttrs has to mirror this.
  m_scale = a.STIL1 == 0;
  m_frameLogo = a.STIL2 == 1;
  m_logo = static_cast<std::int32_t>(DataNumber(m_field));
}

// On commit both styles come from the members. During a pick only the picked item's style is
// written, and it comes from the list index, where entry 0 means checked: index 0 gives STIL1 = 0
// or STIL2 = 1.
void CGridItemIcon::WriteAttrs(CLayoutFieldAttrs& a, int id, std::int32_t, int index) const {
  const bool all = id < 0;
  if (all && Find(kPropScale)) {
    a.STIL1 = m_scale ? 0 : 1;
    a.STIL2 = m_frameLogo ? 1 : 0;
  } else if (id == kPropScale) {
    a.STIL1 = index == 0 ? 0 : 1;
  } else if (id == kPropFrameLogo) {
    a.STIL2 = index == 0 ? 1 : 0;
  }
}

// While scale or frame is being picked, the value belongs to that item, so the current logo number
// is shown instead.
std::uint16_t CGridItemIcon::PreviewNumber(int id, std::int32_t value) const {
  return static_cast<std::uint16_t>(id == kPropLogoNumber ? value : m_logo);
}

std::unique_ptr<CGofLayFieldData> CGridItemIcon::MakeData() {
  auto d = std::make_unique<CGofLayFieldIconData>();
  d->SetNumber(static_cast<std::uint32_t>(m_logo));
  return d;
}

// ---- region ----

CGridItemRegion::CGridItemRegion(CLayoutField* field) : CFieldGroup(field) {
  CGridItemRegion::UpdateFromObject();
  BuildFieldItems();
  PropItem* category = Add(kPropLook, PropKind::kCategory, nullptr);
  PropItem* region = Add(kPropRegion, PropKind::kChoice, category);
  region->number = &m_region;
  // Both ends are included, so platform 2 gets 11 + 10 = 21 regions and platform 1 gets 7. A field
  // without a label, or on another platform, has an empty list.
  auto add = [&](int from, int to) {
    for (int n = from; n <= to; ++n) region->choices.push_back({PropAscii(std::to_string(n).c_str()), n});
  };
  if (m_field->GetLabel()) {
    switch (GetDevicePlatform(FieldDeviceType(m_field))) {
      case 2:
        add(1, 11);
        add(101, 110);
        break;
      case 1:
        add(1, 7);
        break;
      default:
        break;
    }
  }
  category->expanded = true;
}

void CGridItemRegion::UpdateFromObject() {
  CGridItem::UpdateFromObject();
  m_region = static_cast<std::int32_t>(DataNumber(m_field));
}

std::uint16_t CGridItemRegion::PreviewNumber(int id, std::int32_t value) const {
  return static_cast<std::uint16_t>(id == kPropRegion ? value : m_region);
}

std::unique_ptr<CGofLayFieldData> CGridItemRegion::MakeData() {
  auto d = std::make_unique<CGofLayFieldRgnData>();
  d->SetNumber(static_cast<std::uint32_t>(m_region));
  return d;
}

// ---- clock and statistics ----

CGridItemClock::CGridItemClock(CLayoutField* field) : CFieldGroup(field) {
  CGridItemClock::UpdateFromObject();
  BuildFieldItems();
  PropItem* category = Add(kPropClock, PropKind::kCategory, nullptr);
  // Statistics fields use the same four items; their values 0, 1 and 2 appear as hour, minute and
  // second.
  Add(kPropClockText, PropKind::kText, category)->text = &m_text;
  Add(kPropHour, PropKind::kNumber, category)->number = &m_hour;
  Add(kPropMinute, PropKind::kNumber, category)->number = &m_minute;
  Add(kPropSecond, PropKind::kNumber, category)->number = &m_second;
  category->expanded = true;
}

void CGridItemClock::UpdateFromObject() {
  CGridItem::UpdateFromObject();
  if (!m_field) return;
  const CGofLayFieldData* data = m_field->GetData();
  if (const auto* clock = dynamic_cast<const CGofLayFieldClockData*>(data)) {
    m_text = clock->GetText();
    const LayTime& t = clock->GetTime();
    // Read as signed 16-bit numbers, so a stored 65535 appears as -1. MakeData's casts turn -1
    // back into 65535.
    m_hour = static_cast<std::int16_t>(t.hour);
    m_minute = static_cast<std::int16_t>(t.minute);
    m_second = static_cast<std::int16_t>(t.second);
  } else if (const auto* stat = dynamic_cast<const CGofLayFieldStatData*>(data)) {
    m_text = stat->GetText();
    m_hour = stat->GetValue(0);
    m_minute = stat->GetValue(1);
    m_second = stat->GetValue(2);
  }
}

// Ignores the pick and shows the members, since the time has to be passed as a whole and the base
// version passes none.
void CGridItemClock::Preview(const CLayoutFieldAttrs& attrs, int, const std::u16string&, std::int32_t) {
  const LayTime time{static_cast<std::uint16_t>(m_hour), static_cast<std::uint16_t>(m_minute),
                     static_cast<std::uint16_t>(m_second)};
  m_field->SetContent(attrs, m_text, 0, nullptr, &time);
}

std::unique_ptr<CGofLayFieldData> CGridItemClock::MakeData() {
  // Cuts each number to 16 bits before it is stored: 65537 becomes 1.
  const auto h = static_cast<std::int16_t>(m_hour), m = static_cast<std::int16_t>(m_minute),
             s = static_cast<std::int16_t>(m_second);
  // The field's kind, not the class of its present record, selects the new record, so a field that
  // has no content yet also gets the right one.
  if (m_field->GetKind() == kLayStatistics) {
    auto d = std::make_unique<CGofLayFieldStatData>();
    d->SetText(m_text);
    d->SetValue(0, h);
    d->SetValue(1, m);
    d->SetValue(2, s);
    return d;
  }
  auto d = std::make_unique<CGofLayFieldClockData>();
  d->SetText(m_text);
  d->SetTime(static_cast<std::uint16_t>(h), static_cast<std::uint16_t>(m), static_cast<std::uint16_t>(s));
  return d;
}

}  // namespace qel
