// The groups of the line, rectangle and text fields: the field's attributes bound to
// members, shown at once while the user picks, handed to the label as one change on commit.
#include <algorithm>
#include <cstdio>

#include "app/PropertyGroup.h"
#include "app/PropertyGroupKinds.h"
#include "devfield/fielddata/GofLayFieldData.h"
#include "engine/lay/LayField.h"
#include "foundation/EditRules.h"
#include "foundation/StringTable.h"
#include "label/Label.h"
#include "label/LayoutField.h"
#include "label/LayoutFieldCaps.h"

namespace qel {

namespace {

enum : int {
  kPropTextSettings = 27, kPropLook = 28, kPropFrame = 29, kPropFill = 30, kPropFontBySize = 31, kPropLineWidth = 33,
  kPropAdjustV = 19, kPropAdjustH = 20, kPropFont = 21, kPropContent = 22, kPropOverlength = 23,
  kPropUnderlength = 24, kPropAutoline = 25, kPropLeading = 26, kPropPattern = 142
};
// One past the real widths 1 to 16. This list entry is not a width: it maps to STIL1 = 0 in the
// attributes.
constexpr std::int32_t kLineWidthFilled = 17;

// The search goes on behind the inserted text, so turning LF into CR LF does not find its own LF
// again and run on without end. The text to look for must not be empty, as that would match at
// each position.
std::u16string Replace(std::u16string s, std::u16string_view from, std::u16string_view to) {
  for (std::size_t at = s.find(from); at != std::u16string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// The grid edits lines apart by LF (as a text control does); the device text ends each line
// with CR LF.
std::u16string CrLfLines(const std::u16string& text) { return Replace(Replace(text, u"\r\n", u"\n"), u"\n", u"\r\n"); }

}  // namespace

CFieldGroup::CFieldGroup(CLayoutField* field) : CGridItem(field) {}

// Reads the field afresh on each call, so edits build on its current attributes and not on a stale
// copy. It needs m_field to be set.
CLayoutFieldAttrs CFieldGroup::FieldAttrs() const {
  CLayoutFieldCaps caps;
  CLayoutFieldAttrs attrs;
  m_field->GetAttrsAndCaps(caps, attrs);
  return attrs;
}

// Commits all members together: the id -1 tells WriteAttrs to take each bound member instead of
// one picked value. Attributes without an item here keep what the field had. Without a label
// nothing is stored, yet the change counts as handled.
bool CFieldGroup::OnValueChanged(int) {
  if (!m_field) return false;
  CLayoutFieldAttrs attrs = FieldAttrs();
  WriteAttrs(attrs, -1, 0, 0);
  if (CLabel* label = FieldLabel()) {
    const Rect r = GetRect();
    label->SetFieldProperties(m_field, &r, &attrs, MakeData(), 0);
  }
  return true;
}

// Changes just the attribute of the edited item on top of the field's current ones, then shows the
// result through Preview. The members stay untouched, so a pick that is not committed leaves
// nothing behind in the group.
bool CFieldGroup::OnEditChanged(int id, const std::u16string& text, std::int32_t value, int index) {
  if (CGridItem::OnEditChanged(id, text, value, index)) return true;
  if (!m_field) return false;
  CLayoutFieldAttrs attrs = FieldAttrs();
  WriteAttrs(attrs, id, value, index);
  Preview(attrs, id, text, value);
  return true;
}

// ---- line ----

CGridItemLine::CGridItemLine(CLayoutField* field) : CFieldGroup(field) {
  // The members are loaded before the items are bound to them. The derived class does this itself,
  // since a virtual call from the base constructor would not reach its override.
  CGridItemLine::UpdateFromObject();
  BuildFieldItems();
  PropItem* look = Add(kPropLook, PropKind::kCategory, nullptr);
  PropItem* pattern = Add(kPropPattern, PropKind::kChoice, look);
  pattern->number = &m_pattern;
  AddPatternChoices(pattern);
  look->expanded = true;
}

void CGridItemLine::UpdateFromObject() {
  CGridItem::UpdateFromObject();
  if (m_field) m_pattern = FieldAttrs().PATTERN;
}

void CGridItemLine::WriteAttrs(CLayoutFieldAttrs& attrs, int id, std::int32_t value, int) const {
  // Three cases: a pick of the pattern takes the picked value, a commit (negative id) takes the
  // member, and an edit of another item leaves the attribute alone.
  attrs.PATTERN = id == kPropPattern ? value : id < 0 ? m_pattern : attrs.PATTERN;
}

// ---- rectangle ----

CGridItemRect::CGridItemRect(CLayoutField* field) : CFieldGroup(field) {
  CGridItemRect::UpdateFromObject();
  BuildFieldItems();
  PropItem* look = Add(kPropLook, PropKind::kCategory, nullptr);
  PropItem* frame = Add(kPropFrame, PropKind::kChoice, look);
  frame->number = &m_frame;
  AddFrameChoices(frame);
  PropItem* fill = Add(kPropFill, PropKind::kChoice, look);
  fill->number = &m_fill;
  AddFillChoices(fill);
  PropItem* pattern = Add(kPropPattern, PropKind::kChoice, look);
  pattern->number = &m_pattern;
  AddPatternChoices(pattern);
  PropItem* width = Add(kPropLineWidth, PropKind::kChoice, look);
  width->number = &m_lineWidth;
  for (int w = 1; w <= 16; ++w) {
    char s[8];
    std::snprintf(s, sizeof s, "% 2d", w);
    width->choices.push_back({PropAscii(s), w});
  }
  width->choices.push_back({PropCaption(1087), kLineWidthFilled});
  look->expanded = true;
}

void CGridItemRect::UpdateFromObject() {
  CGridItem::UpdateFromObject();
  if (!m_field) return;
  const CLayoutFieldAttrs a = FieldAttrs();
  m_frame = a.FRAME;
  m_fill = a.FILL;
  m_pattern = a.PATTERN;
  // Two attributes share one item: STIL1 = 0 shows as the entry 17, otherwise SIZE gives the
  // width. WriteAttrs splits them again and must match this.
  m_lineWidth = a.STIL1 == 0 ? kLineWidthFilled : a.SIZE;
}

void CGridItemRect::WriteAttrs(CLayoutFieldAttrs& attrs, int id, std::int32_t value, int) const {
  const bool all = id < 0;
  if (all || id == kPropFrame) attrs.FRAME = all ? m_frame : value;
  if (all || id == kPropFill) attrs.FILL = all ? m_fill : value;
  if (all || id == kPropPattern) attrs.PATTERN = all ? m_pattern : value;
  if (all || id == kPropLineWidth) {
    const std::int32_t w = all ? m_lineWidth : value;
    // The filled entry leaves SIZE as it was and 17 never reaches it. A width of 3 sets STIL1 to 1
    // and SIZE to 3.
    if (w == kLineWidthFilled) {
      attrs.STIL1 = 0;
    } else {
      attrs.STIL1 = 1;
      attrs.SIZE = w;
    }
  }
}

// ---- text ----

CGridItemText::CGridItemText(CLayoutField* field) : CFieldGroup(field) {
  CGridItemText::UpdateFromObject();
  BuildFieldItems();
  const CLayoutFieldAttrs a = FieldAttrs();
  // An attribute equal to ATTR_MIXED gets no item. WriteAttrs skips the same value, so an
  // attribute the user cannot see is not overwritten on commit.
  auto has = [](std::int32_t v) { return v != ATTR_MIXED; };
  // The category is added only if at least one of its two items will be, so the grid shows no
  // empty heading.
  if (has(a.FRAME) || has(a.FILL)) {
    PropItem* look = Add(kPropLook, PropKind::kCategory, nullptr);
    if (has(a.FRAME)) {
      PropItem* frame = Add(kPropFrame, PropKind::kChoice, look);
      frame->number = &m_frame;
      AddFrameChoices(frame);
    }
    if (has(a.FILL)) {
      PropItem* fill = Add(kPropFill, PropKind::kChoice, look);
      fill->number = &m_fill;
      AddFillChoices(fill);
    }
    look->expanded = true;
  }
  PropItem* settings = Add(kPropTextSettings, PropKind::kCategory, nullptr);
  if (has(a.ADJUST_H)) {
    PropItem* h = Add(kPropAdjustH, PropKind::kChoice, settings);
    h->number = &m_adjustH;
    h->choices = {{PropCaption(17), 1}, {PropCaption(1305), 2}, {PropCaption(18), 4}};
  }
  if (has(a.ADJUST_V)) {
    PropItem* v = Add(kPropAdjustV, PropKind::kChoice, settings);
    v->number = &m_adjustV;
    v->choices = {{PropCaption(1273), 1}, {PropCaption(1305), 2}, {PropCaption(1275), 4}};
  }
  const std::pair<int, std::int32_t*> ticks[] = {
      {kPropOverlength, &m_overlength}, {kPropUnderlength, &m_underlength}, {kPropAutoline, &m_autoline}};
  // Runs parallel to ticks: entry i decides whether the item in ticks[i] is added, so both lists
  // must keep the same order.
  const std::int32_t tickAttrs[] = {a.UEBERL, a.UNTERL, a.AUTOLINE};
  for (int i = 0; i < 3; ++i)
    if (has(tickAttrs[i])) Add(ticks[i].first, PropKind::kCheck, settings)->number = ticks[i].second;
  if (has(a.LEADING)) {
    PropItem* l = Add(kPropLeading, PropKind::kChoice, settings);
    l->number = &m_leading;
    l->choices.push_back({PropCaption(1070), 0});
    // Values are shifted by 4 to keep 0 free for the first entry: -3 is stored as 1, 0 as 4 and 8
    // as 12.
    for (int n = -3; n <= 8; ++n) l->choices.push_back({PropAscii(std::to_string(n).c_str()), n + 4});
  }
  if (has(a.FONT)) AddFontChoices(settings);
  PropItem* content = Add(kPropContent, PropKind::kText, settings);
  content->text = &m_content;
  content->multiLine = true;
  settings->expanded = true;
}

// Offers the same fonts twice, by number and by height. Both items are bound to m_font, so a
// commit through either one changes the other as well.
void CGridItemText::AddFontChoices(PropItem* category) {
  PropItem* byNumber = Add(kPropFont, PropKind::kChoice, category);
  PropItem* bySize = Add(kPropFontBySize, PropKind::kChoice, category);
  byNumber->number = bySize->number = &m_font;
  const CLabel* label = FieldLabel();
  if (!label) return;
  const DeviceType t = label->GetLayoutAttrs().DEVICE_TYPE;
  // The device type sets the range of font numbers: 101 to 106 for types 32 and 64, 111 to 117 for
  // type 128, and 1 to 117 for the rest. Numbers for which the field reports no height are then
  // left out.
  const int first = t == 32 || t == 64 ? 101 : t == 128 ? 111 : 1;
  const int last = t == 32 || t == 64 ? 106 : 117;
  const std::u16string font = PropCaption(1090);
  std::string name(font.begin(), font.end());  // "Schrift" is ASCII
  for (int n = first; n <= last; ++n) {
    const std::int32_t h = m_field->GetFontHeight(n);
    if (h <= 0) continue;
    char s[64];
    std::snprintf(s, sizeof s, "%s %02d", name.c_str(), n);
    byNumber->choices.push_back({PropAscii(s), n});
    std::snprintf(s, sizeof s, " mm (%s %02d)", name.c_str(), n);
    bySize->choices.push_back({DecimalText(h / 1000.0, 2, 5) + PropAscii(s), n});
  }
  // The order is that of the texts, not of the numbers in them. Where two heights read the same,
  // the font number behind them decides, again as text.
  std::stable_sort(bySize->choices.begin(), bySize->choices.end(),
                   [](const PropChoice& a, const PropChoice& b) { return a.text < b.text; });
}

void CGridItemText::UpdateFromObject() {
  CGridItem::UpdateFromObject();
  if (!m_field) return;
  const CLayoutFieldAttrs a = FieldAttrs();
  m_adjustH = a.ADJUST_H;
  m_adjustV = a.ADJUST_V;
  // Attributes become plain 0 or 1 ticks here. Autoline is ticked at 1, but the other two are
  // ticked at 0, and WriteAttrs turns them back the same way.
  m_autoline = a.AUTOLINE == 1;
  m_overlength = a.UEBERL == 0;
  m_underlength = a.UNTERL == 0;
  m_font = a.FONT;
  m_leading = a.LEADING;
  m_frame = a.FRAME;
  m_fill = a.FILL;
  // Cleared first, so a field whose data is not a text record shows empty content and not that of
  // an earlier update.
  m_content.clear();
  if (const auto* data = dynamic_cast<const CGofLayFieldTextBase*>(m_field->GetData()))
    m_content = Replace(data->GetText(), u"\r\n", u"\n");
}

void CGridItemText::WriteAttrs(CLayoutFieldAttrs& a, int id, std::int32_t value, int index) const {
  const bool all = id < 0;
  // Handles one attribute for both uses: the member on commit, the picked value if the item's id
  // matches. FONT goes through it twice because two items edit it; on commit both passes write the
  // same m_font.
  auto set = [&](std::int32_t& attr, int itemId, std::int32_t member) {
    if (attr == ATTR_MIXED) return;
    if (all) attr = member;
    else if (id == itemId) attr = value;
  };
  set(a.ADJUST_H, kPropAdjustH, m_adjustH);
  set(a.ADJUST_V, kPropAdjustV, m_adjustV);
  set(a.FONT, kPropFont, m_font);
  set(a.FONT, kPropFontBySize, m_font);
  set(a.LEADING, kPropLeading, m_leading);
  set(a.FRAME, kPropFrame, m_frame);
  set(a.FILL, kPropFill, m_fill);
  // Ticks: the ticked state is the first choice (index 0).
  auto tick = [&](std::int32_t& attr, int itemId, bool member, std::int32_t ticked, std::int32_t unticked) {
    if (attr == ATTR_MIXED) return;
    // While picking, the position in the list decides and not the value: index 0 means ticked. For
    // overlength, index 0 therefore writes 0 and index 1 writes 1.
    if (all) attr = member ? ticked : unticked;
    else if (id == itemId) attr = index == 0 ? ticked : unticked;
  };
  tick(a.UEBERL, kPropOverlength, m_overlength != 0, 0, 1);
  tick(a.UNTERL, kPropUnderlength, m_underlength != 0, 0, 1);
  tick(a.AUTOLINE, kPropAutoline, m_autoline != 0, 1, 0);
}

// While the content is being typed, the pending text is shown; for any other item the member's
// text is used. Existing CR LF pairs are reduced to LF before the conversion, so a line end does
// not become CR CR LF.
std::u16string CGridItemText::PreviewText(int id, const std::u16string& text) const {
  return CrLfLines(id == kPropContent ? text : m_content);
}

// Builds a new record for the label's change, with "a", LF, "b" stored as "a", CR LF, "b". The
// field's kind picks the class: kLayText takes the one with a second text, other kinds the simple
// one.
std::unique_ptr<CGofLayFieldData> CGridItemText::MakeData() {
  const std::u16string text = CrLfLines(m_content);
  if (m_field->GetKind() == kLayText) {
    auto d = std::make_unique<CGofLayFieldTextData>();
    d->SetText(text);
    d->SetText2(u"");
    return d;
  }
  auto d = std::make_unique<CGofLayFieldSimpleTextData>();
  d->SetText(text);
  return d;
}

}  // namespace qel
