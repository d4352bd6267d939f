/*
 * Builds and serves the rows of a property grid for a layout field or a device resource.
 * UpdateFromObject copies the object's values into members, the Build methods add rows that point
 * to these members, and CommitText or CommitNumber writes an entry through the pointer and then
 * calls OnValueChanged. RenameResource carries a new name or number on to the resource. When the
 * grid must show something other than what was typed, refreshWanted is set.
 */
#include "app/PropertyGroup.h"

#include <charconv>

#include "app/QelApp.h"
#include "codes/fielddb/LayoutFieldVar.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornFont.h"
#include "devres/resources/HalvornLabel.h"
#include "engine/lay/LayField.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Registry.h"
#include "foundation/StringTable.h"
#include "label/Label.h"
#include "label/LayoutField.h"

namespace qel {

// The string holds caption and description separated by a line break: "Width\nWidth of the field"
// gives "Width". Without a break the whole string is the caption.
std::u16string PropCaption(std::uint32_t id) {
  std::u16string s = LoadQelString(id);
  const auto cut = s.find(u'\n');
  return cut == std::u16string::npos ? s : s.substr(0, cut);
}

// For ASCII text: each char is widened by itself, so bytes of a multi-byte character would not be
// put together.
std::u16string PropAscii(const char* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); }

// Reads "12 mm" as 12. False without digits or when the number does not fit 32 bits; value then
// stays unchanged.
bool ReadLeadingInteger(const std::u16string& text, std::int32_t& value) {
  std::string s;
  // Each other character becomes "?", which ends the number just as a letter does.
  for (char16_t c : text) s += c < 0x80 ? static_cast<char>(c) : '?';
  std::size_t i = s.find_first_not_of(" \t");
  if (i == std::string::npos) return false;
  // std::from_chars accepts a minus sign but no plus sign, so the plus is skipped by hand.
  if (s[i] == '+') ++i;
  auto [p, ec] = std::from_chars(s.data() + i, s.data() + s.size(), value);
  return p != s.data() + i && ec == std::errc();
}

namespace {

std::u16string Caption(std::uint32_t id) { return PropCaption(id); }

// The part after the first line break, empty when there is none.
std::u16string Description(std::uint32_t id) {
  const std::u16string s = LoadQelString(id);
  const auto cut = s.find(u'\n');
  return cut == std::u16string::npos ? std::u16string() : s.substr(cut + 1);
}

// Appends in the order of the list; a null item is allowed and gets nothing.
void AddChoices(PropItem* item, std::initializer_list<std::pair<std::int32_t, std::uint32_t>> list) {
  if (!item) return;
  for (const auto& [value, string] : list) item->choices.push_back({Caption(string), value});
}

// The resource kinds of item 85.
void AddKindChoices(PropItem* item) {
  AddChoices(item, {{kResourceCode, 1017}, {kResourceDevice, 1358}, {kResourceFont, 1090}, {kResourceLabel, 1141},
                    {kResourceLogo, 1155}});
}

std::u16string WithoutSlashes(const std::u16string& s) {
  std::u16string out;
  for (char16_t c : s)
    if (c != u'\\' && c != u'/') out += c;
  return out;
}

}  // namespace

// Empty when the current number matches no choice.
std::u16string PropItem::ChoiceText() const {
  for (const PropChoice& c : choices)
    if (c.value == Number()) return c.text;
  return {};
}

// The values are fetched before any row exists, since the rows start from the members. The saved
// expanded state waits in m_expanded until BuildFieldItems applies it.
CGridItem::CGridItem(CLayoutField* field, CHalvornResource* resource) : m_field(field), m_resource(resource) {
  CGridItem::UpdateFromObject();
  m_expanded = CRegistry(HKEY_CURRENT_USER).ReadDwordOr(kPropertySettingsKey, u"ExpandedPosition", 0) != 0;
}

CGridItem::~CGridItem() = default;

void CGridItem::UpdateFromObject() {
  if (m_resource) {
    m_number = m_resource->GetNumber();
    m_kind = m_resource->GetKind();
    m_name = m_resource->GetName();
    if (const auto* logo = dynamic_cast<const CHalvornLogo*>(m_resource)) m_fileName = logo->GetFilePath(false);
    if (const auto* font = dynamic_cast<const CHalvornFont*>(m_resource)) m_fileName = font->GetFilePath(false);
  }
  if (!m_field) return;
  const Rect r = m_field->GetRect();
  m_x = r.left;
  m_y = r.top;
  m_width = r.right - r.left;
  m_height = r.bottom - r.top;
  // The length rows were built on pointers to the four members above, so they take the values
  // after these are set. Rows that do not exist are passed over.
  for (PropItem* item : {m_xItem, m_yItem, m_widthItem, m_heightItem})
    if (item) item->length->TakeBound();
}

bool CGridItem::OnValueChanged(int id) { return RenameResource(id); }

// True means that the id was handled here, even when there is no resource or the resource refused
// the name; false leaves the id to the caller.
bool CGridItem::RenameResource(int id) {
  if (id != kPropNumber && id != kPropName) return false;
  if (!m_resource) return true;
  // "A/B" becomes "AB"; the comparison notes that the typed text was changed.
  const std::u16string cleaned = WithoutSlashes(m_name);
  const bool removed = cleaned != m_name;
  m_name = cleaned;
  const bool taken = m_resource->Rename(m_name, m_number);
  if (taken) {
    // The document learns of the change only after the resource has accepted it.
    if (CSolutionDoc* doc = QelGetApp().GetSolutionDoc()) {
      doc->SetModifiedFlag(true);
      doc->RebuildDeviceResources(false, false);
    }
  } else {
    // After a refusal the members return to the values the resource still has, as they already
    // hold the typed ones.
    m_name = m_resource->GetName();
    const auto* label = dynamic_cast<const CHalvornLabel*>(m_resource);
    m_number = label ? label->GetLabelNumber() : m_resource->GetNumber();
  }
  // In both cases the grid still shows the typed text, which no longer matches the member.
  if (removed || !taken) refreshWanted = true;
  return true;
}

void CGridItem::UpdateUnits() {
  const int unit = QelGetDefaults().StatusBarUnit;
  for (const auto& item : m_items)
    if (item->length) item->length->UpdateUnit(unit, true);
}

// The test relies on the numeric order of the ids: every id from kPropWidth to kPropY is accepted.
bool CGridItem::OnEditChanged(int id, const std::u16string&, std::int32_t, int) {
  return id >= kPropWidth && id <= kPropY;
}

// Reads the row and not m_expanded, so the answer is false until BuildFieldItems has added the
// category.
bool CGridItem::IsExpanded() const { return m_positionCategory && m_positionCategory->expanded; }

void CGridItem::SetPositionExpanded(bool expanded) {
  if (m_positionCategory) m_positionCategory->expanded = expanded;
}

// Reverses the split in UpdateFromObject: x 1000 and width 500 give a right edge of 1500. An empty
// rectangle when one of the four rows is missing.
Rect CGridItem::GetRect() const {
  if (!m_xItem || !m_yItem || !m_widthItem || !m_heightItem) return {};
  const std::int32_t x = m_xItem->length->GetMicrometres(), y = m_yItem->length->GetMicrometres();
  return {x, y, x + m_widthItem->length->GetMicrometres(), y + m_heightItem->length->GetMicrometres()};
}

PropItem* CGridItem::Find(int id) const {
  for (const auto& item : m_items)
    if (item->id == id) return item.get();
  return nullptr;
}

// A null or foreign item gives -1, which Add stores as the parent of a top-level row.
int CGridItem::IndexOf(const PropItem* item) const {
  for (std::size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].get() == item) return static_cast<int>(i);
  return -1;
}

// The id is also the number of the string with caption and description. The parent has to be added
// first, or the row ends up at top level. Each row is allocated by itself, so the returned pointer
// stays valid while more rows are added.
PropItem* CGridItem::Add(int id, PropKind kind, PropItem* parent) {
  auto item = std::make_unique<PropItem>();
  item->id = id;
  item->kind = kind;
  item->parent = IndexOf(parent);
  item->caption = Caption(id);
  item->description = Description(id);
  m_items.push_back(std::move(item));
  return m_items.back().get();
}

// The row starts with the member's present value and keeps its address, so the member must be set
// before and live as long as the row.
PropItem* CGridItem::AddLength(int id, PropItem* parent, std::int32_t* member, DotsPerMetre dpm) {
  PropItem* item = Add(id, PropKind::kLength, parent);
  item->length = std::make_unique<CLengthValue>(LengthStyle::kGrid, *member, member, dpm, QelGetDefaults().StatusBarUnit);
  return item;
}

CLabel* CGridItem::FieldLabel() const { return m_field ? dynamic_cast<CLabel*>(m_field->GetLabel()) : nullptr; }

// Needs a field, as m_field is used without a test; a field without a variable just lacks the name
// and length rows.
void CGridItem::BuildFieldItems() {
  PropItem* general = Add(kPropGeneral, PropKind::kCategory, nullptr);
  if (const CLayoutFieldVar* var = m_field->GetVariable()) {
    PropItem* name = Add(kPropField, PropKind::kText, general);
    name->ownText = var->GetName();
    name->readOnly = true;
    const int kind = m_field->GetKind();
    if (kind == kLayText || kind == kLaySimpleText) {
      PropItem* len = Add(kPropMaxLength, PropKind::kNumber, general);
      len->ownNumber = static_cast<std::int32_t>(var->GetLength());
      len->readOnly = true;
    }
  }
  m_positionCategory = Add(kPropPosition, PropKind::kCategory, general);
  const CLayoutFieldOwner* owner = m_field->GetLabel();
  // A field that belongs to no label has no resolution of its own and takes the default.
  const DotsPerMetre dpm = owner ? owner->GetLayoutAttrs().DPM : kDefaultDotsPerMetre;
  m_xItem = AddLength(kPropX, m_positionCategory, &m_x, dpm);
  m_yItem = AddLength(kPropY, m_positionCategory, &m_y, dpm);
  m_widthItem = AddLength(kPropWidth, m_positionCategory, &m_width, dpm);
  m_heightItem = AddLength(kPropHeight, m_positionCategory, &m_height, dpm);
  m_positionCategory->expanded = m_expanded;
  general->expanded = true;
}

void CGridItem::BuildResourceItems() {
  PropItem* category = Add(kPropResource, PropKind::kCategory, nullptr);
  PropItem* kind = Add(kPropKind, PropKind::kChoice, category);
  kind->number = &m_kind;
  kind->readOnly = true;
  AddKindChoices(kind);
  if (m_resource) {
    // Device and code resources, and those of kDeviceRy, get no number row.
    if (m_kind != kResourceDevice && m_kind != kResourceCode && m_resource->GetDeviceType() != kDeviceRy)
      Add(kPropNumber, PropKind::kNumber, category)->number = &m_number;
    Add(kPropName, PropKind::kText, category)->text = &m_name;
    if (m_kind == kResourceLogo || m_kind == kResourceFont) {
      PropItem* file = Add(kPropFileName, PropKind::kText, category);
      file->text = &m_fileName;
      file->readOnly = true;
    }
  } else if (const CCombination* combination = QelGetApp().GetCurrentCombination()) {
    PropItem* count = Add(kPropResourceCount, PropKind::kNumber, category);
    // Without a resource the row stands for a whole kind, so the number of such resources in the
    // current combination is shown.
    count->ownNumber = static_cast<std::int32_t>(combination->CountResources(static_cast<ResourceKind>(m_kind), false));
    count->readOnly = true;
  }
  category->expanded = true;
}

// False for a bad index, a read-only row or text that cannot be used; otherwise the result of
// OnValueChanged, which runs after the value was stored.
bool CGridItem::CommitText(int index, const std::u16string& text) {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return false;
  PropItem& item = *m_items[index];
  if (item.readOnly) return false;
  switch (item.kind) {
    case PropKind::kLength:
      item.length->ParseValue(true, text);
      break;
    case PropKind::kText:
      // A row showing its own text has no member to write to.
      if (!item.text) return false;
      *item.text = text;
      break;
    case PropKind::kNumber: {
      std::int32_t v = 0;
      if (!item.number || !ReadLeadingInteger(text, v)) {
        refreshWanted = true;  // unreadable: the grid shows the number as it was
        return false;
      }
      *item.number = v;
      break;
    }
    case PropKind::kChoice:
      for (const PropChoice& c : item.choices)
        if (c.text == text) return CommitNumber(index, c.value);
      return false;
    default:
      return false;
  }
  return OnValueChanged(item.id);
}

// For a check row any value but 0 is stored as 1.
bool CGridItem::CommitNumber(int index, std::int32_t value) {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return false;
  PropItem& item = *m_items[index];
  if (item.readOnly || !item.number) return false;
  *item.number = item.kind == PropKind::kCheck ? (value ? 1 : 0) : value;
  return OnValueChanged(item.id);
}

// Passes on text still being edited without storing it. Text that equals no choice is reported
// with index -1 and value 0.
bool CGridItem::EditText(int index, const std::u16string& text) {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return false;
  const PropItem& item = *m_items[index];
  std::int32_t value = 0;
  int found = -1;
  for (std::size_t i = 0; i < item.choices.size(); ++i)
    if (item.choices[i].text == text) {
      found = static_cast<int>(i);
      value = item.choices[i].value;
      break;
    }
  return OnEditChanged(item.id, text, value, found);
}

// The values are single bits, not positions: the third choice has index 2 but value 4.
void CGridItem::AddFrameChoices(PropItem* item) {
  AddChoices(item, {{1, 32821}, {2, 32822}, {4, 32823}, {8, 32820}, {16, 32819}, {32, 32824}});
}

void CGridItem::AddFillChoices(PropItem* item) {
  AddChoices(item, {{1, 32818}, {2, 32817}, {4, 32815}, {8, 32816}, {16, 32814}});
}

// Here the values simply run from 0 to 8, so value and index agree in a list that was empty
// before.
void CGridItem::AddPatternChoices(PropItem* item) {
  AddChoices(item, {{0, 32852}, {1, 32845}, {2, 32846}, {3, 32849}, {4, 32853}, {5, 32850}, {6, 32848}, {7, 32847},
                    {8, 32851}});
}

}  // namespace qel
