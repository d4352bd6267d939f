// The group of a label: its layout attributes, each change one undoable command group of
// the open label or else a change of the stored resource; the print options and the Ry
// terminal's number of the label resource.
#include "app/PropertyGroupKinds.h"
#include "app/QelApp.h"
#include "devres/resources/HalvornLabel.h"
#include "devres/resources/LabelResourceHost.h"
#include "engine/lay/LayField.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/DeviceType.h"
#include "foundation/EditRules.h"
#include "foundation/Registry.h"
#include "label/FontpageNames.h"
#include "label/Label.h"
#include "label/LayoutField.h"

namespace qel {

namespace {

// Shows a label's size, layout area, print options and number as editable items and writes each
// committed edit back. UpdateFromObject loads the attributes and the members that the items point
// at, and the constructor runs it before building items because the device type and resolution
// decide which ones exist. OnValueChanged copies the edited members into the attributes and passes
// on to one of three Apply methods. Each of those ends by reloading, so the items show what the
// target really holds. Layout edits prefer the open label to the stored resource, while print
// options and the number go to the resource alone.
enum : int {
  kPropProperties = 90, kPropResolution = 91, kPropFontpage = 92, kPropFieldCount = 93, kPropLabelWidth = 99,
  kPropLabelLength = 100, kPropLayoutWidth = 107, kPropLayoutHeight = 108, kPropOffsetX = 109, kPropOffsetY = 110,
  kPropGap = 111, kPropFormFeed = 112, kPropReversing = 113, kPropExtendedCategory = 140, kPropExtended = 144,
  kPropRotated = 149, kPropTransfer = 94, kPropSendResources = 95, kPropPrintNow = 96, kPropCopies = 97,
  kPropActivate = 98, kPropApplication = 114, kPropRegister = 115
};
constexpr std::int32_t kRotation180 = 4;
// The items whose lengths depend on the resolution. UpdateFromObject walks this list after each
// load, so a new length item has to be entered here to follow a change of DPM.
constexpr int kLengthIds[] = {kPropLabelWidth, kPropLabelLength, kPropLayoutWidth, kPropLayoutHeight,
                              kPropOffsetX,    kPropOffsetY,     kPropGap,         kPropFormFeed};

// On these device types the layout area equals the whole label: loading sets the offset to zero
// and the area to the label size, and a change of size carries the area along.
bool FixedLayout(DeviceType t) { return t == 8 || t == 16; }

void MarkProjectModified() {
  if (CSolutionDoc* doc = QelGetApp().GetSolutionDoc()) doc->SetModifiedFlag(true);
}

}  // namespace

CGridItemLabel::CGridItemLabel(CLabel* label, CHalvornResource* resource)
    : CGridItem(nullptr, resource), m_label(label) {
  // Read before anything is built, because the check decides whether the extended category starts
  // open. The load that follows may still clear it for a fixed layout.
  m_extended = CRegistry(HKEY_CURRENT_USER).ReadDwordOr(kPropertySettingsKey, u"GridFlagsExtLayout", 0) != 0;
  CGridItemLabel::UpdateFromObject();
  if (!m_resource && !m_label) {
    // The label group of the project tree.
    m_kind = kResourceLabel;
    BuildResourceItems();
    return;
  }
  if (m_resource) BuildResourceItems();
  PropItem* category = Add(kPropProperties, PropKind::kCategory, nullptr);
  AddLength(kPropLabelWidth, category, &m_width, m_attrs.DPM);
  AddLength(kPropLabelLength, category, &m_length, m_attrs.DPM);
  if (ItemsDeviceType() == kDeviceRy)
    BuildRyItems(category);
  else
    BuildLabelItems(category);
  SetExtendedReadOnly();
}

// A resource without an owner cannot answer for its device, so the type stored in the layout
// attributes stands in for it.
DeviceType CGridItemLabel::ItemsDeviceType() const {
  return m_resource && m_resource->GetOwner() ? m_resource->GetDeviceType() : m_attrs.DEVICE_TYPE;
}

void CGridItemLabel::BuildRyItems(PropItem* category) {
  PropItem* application = Add(kPropApplication, PropKind::kChoice, category);
  application->number = &m_application;
  // The choice value is v itself, not its position: 1 to 3 take captions 1250 to 1252.
  for (std::int32_t v = 1; v <= 3; ++v) application->choices.push_back({PropCaption(1249 + v), v});
  PropItem* function = Add(kPropRegister, PropKind::kChoice, category);
  function->number = &m_register;
  // Value 1 is added apart because its caption, 1263, comes after the run of the others: 2 to 11
  // take 1253 to 1262.
  function->choices.push_back({PropCaption(1263), 1});
  for (std::int32_t v = 2; v <= 11; ++v) function->choices.push_back({PropCaption(1251 + v), v});
  category->expanded = true;
}

// The state of the extended check outlives the group: the next label group reads it in its
// constructor.
CGridItemLabel::~CGridItemLabel() {
  CRegistry(HKEY_CURRENT_USER).WriteDword(kPropertySettingsKey, u"GridFlagsExtLayout", m_extended ? 1 : 0);
}

void CGridItemLabel::BuildLabelItems(PropItem* category) {
  const DeviceType t = ItemsDeviceType();
  // The two types can differ when the resource reports another device than the attributes hold.
  // The first selects the items, the second the font pages and whether the resolution may be
  // edited.
  const DeviceType a = m_attrs.DEVICE_TYPE;
  // Without this block m_extendedCategory stays null and the four layout items do not exist, which
  // is why later code tests for both.
  if (t != 16) {
    Add(kPropExtended, PropKind::kCheck, category)->number = &m_extended;
    m_extendedCategory = Add(kPropExtendedCategory, PropKind::kCategory, category);
    AddLength(kPropOffsetX, m_extendedCategory, &m_posX, m_attrs.DPM);
    AddLength(kPropOffsetY, m_extendedCategory, &m_posY, m_attrs.DPM);
    AddLength(kPropLayoutWidth, m_extendedCategory, &m_layoutWidth, m_attrs.DPM);
    AddLength(kPropLayoutHeight, m_extendedCategory, &m_layoutHeight, m_attrs.DPM);
    m_extendedCategory->expanded = m_extended != 0;
  }
  if (GetDevicePlatform(t) != 2) {
    AddLength(kPropGap, category, &m_gap, m_attrs.DPM);
    AddLength(kPropFormFeed, category, &m_offset, m_attrs.DPM);
    Add(kPropReversing, PropKind::kCheck, category)->number = &m_reversing;
    Add(kPropRotated, PropKind::kCheck, category)->number = &m_rotated;
  }
  PropItem* resolution = Add(kPropResolution, PropKind::kChoice, category);
  // Bound to the attribute itself instead of a copy, so OnValueChanged needs no assignment for it.
  // The values are dots per metre: 8 dots per millimetre is 8000.
  resolution->number = &m_attrs.DPM;
  resolution->choices = {{u"6 Dots / mm", 6000}, {DecimalText(7.5, 1) + u" Dots / mm", 7500}, {u"8 Dots / mm", 8000},
                         {u"12 Dots / mm", 12000}};
  resolution->readOnly = a == 16;
  if (a != 16 && a != 32 && a != 64 && a != 128) {
    PropItem* page = Add(kPropFontpage, PropKind::kChoice, category);
    page->number = &m_fontpage;
    CFontpageNames names;
    for (int i = 0; i < names.GetCount(a); ++i) page->choices.push_back({names.GetName(i, a), i});
  }
  PropItem* count = Add(kPropFieldCount, PropKind::kNumber, category);
  count->number = &m_fieldCount;
  count->readOnly = true;
  category->expanded = true;
  // The print options belong to the label resource; an open label without one has none.
  if (!m_labelResource) return;
  PropItem* transfer = Add(kPropTransfer, PropKind::kCategory, nullptr);
  Add(kPropSendResources, PropKind::kCheck, transfer)->number = &m_sendResources;
  if (GetDevicePlatform(t) == 2) {
    Add(kPropPrintNow, PropKind::kCheck, transfer)->number = &m_printNow;
    Add(kPropCopies, PropKind::kNumber, transfer)->number = &m_copies;
    Add(kPropActivate, PropKind::kCheck, transfer)->number = &m_activate;
  }
  transfer->expanded = true;
}

void CGridItemLabel::SetExtendedReadOnly() {
  for (int id : {kPropLayoutWidth, kPropLayoutHeight, kPropOffsetX, kPropOffsetY})
    if (PropItem* item = Find(id)) item->readOnly = !m_extended;
}

void CGridItemLabel::UpdateFromObject() {
  // A group made for an open label takes over that label's resource, if it has one, and so gains
  // the name and the print options as well.
  if (m_label && !m_resource) m_resource = m_label->GetLabelResource();
  m_labelResource = dynamic_cast<CHalvornLabel*>(m_resource);
  if (m_labelResource && !m_label) {
    m_attrs = m_labelResource->GetLayoutAttrs();
    m_fieldCount = m_labelResource->GetFieldCount();
    // Looked up again on each load while no label is held, so a label opened later is found at the
    // next update. Its attributes and field count then replace those just read from the resource.
    if (CLabelResourceHost* host = GetLabelResourceHost()) m_label = host->FindOpenLabel(m_labelResource->GetNumber());
  }
  if (!m_label && !m_labelResource) return;
  if (m_label) {
    m_attrs = m_label->GetLayoutAttrs();
    m_fieldCount = m_label->GetFieldCount(true);
  }
  m_width = m_attrs.SIZE_X;
  m_length = m_attrs.SIZE_Y;
  m_posX = m_attrs.POS_X;
  m_posY = m_attrs.POS_Y;
  m_layoutWidth = m_attrs.LABEL_X;
  m_layoutHeight = m_attrs.LABEL_Y;
  if (FixedLayout(m_attrs.DEVICE_TYPE)) {
    m_extended = 0;
    m_posX = m_posY = 0;
    m_layoutWidth = m_width;
    m_layoutHeight = m_length;
  }
  m_gap = m_attrs.DISTANCE;
  m_offset = m_attrs.FORM_FEED;
  m_reversing = m_attrs.REVERSION != 0;
  m_rotated = m_attrs.ROTATION == kRotation180;
  m_fontpage = m_attrs.GetFontpage(true);
  // The number packs two choices: bits 4 to 7 hold the application, bits 0 to 3 the register. 37
  // is 2 * 16 + 5 and gives 2 and 5.
  m_application = (m_attrs.ID >> 4) & 15;
  m_register = m_attrs.ID & 15;
  if (m_labelResource) {
    m_name = m_labelResource->GetName();
    m_kind = m_labelResource->GetKind();
    m_number = m_labelResource->GetLabelNumber();
    m_activate = m_labelResource->PRINTACTIV;
    m_printNow = m_labelResource->PRINTIMMED;
    m_copies = m_labelResource->PRINTCOUNT;
    m_sendResources = m_labelResource->PRINTSENDD;
  }
  // The resolution must be set first; each length is then given its own micrometres again, so that
  // it is taken over under the new resolution. In the constructor's first load there are no items
  // yet and the loop does nothing.
  for (int id : kLengthIds)
    if (PropItem* item = Find(id)) {
      item->length->SetResolution(m_attrs.DPM);
      item->length->SetMicrometres(item->length->GetMicrometres());
    }
}

void CGridItemLabel::LabelGone(const CLabel* label) {
  // A resource's group found its label open; closed, its changes go to the resource again.
  if (m_label == label && m_labelResource) m_label = nullptr;
}

// Mode 1 keeps the area and cuts the offset; the other modes keep the offset and cut the area.
// With a width of 100000, an area of 80000 and an offset of 30000, mode 1 reduces the offset to
// 20000 and mode 2 the area to 70000. The value that is kept is first limited to the label size,
// so the room left for the other cannot become negative.
void CGridItemLabel::ConstrainLayout(int mode) {
  auto atMost = [](std::int32_t& v, std::int32_t bound) {
    if (v > bound) v = bound;
  };
  CLayoutAttrs& a = m_attrs;
  if (mode == 1) {
    atMost(a.LABEL_X, a.SIZE_X);
    atMost(a.POS_X, a.SIZE_X - a.LABEL_X);
    atMost(a.LABEL_Y, a.SIZE_Y);
    atMost(a.POS_Y, a.SIZE_Y - a.LABEL_Y);
  } else {
    atMost(a.POS_X, a.SIZE_X);
    atMost(a.LABEL_X, a.SIZE_X - a.POS_X);
    atMost(a.POS_Y, a.SIZE_Y);
    atMost(a.LABEL_Y, a.SIZE_Y - a.POS_Y);
  }
  const std::pair<int, std::int32_t> shown[] = {
      {kPropOffsetX, a.POS_X}, {kPropOffsetY, a.POS_Y}, {kPropLayoutWidth, a.LABEL_X}, {kPropLayoutHeight, a.LABEL_Y}};
  for (const auto& [id, v] : shown)
    if (PropItem* item = Find(id)) item->length->SetMicrometres(v);
}

bool CGridItemLabel::OnValueChanged(int id) {
  if (RenameResource(id)) return true;
  CLayoutAttrs& a = m_attrs;
  const DeviceType t = ItemsDeviceType();
  switch (id) {
    // These items share one branch that writes all their members back. The ones not edited still
    // hold what the last load gave them, so writing them changes nothing.
    case kPropResolution:
    case kPropFontpage:
    case kPropGap:
    case kPropFormFeed:
    case kPropReversing:
    case kPropRotated:
      a.SetFontpage(m_fontpage);
      a.DISTANCE = m_gap;
      a.FORM_FEED = m_offset;
      a.REVERSION = m_reversing;
      // Any rotation other than kRotation180 is shown as unchecked, and unchecked is written as 1.
      a.ROTATION = m_rotated ? kRotation180 : 1;
      break;
    case kPropLabelWidth:
    case kPropLabelLength:
      a.SIZE_X = m_width;
      a.SIZE_Y = m_length;
      if (m_extended) ConstrainLayout(0);
      if (FixedLayout(t)) {
        a.LABEL_X = m_width;
        a.LABEL_Y = m_length;
      }
      break;
    case kPropLayoutWidth:
    case kPropLayoutHeight:
      a.LABEL_X = m_layoutWidth;
      a.LABEL_Y = m_layoutHeight;
      if (m_extended) ConstrainLayout(1);
      break;
    case kPropOffsetX:
    case kPropOffsetY:
      a.POS_X = m_posX;
      a.POS_Y = m_posY;
      if (m_extended) ConstrainLayout(2);
      break;
    // The switch only locks or unlocks the four layout items. It returns before ApplyLayout, so
    // the label is untouched and no undo step arises.
    case kPropExtended:
      SetExtendedReadOnly();
      if (m_extended && m_extendedCategory) m_extendedCategory->expanded = true;
      refreshWanted = true;
      return true;
    // Printing at once requires activation, so checking it sets the other, and clearing activation
    // below clears this one. An edit of either check therefore cannot store print now without
    // activation.
    case kPropPrintNow:
      if (m_printNow) m_activate = 1;
      ApplyPrintOptions();
      return true;
    case kPropActivate:
      if (!m_activate) m_printNow = 0;
      ApplyPrintOptions();
      return true;
    case kPropSendResources:
    case kPropCopies:
      ApplyPrintOptions();
      return true;
    case kPropApplication:
    case kPropRegister:
      ApplyNumber();
      return true;
    default:
      return false;
  }
  ApplyLayout();
  return true;
}

// Only the resource branch marks the project as modified; a change to the open label goes through
// that label's own commands.
void CGridItemLabel::ApplyLayout() {
  if (m_label) {
    m_label->ChangeLayoutAttrs(m_attrs);
    m_label->RedoCommands();
  } else if (m_labelResource) {
    m_labelResource->SetLayoutAttrs(m_attrs);
    MarkProjectModified();
  }
  UpdateFromObject();
  refreshWanted = true;
}

// These go straight into the resource even while its label is open, and so are not part of the
// label's undoable commands.
void CGridItemLabel::ApplyPrintOptions() {
  if (m_labelResource) {
    m_labelResource->PRINTACTIV = m_activate;
    m_labelResource->PRINTIMMED = m_printNow;
    m_labelResource->PRINTCOUNT = m_copies;
    m_labelResource->PRINTSENDD = m_sendResources;
    m_labelResource->SetPrintActive(m_activate);
    MarkProjectModified();
  }
  UpdateFromObject();
  refreshWanted = true;
}

// Packs the two choices back into one number; the highest on offer is 3 * 16 + 11 = 59, and a
// register of at most 11 never spills into the application bits. The resource can refuse the
// number. Name and number then return to the stored ones, and the reload resets the attributes and
// both choices.
void CGridItemLabel::ApplyNumber() {
  m_attrs.ID = m_application * 16 + m_register;
  m_number = m_attrs.ID;
  if (m_labelResource) {
    if (m_labelResource->Rename(m_name, m_number)) {
      if (CSolutionDoc* doc = QelGetApp().GetSolutionDoc()) doc->UpdateProjectTree();
      MarkProjectModified();
    } else {
      m_name = m_labelResource->GetName();
      m_number = m_labelResource->GetLabelNumber();
    }
  }
  UpdateFromObject();
  refreshWanted = true;
}

// With a resource the edit counts as handled even if the base class declines it; without one the
// base class's answer stands.
bool CGridItemLabel::OnEditChanged(int id, const std::u16string& text, std::int32_t value, int index) {
  return CGridItem::OnEditChanged(id, text, value, index) || m_resource;
}

// No field means the label itself is selected, and without a label either, the result is the label
// group of the project tree. A field kind not listed gives null, which the caller has to expect.
std::unique_ptr<CGridItem> MakeFieldGroup(CLayoutField* field, CLabel* label) {
  if (!field) return std::make_unique<CGridItemLabel>(label);
  switch (field->GetKind()) {
    case kLayLine:
      return std::make_unique<CGridItemLine>(field);
    case kLayRect:
      return std::make_unique<CGridItemRect>(field);
    case kLayText:
    case kLaySimpleText:
      return std::make_unique<CGridItemText>(field);
    case kLayCode:
      return std::make_unique<CGridItemCode>(field);
    case kLayLogo:
      return std::make_unique<CGridItemIcon>(field);
    case kLayRegion:
      return std::make_unique<CGridItemRegion>(field);
    case kLayClock:
    case kLayStatistics:
      return std::make_unique<CGridItemClock>(field);
    default:
      return nullptr;
  }
}

}  // namespace qel
