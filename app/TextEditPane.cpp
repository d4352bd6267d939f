/*
 * Links an edit control to one text field of a label. Typing goes through OnEditChanged to
 * ApplyText, which changes only what the field shows, while OnApply builds new field data and
 * hands it to the label. The field's own data stays as it was until then, which is how OnApply can
 * tell whether anything changed.
 */
#include "app/TextEditPane.h"

#include <memory>

#include "devfield/fielddata/GofLayFieldData.h"
#include "label/Label.h"
#include "label/LayoutField.h"

namespace qel {

namespace {
bool IsTextKind(const CLayoutField* field) {
  return field && (field->GetKind() == kLayText || field->GetKind() == kLaySimpleText);
}
}  // namespace

// The field is borrowed, not owned, so it must be replaced or cleared through here before it is
// destroyed.
void CTextEditLogic::SetField(CLayoutField* field) {
  m_field = IsTextKind(field) ? field : nullptr;
  if (m_edit) {
    m_edit->Enable(m_field != nullptr);
    if (!m_field) m_edit->SetText(u"");
  }
  OnRefresh();
}

bool CTextEditLogic::FieldText(std::u16string& text) const {
  if (!m_field) return false;
  const CGofLayFieldData* data = m_field->GetData();
  if (!data) return false;
  if (m_field->GetKind() == kLayText) {
    auto* t = dynamic_cast<const CGofLayFieldTextData*>(data);
    if (!t) return false;
    text = t->GetText();
    return true;
  }
  if (m_field->GetKind() == kLaySimpleText) {
    auto* t = dynamic_cast<const CGofLayFieldSimpleTextData*>(data);
    if (!t) return false;
    text = t->GetText();
    return true;
  }
  return false;
}

void CTextEditLogic::OnRefresh() {
  std::u16string text;
  if (!FieldText(text)) return;
  if (m_edit) m_edit->SetText(text);
  ApplyText(text);
}

void CTextEditLogic::ApplyText(const std::u16string& text) {
  if (!m_field || !m_field->GetFieldAttrs()) return;
  // A copy, so that SetContent does not read attributes through a pointer into the field it is
  // changing.
  const CLayoutFieldAttrs attrs = *m_field->GetFieldAttrs();
  m_field->SetContent(attrs, text, 0, nullptr, nullptr);
}

void CTextEditLogic::OnEditChanged() {
  if (m_edit) ApplyText(m_edit->GetText());
}

bool CTextEditLogic::OnApply() {
  if (!m_field || !m_edit) return false;
  const std::u16string text = m_edit->GetText();
  // If the field has no readable data there is nothing to compare with, and the edit's text is
  // applied.
  std::u16string held;
  // Leaving the edit without a change is no edit of the label.
  if (FieldText(held) && held == text) return false;
  CLayoutFieldCaps caps;
  CLayoutFieldAttrs attrs;
  m_field->GetAttrsAndCaps(caps, attrs);
  std::unique_ptr<CGofLayFieldData> data;
  if (m_field->GetKind() == kLayText) {
    auto t = std::make_unique<CGofLayFieldTextData>();
    t->SetText(text);
    t->SetText2(u"");
    data = std::move(t);
  } else if (m_field->GetKind() == kLaySimpleText) {
    auto t = std::make_unique<CGofLayFieldSimpleTextData>();
    t->SetText(text);
    data = std::move(t);
  }
  auto* label = dynamic_cast<CLabel*>(m_field->GetLabel());
  // Without a label nothing is recorded, and the new data is freed on return.
  if (!label) return false;
  return label->SetFieldProperties(m_field, nullptr, &attrs, std::move(data), 0);
}

}  // namespace qel
